#include "ui/main_window.h"

#include "app/initial_state.h"
#include "ui/frame_screen.h"
#include "ui/main_menu_screen.h"
#include "ui/widget_factories.h"
#include "ui/window_style_sheet.h"

#include <QCloseEvent>
#include <QStackedLayout>

namespace vantory::ui {

MainWindow::MainWindow(MessageSink send, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(to_qstring(window_title));
    setStyleSheet(window_style_sheet());
    resize(1024, 768);

    pages_ = new QStackedLayout(this);
    // The window may be made smaller than its content; the content is then cut, not the window
    // held at a minimum size.
    pages_->setSizeConstraint(QLayout::SetNoConstraint);
    main_menu_ = new MainMenuScreen(send, this);
    frame_ = new FrameScreen(send, this);
    pages_->addWidget(main_menu_);
    pages_->addWidget(frame_);
}

void MainWindow::render(const App& app) {
    if (app.screen == Screen::MainMenu) {
        pages_->setCurrentWidget(main_menu_);
        return;
    }
    frame_->render(app);
    pages_->setCurrentWidget(frame_);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit closed();
}

} // namespace vantory::ui
