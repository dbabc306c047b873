#include "ui/pick_lists.h"

#include "ui/eliding_picker.h"
#include "ui/widget_factories.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <algorithm>
#include <iterator>

namespace vantory::ui {

namespace {

// An open pick list is a popup placed when it opened; when its control moves (as a scan ends and
// the buttons change), it is closed rather than left floating.
class ClosesWhenMoved : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Move) {
            auto* picker = static_cast<QComboBox*>(watched);
            if (picker->view()->isVisible()) {
                picker->hidePopup();
            }
        }
        return false;
    }
};

template <class Values> QComboBox* make_picker(const Values& values, QWidget* parent) {
    auto* picker = new ElidingPicker(parent);
    for (auto value : values) {
        picker->addItem(to_qstring(label(value)));
    }
    // Fusion's own drawing of the options ignores the style sheet and marks the current one too
    // faintly on the dark palette; the styled delegate follows the style sheet.
    picker->setItemDelegate(new QStyledItemDelegate(picker));
    // The drop-down shows whole labels even where the box itself is narrower.
    picker->view()->setMinimumWidth(picker->minimumSizeHint().width());
    picker->installEventFilter(new ClosesWhenMoved(picker));
    return picker;
}

template <class Values> auto value_at(const Values& values, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= values.size()) {
        return values.front();
    }
    return values[static_cast<std::size_t>(index)];
}

template <class Values, class Value>
void select_value(QComboBox* picker, const Values& values, Value value) {
    const auto found = std::find(values.begin(), values.end(), value);
    const int index = static_cast<int>(std::distance(values.begin(), found));
    if (picker->currentIndex() == index) {
        return;
    }
    const QSignalBlocker quiet(picker);
    picker->setCurrentIndex(index);
}

} // namespace

QComboBox* make_order_picker(QWidget* parent) {
    return make_picker(all_sort_orders, parent);
}

QComboBox* make_unit_picker(QWidget* parent) {
    return make_picker(all_size_units, parent);
}

SortOrder order_at(int index) {
    return value_at(all_sort_orders, index);
}

SizeUnit unit_at(int index) {
    return value_at(all_size_units, index);
}

void select_order(QComboBox* picker, SortOrder order) {
    select_value(picker, all_sort_orders, order);
}

void select_unit(QComboBox* picker, SizeUnit unit) {
    select_value(picker, all_size_units, unit);
}

} // namespace vantory::ui
