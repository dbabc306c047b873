#pragma once

#include "app/app_state.h"
#include "ui/message_sink.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace vantory::ui {

class FileScanScreen;
class HelpScreen;
class PanelContainer;
class SettingsScreen;

// The frame shared by File & Scan, Settings and Help: the back button on top, the content column
// of the current screen, and the status panel pushed to the bottom.
class FrameScreen : public QWidget {
    Q_OBJECT

public:
    explicit FrameScreen(MessageSink send, QWidget* parent = nullptr);

    void render(const App& app);

    // The minimum height at `width`, not the preferred one, so in its scroll area the list
    // shrinks in a short window and the screen scrolls only when even that does not fit.
    int heightForWidth(int width) const override;

private:
    void connect_controls();

    MessageSink send_;
    // Whether a row on screen asks "Are you sure?", so that Escape answers it as Cancel does.
    bool row_asks_ = false;
    QPushButton* back_ = nullptr;
    FileScanScreen* file_scan_ = nullptr;
    SettingsScreen* settings_ = nullptr;
    HelpScreen* help_ = nullptr;
    PanelContainer* status_panel_ = nullptr;
    QLabel* status_text_ = nullptr;
    QLabel* unlisted_ = nullptr;  // under a scan's summary: the folders its list leaves out
    QWidget* progress_ = nullptr; // how far a running scan has got, under the status
    QLabel* progress_entries_ = nullptr;
    QLabel* progress_folder_ = nullptr;
};

} // namespace vantory::ui
