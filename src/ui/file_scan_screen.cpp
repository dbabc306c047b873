/*
 * Builds the folder-scan column once, then keeps it in step with the application state. User
 * actions leave as messages through `send_`, and the handlers change no widget themselves. What
 * the user sees changes when `render()` is next called with a new `App`. The one thing remembered
 * here between renders is the time at which Stop came into view, which the Stop handler checks
 * before it sends.
 */
#include "ui/file_scan_screen.h"

#include "app/file_scan_view.h"
#include "ui/button_kind.h"
#include "ui/pick_lists.h"
#include "ui/result_list.h"
#include "ui/widget_factories.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleHints>
#include <QVBoxLayout>

namespace vantory::ui {

// The parameter `send` is moved from in the initialiser list, so the body must use `send_`; the
// list built further down gets its sink from the member for this reason.
FileScanScreen::FileScanScreen(MessageSink send, QWidget* parent)
    : QWidget(parent), send_(std::move(send)) {
    setObjectName(QStringLiteral("fileScanScreen"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(15);
    column->addWidget(make_text(QStringLiteral("File & Scan"), 28, this));
    // Created before its row because the label above it takes the field as an argument.
    path_input_ =
        make_input(QStringLiteral("Enter path (e.g., /home/user or C:\\Users)"), 10, this);
    path_input_->setObjectName(QStringLiteral("scanPathInput"));
    column->addWidget(
        make_field_label(QStringLiteral("Select directory to scan:"), 16, path_input_, this));

    auto* folder_row = new QHBoxLayout;
    folder_row->setSpacing(10);
    // Accessible names without the symbols, which a screen reader would read aloud.
    browse_ = make_button(QStringLiteral("📂 Browse"), ButtonKind::Secondary,
                          button_metrics::regular, this);
    browse_->setObjectName(QStringLiteral("browseScanPathButton"));
    browse_->setAccessibleName(QStringLiteral("Browse"));
    folder_row->addWidget(path_input_, 1);
    folder_row->addWidget(browse_);
    column->addLayout(folder_row);

    auto* action_row = new QHBoxLayout;
    action_row->setSpacing(20);
    start_ = make_button(QStringLiteral("▶ Start Scan"), ButtonKind::Primary,
                         button_metrics::regular, this);
    start_->setObjectName(QStringLiteral("startScanButton"));
    start_->setAccessibleName(QStringLiteral("Start Scan"));
    stop_ = make_button(QStringLiteral("⏹ Stop Scan"), ButtonKind::Primary,
                        button_metrics::regular, this);
    stop_->setObjectName(QStringLiteral("stopScanButton"));
    stop_->setAccessibleName(QStringLiteral("Stop Scan"));
    scanning_ = make_text(QStringLiteral("Scanning..."), 16, this);
    scanning_->setObjectName(QStringLiteral("scanningLabel"));
    sort_picker_ = make_order_picker(this);
    sort_picker_->setObjectName(QStringLiteral("sortPicker"));
    sort_picker_->setFixedWidth(180);
    for (QWidget* widget : std::initializer_list<QWidget*>{
             start_, stop_, scanning_,
             make_field_label(QStringLiteral("Sort By:"), 16, sort_picker_, this), sort_picker_}) {
        action_row->addWidget(widget, 0, Qt::AlignVCenter);
    }
    // The stretch takes the spare width, so the controls stay together at the left.
    action_row->addStretch(1);
    column->addLayout(action_row);

    found_ = make_text(QString(), 18, this);
    found_->setObjectName(QStringLiteral("foundLabel"));
    column->addWidget(found_);
    list_ = new ResultList(send_, this);
    column->addWidget(list_);

    connect_controls();
}

void FileScanScreen::connect_controls() {
    // `textEdited` fires for the user's edits but not for `setText()`, so text written by
    // `render()` does not come back as a message.
    connect(path_input_, &QLineEdit::textEdited, this,
            [this](const QString& text) { send_(ScanPathChanged{text.toStdString()}); });
    connect(browse_, &QPushButton::clicked, this, [this] { send_(BrowseScanPathPressed{}); });
    connect(start_, &QPushButton::clicked, this, [this] { send_(StartScanPressed{}); });
    connect(stop_, &QPushButton::clicked, this, [this] {
        if (!too_soon_after_start()) {
            send_(StopScanPressed{});
        }
    });
    // `activated` fires when the user picks an entry, not when code changes the index, so
    // `render()` can select the order without sending `SortChanged`.
    connect(sort_picker_, &QComboBox::activated, this,
            [this](int index) { send_(SortChanged{order_at(index)}); });
}

// Stop appears under the pointer that just pressed Start, so the second click of a double-click
// on Start would stop the scan it started.
bool FileScanScreen::too_soon_after_start() const {
    // The timer is invalid until a scan has first been shown, and `elapsed()` means nothing before
    // that. With a double-click interval of 400 ms, a press 150 ms after Stop appeared is dropped,
    // and one at 400 ms goes through.
    return since_scan_shown_.isValid() &&
           since_scan_shown_.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

void FileScanScreen::render(const App& app) {
    set_text_if_different(path_input_, to_qstring(app.scan_path));

    if (app.is_scanning) {
        // Must be tested before the swap below makes Stop visible, so the timer starts once per
        // scan and not on each render during it. `isVisibleTo(this)` ignores whether the screen
        // itself is hidden, so returning to it in mid-scan does not restart the timer.
        if (!stop_->isVisibleTo(this)) {
            since_scan_shown_.start();
        }
        show_instead(start_, stop_);
    } else {
        show_instead(stop_, start_);
    }
    scanning_->setVisible(app.is_scanning);
    select_order(sort_picker_, app.sort_order);

    const FileScanView view = file_scan_view(app);
    const bool has_list = view.found.has_value();
    // Without a count, the label and list keep their old contents but are hidden below.
    if (has_list) {
        set_text_if_different(found_, to_qstring(*view.found));
        list_->render(view);
    }
    found_->setVisible(has_list);
    list_->setVisible(has_list);
}

} // namespace vantory::ui
