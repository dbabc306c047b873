#include "ui/main_window.h"

#include "app/initial_state.h"
#include "ui/frame_screen.h"
#include "ui/main_menu_screen.h"
#include "ui/widget_factories.h"
#include "ui/window_placement.h"
#include "ui/window_style_sheet.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QScreen>
#include <QStackedLayout>
#include <QStyle>
#include <algorithm>

namespace vantory::ui {

namespace {

// The screen's available area less the frame the window system draws around the window: a
// title bar above it and a border on each side. Their real size is known only once the window is
// shown; the style's measures stand in for them.
QRect usable_area(const QScreen& screen) {
    const QStyle* style = QApplication::style();
    const int title_bar = style->pixelMetric(QStyle::PM_TitleBarHeight);
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    return screen.availableGeometry().adjusted(border, title_bar + border, -border, -border);
}

} // namespace

MainWindow::MainWindow(const MessageSink& send, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(to_qstring(window_title));
    setStyleSheet(window_style_sheet());
    setGeometry(opening_geometry(usable_area(*screen())));

    pages_ = new QStackedLayout(this);
    // The window's minimum size follows the page shown (see render), not the largest of all.
    pages_->setSizeConstraint(QLayout::SetNoConstraint);
    main_menu_ = new MainMenuScreen(send, this);
    frame_ = new FrameScreen(send, this);
    pages_->addWidget(main_menu_);
    pages_->addWidget(frame_);
}

void MainWindow::render(const App& app) {
    if (app.screen == Screen::MainMenu) {
        pages_->setCurrentWidget(main_menu_);
    } else {
        frame_->render(app);
        pages_->setCurrentWidget(frame_);
    }
    // Below the size its layout needs, a screen's controls would overlap or be cut. A status
    // that wraps needs more lines at the smallest width than its one-line minimum. Whatever the
    // layout asks for, the window stays within its screen: a font that measures a text absurdly
    // wide would otherwise ask for a window no graphics system can allocate.
    const QLayout* page = pages_->currentWidget()->layout();
    const QSize room = usable_area(*screen()).size();
    QSize least = page->minimumSize().boundedTo(room);
    if (page->hasHeightForWidth()) {
        least.setHeight(std::max(least.height(), page->minimumHeightForWidth(least.width())));
    }
    setMinimumSize(least.boundedTo(room));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

} // namespace vantory::ui
