#pragma once

#include "app/file_scan_view.h"
#include "ui/message_sink.h"
#include "ui/panel_container.h"

#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace vantory::ui {

class ElidedLabel;

// One striped row of the result list. Row widgets are kept and handed new rows to draw, so a
// render only touches what differs from the row drawn before.
class ResultRow : public PanelContainer {
    Q_OBJECT

public:
    ResultRow(PanelStyle stripe, MessageSink send, QWidget* parent = nullptr);

    void render(const FileScanRow& row);

    // The control the keyboard focus goes to when it comes to this row from elsewhere: Delete,
    // or Cancel while the row asks; none for a folder's row.
    QWidget* focus_target() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build_confirmation();
    void connect_controls();
    void name_buttons(const QString& path);
    void show_actions(RowActions actions);

    MessageSink send_;
    std::optional<FileScanRow> drawn_;
    QHBoxLayout* layout_ = nullptr;
    ElidedLabel* label_ = nullptr;
    QPushButton* go_to_folder_ = nullptr;
    QPushButton* delete_ = nullptr;
    // Most rows never ask for confirmation; these are built the first time one does.
    QLabel* are_you_sure_ = nullptr;
    QPushButton* confirm_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace vantory::ui
