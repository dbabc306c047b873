#include "ui/eliding_picker.h"

#include "ui/whole_text_tooltip.h"

#include <QHelpEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace vantory::ui {

ElidingPicker::ElidingPicker(QWidget* parent) : QComboBox(parent) {}

QRect ElidingPicker::label_area() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                   this);
}

QString ElidingPicker::shown_text() const {
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, label_area().width());
}

bool ElidingPicker::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QComboBox::event(event);
    }
    // Only a shortened label needs its whole text shown; an empty text hides the tooltip.
    const QString whole = shown_text() == currentText() ? QString() : currentText();
    show_whole_text_tooltip(whole, static_cast<QHelpEvent*>(event)->globalPos(), this);
    return true;
}

// As QComboBox draws itself, with the label shortened to fit; the style would cut it off.
void ElidingPicker::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shown_text();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace vantory::ui
