/*
 * Builds the settings column once, then works as a loop: an edit goes out through send_ as a
 * message, and render copies the drafts held in App back into the controls. The screen keeps no
 * settings of its own, so what it shows after a render is what App holds. Both directions run
 * through the same controls, so the signals used are ones that render does not set off.
 */
#include "ui/settings_screen.h"

#include "ui/button_kind.h"
#include "ui/pick_lists.h"
#include "ui/widget_factories.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantory::ui {

SettingsScreen::SettingsScreen(MessageSink send, QWidget* parent)
    : QWidget(parent), send_(std::move(send)) {
    setObjectName(QStringLiteral("settingsScreen"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(15);
    column->addWidget(make_text(QStringLiteral("Settings"), 28, this));

    filter_input_ = make_input(QStringLiteral("e.g., *.txt or *"), 5, this);
    filter_input_->setObjectName(QStringLiteral("filterInput"));
    // The label takes the field it belongs to, so the field is made first, though the label is
    // added above it.
    column->addWidget(make_field_label(QStringLiteral("Scan Filter:"), 16, filter_input_, this));
    column->addWidget(filter_input_);

    default_path_input_ = make_input(QStringLiteral("Leave empty for Home"), 10, this);
    default_path_input_->setObjectName(QStringLiteral("defaultPathInput"));
    column->addWidget(
        make_field_label(QStringLiteral("Default Path:"), 16, default_path_input_, this));
    auto* path_row = new QHBoxLayout;
    path_row->setSpacing(10);
    // Made right after the path field because Qt's default tab order follows creation order.
    browse_ = make_button(QStringLiteral("📂 Browse"), ButtonKind::Secondary,
                          button_metrics::regular, this);
    browse_->setObjectName(QStringLiteral("browseDefaultPathButton"));
    browse_->setAccessibleName(QStringLiteral("Browse")); // without the symbol, read aloud
    path_row->addWidget(default_path_input_, 1);
    path_row->addWidget(browse_);
    column->addLayout(path_row);

    unit_picker_ = make_unit_picker(this);
    unit_picker_->setObjectName(QStringLiteral("unitPicker"));
    column->addWidget(make_field_label(QStringLiteral("Display Unit:"), 16, unit_picker_, this));
    column->addWidget(unit_picker_, 0, Qt::AlignLeft);

    default_sort_picker_ = make_order_picker(this);
    default_sort_picker_->setObjectName(QStringLiteral("defaultSortPicker"));
    column->addWidget(
        make_field_label(QStringLiteral("Default Sort Order:"), 16, default_sort_picker_, this));
    column->addWidget(default_sort_picker_, 0, Qt::AlignLeft);

    column->addWidget(make_space(20, this));
    save_ = make_button(QStringLiteral("Save Settings"), ButtonKind::Primary,
                        button_metrics::regular, this);
    save_->setObjectName(QStringLiteral("saveSettingsButton"));
    column->addWidget(save_, 0, Qt::AlignLeft);

    // Comes last: the connections need the controls, whose pointers are null until made above.
    connect_controls();
}

void SettingsScreen::connect_controls() {
    // textEdited fires for typing but not for setText, so text written by render is not sent back
    // as an edit.
    connect(filter_input_, &QLineEdit::textEdited, this,
            [this](const QString& text) { send_(ScanFilterChanged{text.toStdString()}); });
    connect(default_path_input_, &QLineEdit::textEdited, this,
            [this](const QString& text) { send_(DefaultPathChanged{text.toStdString()}); });
    connect(browse_, &QPushButton::clicked, this, [this] { send_(BrowseDefaultPathPressed{}); });
    // unit_at reads the same array that filled the picker, so index 1 gives the value whose label
    // stands second.
    connect(unit_picker_, &QComboBox::activated, this,
            [this](int index) { send_(UnitChanged{unit_at(index)}); });
    connect(default_sort_picker_, &QComboBox::activated, this,
            [this](int index) { send_(SettingsDefaultSortChanged{order_at(index)}); });
    // Carries no values, as each edit was already sent when it was made.
    connect(save_, &QPushButton::clicked, this, [this] { send_(SaveSettingsPressed{}); });
}

void SettingsScreen::render(const App& app) {
    // QLineEdit::setText moves the cursor to the end, so rewriting equal text would disturb
    // someone typing in the middle.
    set_text_if_different(filter_input_, to_qstring(app.settings_filter));
    set_text_if_different(default_path_input_, to_qstring(app.settings_default_path));
    select_unit(unit_picker_, app.settings_unit);
    select_order(default_sort_picker_, app.settings_default_sort);
}

} // namespace vantory::ui
