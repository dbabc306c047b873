#include "ui/frame_screen.h"

#include "ui/button_kind.h"
#include "ui/file_scan_screen.h"
#include "ui/help_screen.h"
#include "ui/panel_container.h"
#include "ui/settings_screen.h"
#include "ui/widget_factories.h"
#include "ui/wrapped_label.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vantory::ui {

namespace {

constexpr int status_lines = 3;

} // namespace

FrameScreen::FrameScreen(MessageSink send, QWidget* parent)
    : QWidget(parent), send_(std::move(send)) {
    setObjectName(QStringLiteral("frameScreen"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);

    back_ = make_button(QStringLiteral("Back to Main Menu"), ButtonKind::Primary,
                        button_metrics::compact, this);
    back_->setObjectName(QStringLiteral("backButton"));
    column->addWidget(back_, 0, Qt::AlignLeft);
    column->addSpacing(10);

    // All three content columns sit in the frame; only the current one is shown, and a hidden
    // one takes no room.
    file_scan_ = new FileScanScreen(send_, this);
    settings_ = new SettingsScreen(send_, this);
    help_ = new HelpScreen(this);
    for (QWidget* content : std::initializer_list<QWidget*>{file_scan_, settings_, help_}) {
        column->addWidget(content);
    }
    column->addStretch(1);

    status_panel_ = new PanelContainer(PanelStyle::Framed, this);
    status_panel_->setObjectName(QStringLiteral("statusPanel"));
    auto* panel_layout = new QVBoxLayout(status_panel_);
    panel_layout->setContentsMargins(10, 10, 10, 10);
    // A long path in the status wraps anywhere rather than being cut at the panel's edge; the
    // panel grows with the lines, the list above gives up height for them. A few lines at most,
    // or a path of thousands of characters would make the window taller than any screen.
    status_text_ = new WrappedLabel(status_lines, status_panel_);
    set_pixel_size(status_text_, 16);
    status_text_->setObjectName(QStringLiteral("statusText"));
    panel_layout->addWidget(status_text_);
    column->addWidget(status_panel_);

    connect_controls();
}

void FrameScreen::connect_controls() {
    connect(back_, &QPushButton::clicked, this, [this] { send_(BackToMainMenu{}); });
}

void FrameScreen::render(const App& app) {
    set_text_if_different(status_text_, to_qstring(app.status));

    file_scan_->setVisible(app.screen == Screen::FileScan);
    settings_->setVisible(app.screen == Screen::Settings);
    help_->setVisible(app.screen == Screen::Help);
    switch (app.screen) {
    case Screen::FileScan:
        file_scan_->render(app);
        return;
    case Screen::Settings:
        settings_->render(app);
        return;
    case Screen::Help:
    case Screen::MainMenu:
        return;
    }
}

} // namespace vantory::ui
