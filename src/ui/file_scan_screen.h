#pragma once

#include "app/app_state.h"
#include "ui/message_sink.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vantory::ui {

class ResultList;

// The File & Scan content column: folder field, start/stop, order, the count and the list.
class FileScanScreen : public QWidget {
    Q_OBJECT

public:
    explicit FileScanScreen(MessageSink send, QWidget* parent = nullptr);

    void render(const App& app);

private:
    void connect_controls();

    MessageSink send_;
    QLineEdit* path_input_ = nullptr;
    QPushButton* browse_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QLabel* scanning_ = nullptr;
    QComboBox* sort_picker_ = nullptr;
    QLabel* found_ = nullptr;
    ResultList* list_ = nullptr;
};

} // namespace vantory::ui
