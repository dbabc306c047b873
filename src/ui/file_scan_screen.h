#pragma once

#include "app/app_state.h"
#include "ui/message_sink.h"

#include <QElapsedTimer>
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
    bool too_soon_after_start() const;

    MessageSink send_;
    QLineEdit* path_input_ = nullptr;
    QPushButton* browse_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QLabel* scanning_ = nullptr;
    QComboBox* sort_picker_ = nullptr;
    QLabel* found_ = nullptr;
    ResultList* list_ = nullptr;
    // Since the Stop button took the Start button's place.
    QElapsedTimer since_scan_shown_;
};

} // namespace vantory::ui
