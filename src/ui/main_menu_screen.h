#pragma once

#include "ui/message_sink.h"

#include <QWidget>

class QPushButton;

namespace vantory::ui {

// The title and the four big buttons, centred in the window. It shows nothing of the state.
class MainMenuScreen : public QWidget {
    Q_OBJECT

public:
    explicit MainMenuScreen(MessageSink send, QWidget* parent = nullptr);

private:
    void connect_controls();

    MessageSink send_;
    QPushButton* file_scan_ = nullptr;
    QPushButton* settings_ = nullptr;
    QPushButton* help_ = nullptr;
    QPushButton* exit_ = nullptr;
};

} // namespace vantory::ui
