#include "ui/frame_screen.h"

#include "app/file_scan_view.h"
#include "ui/button_kind.h"
#include "ui/elided_label.h"
#include "ui/file_scan_screen.h"
#include "ui/help_screen.h"
#include "ui/panel_container.h"
#include "ui/settings_screen.h"
#include "ui/widget_factories.h"
#include "ui/wrapped_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStringList>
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

    // Only the current content column is shown; hidden ones take no room.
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
    // The status wraps anywhere, at most status_lines lines, so a long path is neither cut at the
    // edge nor makes the window taller than the screen.
    status_text_ = new WrappedLabel(status_lines, status_panel_);
    set_pixel_size(status_text_, 16);
    status_text_->setObjectName(QStringLiteral("statusText"));
    panel_layout->addWidget(status_text_);

    // One line for each reason some folders were not listed; it takes the status' colour.
    unlisted_ = new WrappedLabel(status_lines, status_panel_);
    set_pixel_size(unlisted_, 14);
    unlisted_->setObjectName(QStringLiteral("unlistedFolders"));
    unlisted_->hide();
    panel_layout->addWidget(unlisted_);

    // One line, the folder elided in the middle, so the panel keeps its height as the scan goes.
    progress_ = new QWidget(status_panel_);
    progress_->setObjectName(QStringLiteral("scanProgress"));
    auto* progress_row = new QHBoxLayout(progress_);
    progress_row->setContentsMargins(0, 0, 0, 0);
    progress_row->setSpacing(10);
    progress_entries_ = make_text(QString(), 14, progress_);
    progress_entries_->setObjectName(QStringLiteral("scanProgressEntries"));
    progress_folder_ = new ElidedLabel(progress_);
    set_pixel_size(progress_folder_, 14);
    // Takes any width; the path is elided to fit.
    progress_folder_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    progress_folder_->setObjectName(QStringLiteral("scanProgressFolder"));
    progress_row->addWidget(progress_entries_);
    progress_row->addWidget(progress_folder_, 1);
    progress_->hide();
    panel_layout->addWidget(progress_);
    column->addWidget(status_panel_);

    connect_controls();
}

int FrameScreen::heightForWidth(int width) const {
    return layout()->minimumHeightForWidth(width);
}

void FrameScreen::connect_controls() {
    connect(back_, &QPushButton::clicked, this, [this] { send_(BackToMainMenu{}); });
    // Escape does what a button beside it does: Cancel while a row asks, else Back to Main Menu.
    // The frame is hidden on the main menu, and its shortcut with it; an open pick list or a
    // dialog is a window of its own and takes its Escape itself.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (row_asks_) {
            send_(CancelDelete{});
        } else {
            send_(BackToMainMenu{});
        }
    });
}

void FrameScreen::render(const App& app) {
    set_text_if_different(status_text_, to_qstring(app.status));
    const std::vector<std::string> unlisted = unlisted_lines(app);
    QStringList lines;
    for (const std::string& line : unlisted) {
        lines.append(to_qstring(line));
    }
    set_text_if_different(unlisted_, lines.join(QLatin1Char('\n')));
    unlisted_->setVisible(!unlisted.empty());
    const std::optional<ScanProgressView> progress =
        app.screen == Screen::FileScan ? scan_progress_view(app) : std::nullopt;
    if (progress) {
        set_text_if_different(progress_entries_, to_qstring(progress->entries));
        set_text_if_different(progress_folder_, to_qstring(progress->folder));
    }
    progress_->setVisible(progress.has_value());

    row_asks_ = app.screen == Screen::FileScan && a_row_asks(app);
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
