#pragma once

#include "actions/entry_path.h"
#include "scan/file_info.h"
#include "scan/size_unit.h"
#include "ui/message_sink.h"
#include "ui/panel_container.h"

#include <optional>
#include <string>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace vantory::ui {

class ElidedLabel;

// One striped row of the result list. Rows are kept and handed new entries, so a render only
// touches what differs from the entry the row showed before.
class ResultRow : public PanelContainer {
    Q_OBJECT

public:
    ResultRow(std::size_t index, MessageSink send, QWidget* parent = nullptr);

    void render(const FileInfo& entry, SizeUnit unit, const std::optional<EntryPath>& pending);

private:
    struct Shown {
        EntryPath path;
        std::uint64_t size = 0;
        bool is_dir = false;
        SizeUnit unit = SizeUnit::MB;
        bool confirming = false;
        bool valid = false;
    };

    void build_confirmation();
    void connect_controls();
    void name_buttons(const QString& path);

    MessageSink send_;
    Shown shown_;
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
