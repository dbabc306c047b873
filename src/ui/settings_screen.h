#pragma once

#include "app/app_state.h"
#include "ui/message_sink.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vantory::ui {

// The Settings content column. It shows and edits the drafts, never the settings in force.
class SettingsScreen : public QWidget {
    Q_OBJECT

public:
    explicit SettingsScreen(MessageSink send, QWidget* parent = nullptr);

    void render(const App& app);

private:
    void connect_controls();

    MessageSink send_;
    QLineEdit* filter_input_ = nullptr;
    QLineEdit* default_path_input_ = nullptr;
    QPushButton* browse_ = nullptr;
    QComboBox* unit_picker_ = nullptr;
    QComboBox* default_sort_picker_ = nullptr;
    QPushButton* save_ = nullptr;
};

} // namespace vantory::ui
