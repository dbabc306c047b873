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
#include <QScrollArea>
#include <QStackedLayout>
#include <QStyle>
#include <algorithm>

namespace vantory::ui {

namespace {

// The screen's available area less the window frame, estimated from the style's metrics: the
// real frame is known only once the window is shown.
QRect usable_area(const QScreen& screen) {
    const QStyle* style = QApplication::style();
    const int title_bar = style->pixelMetric(QStyle::PM_TitleBarHeight);
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    return screen.availableGeometry().adjusted(border, title_bar + border, -border, -border);
}

// A page in a scroll area, so a page taller than the screen scrolls and its lower controls stay
// reachable (Tab scrolls to the focused control).
QScrollArea* scrolling(QWidget* page, const QString& name, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setObjectName(name);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // The page's own controls take the focus, not the area around them.
    area->setFocusPolicy(Qt::NoFocus);
    // Sideways a page is squeezed to the screen rather than scrolled (see render).
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(page);
    // The window's background shows through.
    area->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    return area;
}

} // namespace

MainWindow::MainWindow(const MessageSink& send, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(to_qstring(window_title));
    setStyleSheet(window_style_sheet());
    setGeometry(opening_geometry(usable_area(*screen())));

    pages_ = new QStackedLayout(this);
    pages_->setContentsMargins(0, 0, 0, 0);
    // The window's minimum size follows the page shown (see render), not the largest of all.
    pages_->setSizeConstraint(QLayout::SetNoConstraint);
    main_menu_ = new MainMenuScreen(send);
    frame_ = new FrameScreen(send);
    main_menu_area_ = scrolling(main_menu_, QStringLiteral("mainMenuScrollArea"), this);
    frame_area_ = scrolling(frame_, QStringLiteral("frameScrollArea"), this);
    pages_->addWidget(main_menu_area_);
    pages_->addWidget(frame_area_);
}

void MainWindow::render(const App& app) {
    QScrollArea* area = main_menu_area_;
    if (app.screen == Screen::MainMenu) {
        pages_->setCurrentWidget(main_menu_area_);
    } else {
        frame_->render(app);
        pages_->setCurrentWidget(frame_area_);
        area = frame_area_;
    }
    // The page's minimum size (with the height a wrapping status needs at that width), bounded by
    // the screen: a font that measures text absurdly wide would otherwise ask for an impossible
    // window. What does not fit scrolls.
    const QLayout* page = area->widget()->layout();
    const QSize room = usable_area(*screen()).size();
    QSize least = page->minimumSize().boundedTo(room);
    if (page->hasHeightForWidth()) {
        least.setHeight(std::max(least.height(), page->minimumHeightForWidth(least.width())));
    }
    // A page that scrolls needs room for the scroll bar.
    const int scroll_bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    if (least.height() >= room.height()) {
        least.rwidth() += scroll_bar;
    }
    // A page wider than the screen is squeezed to it rather than scrolled sideways.
    area->widget()->setMinimumWidth(std::min(page->minimumSize().width(), room.width()));
    const QSize before = minimumSize();
    setMinimumSize(least.boundedTo(room));
    // Only a window this render widened is moved: one the user moved partly off the screen stays.
    if (minimumWidth() > before.width() || minimumHeight() > before.height()) {
        keep_on_screen();
    }
}

void MainWindow::keep_on_screen() {
    // A larger minimum size grows the window to the right and down from where it stands.
    const QRect frame = frameGeometry();
    const QSize grown = size().expandedTo(minimumSize()) + (frame.size() - size());
    const QRect wanted(frame.topLeft(), grown);
    const QRect kept = kept_within(wanted, screen()->availableGeometry());
    if (kept.topLeft() != wanted.topLeft()) {
        move(kept.topLeft());
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

} // namespace vantory::ui
