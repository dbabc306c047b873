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
class QTimer;
class QVBoxLayout;

namespace vantory::ui {

class ResultRow;

// The framed, scrollable list of entries and the line that counts the rest. Row widgets are made
// once and reused; a render draws the rows in sight at once and the rest in later idle batches.
class ResultList : public PanelContainer {
    Q_OBJECT

public:
    explicit ResultList(MessageSink send, QWidget* parent = nullptr);

    void render(const FileScanView& view);

    // True while rows out of sight are still waiting to be drawn.
    bool drawing_rows() const { return next_row_to_draw_ < rows_to_draw_.size(); }

    // True once every row widget exists; until then they are made while the program is idle.
    bool rows_prepared() const { return rows_.size() >= max_list_rows; }

private:
    void prepare_rows_while_idle();
    void ensure_rows(std::size_t count);
    // Draws rows_to_draw_[first, end) into their row widgets and shows them.
    void draw_rows(std::size_t first, std::size_t end);
    void draw_next_rows();
    // The first row at least partly in sight.
    std::size_t first_row_in_sight() const;
    // Of the first `shown` rows, the one holding the keyboard focus.
    std::optional<std::size_t> row_with_focus(std::size_t shown) const;
    // Whether the widget lies wholly inside the list area's visible part.
    bool in_sight(const QWidget& widget) const;
    // Gives the focus to the file row in sight nearest to the row at `place`, below it first,
    // or else to the control before the list.
    void focus_in_sight_near(std::size_t place);

    MessageSink send_;
    QScrollArea* scroll_ = nullptr;
    QWidget* rows_widget_ = nullptr;
    QVBoxLayout* rows_layout_ = nullptr;
    std::vector<ResultRow*> rows_;
    QLabel* more_items_ = nullptr;
    std::optional<std::uint64_t> drawn_list_;
    // The rows of the last render; those from next_row_to_draw_ on are drawn in later frames.
    std::vector<FileScanRow> rows_to_draw_;
    std::size_t next_row_to_draw_ = 0;
    QTimer* draw_rest_ = nullptr;
};

} // namespace vantory::ui
