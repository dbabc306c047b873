#pragma once

#include "app/app_state.h"
#include "ui/message_sink.h"

#include <QWidget>

class QScrollArea;
class QStackedLayout;

namespace vantory::ui {

class FrameScreen;
class MainMenuScreen;

// The one window: the main menu or the frame around the current screen.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    explicit MainWindow(const MessageSink& send, QWidget* parent = nullptr);

    // Brings every widget in line with the state, changing only what differs.
    void render(const App& app);

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Moves the window back inside its screen's available area where its size pushed it out.
    void keep_on_screen();

    QStackedLayout* pages_ = nullptr;
    // Each page scrolls inside the window where the screen has no room for all of it.
    QScrollArea* main_menu_area_ = nullptr;
    QScrollArea* frame_area_ = nullptr;
    MainMenuScreen* main_menu_ = nullptr;
    FrameScreen* frame_ = nullptr;
};

} // namespace vantory::ui
