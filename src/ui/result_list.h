#pragma once

#include "app/file_scan_view.h"
#include "ui/message_sink.h"
#include "ui/panel_container.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace vantory::ui {

class ResultRow;

// The framed, scrollable list of scanned entries: the rows, then the line that counts the rest.
// Row widgets are created once and reused for every later list.
class ResultList : public PanelContainer {
    Q_OBJECT

public:
    explicit ResultList(MessageSink send, QWidget* parent = nullptr);

    void render(const FileScanView& view);

    // True once every row widget exists; until then they are being made while the program idles.
    bool rows_prepared() const { return rows_.size() >= max_list_rows; }

private:
    void prepare_rows_while_idle();
    void ensure_rows(std::size_t count);

    MessageSink send_;
    QScrollArea* scroll_ = nullptr;
    QWidget* rows_widget_ = nullptr;
    QVBoxLayout* rows_layout_ = nullptr;
    std::vector<ResultRow*> rows_;
    QLabel* more_items_ = nullptr;
    std::optional<std::uint64_t> drawn_list_;
};

} // namespace vantory::ui
