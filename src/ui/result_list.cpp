#include "ui/result_list.h"

#include "ui/result_row.h"
#include "ui/widget_factories.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace vantory::ui {

namespace {

constexpr int list_height = 400;
// However small the window, the list shows at least this many rows.
constexpr int least_rows_shown = 5;
// Rows made or drawn per idle timer tick, few enough to keep each tick short.
constexpr std::size_t rows_per_idle_batch = 20;
// Rows drawn in the event that brings a list; more than the list area shows.
constexpr std::size_t rows_drawn_at_once = 20;

// At most list_height high; in a short window it shrinks rather than being cut off under the
// status panel, so its scroll bar still reaches every row.
class ListArea : public QScrollArea {
public:
    explicit ListArea(QWidget* parent) : QScrollArea(parent) {
        setMaximumHeight(list_height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    QSize sizeHint() const override { return {QScrollArea::sizeHint().width(), list_height}; }
};

// Turns a layout off for as long as it lives and on again when it ends, even on an exception.
class LayoutPause {
public:
    explicit LayoutPause(QLayout& layout) : layout_(layout) { layout_.setEnabled(false); }
    LayoutPause(const LayoutPause&) = delete;
    LayoutPause& operator=(const LayoutPause&) = delete;
    ~LayoutPause() { layout_.setEnabled(true); }

private:
    QLayout& layout_;
};

} // namespace

ResultList::ResultList(MessageSink send, QWidget* parent)
    : PanelContainer(PanelStyle::Framed, parent), send_(std::move(send)) {
    setObjectName(QStringLiteral("resultList"));

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(5, 5, 5, 5);
    frame->setSpacing(0);

    scroll_ = new ListArea(this);
    scroll_->setObjectName(QStringLiteral("resultScrollArea"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area draws no focus, so Tab would stop on it unseen; the rows' buttons still scroll it.
    scroll_->setFocusPolicy(Qt::NoFocus);
    // The panel's own background shows through the list.
    scroll_->viewport()->setAutoFillBackground(false);
    frame->addWidget(scroll_);

    rows_widget_ = new QWidget;
    rows_layout_ = new QVBoxLayout(rows_widget_);
    rows_layout_->setContentsMargins(0, 0, 0, 0);
    rows_layout_->setSpacing(0);
    more_items_ = make_text(QString(), 16, rows_widget_);
    more_items_->setObjectName(QStringLiteral("moreItemsLabel"));
    more_items_->hide();
    rows_layout_->addWidget(more_items_);
    // Keeps a short list at the top of the area.
    rows_layout_->addStretch(1);
    scroll_->setWidget(rows_widget_);
    // setWidget turns on the widget's background fill; the panel's background should show.
    rows_widget_->setAutoFillBackground(false);
    draw_rest_ = new QTimer(this);
    draw_rest_->setInterval(0);
    connect(draw_rest_, &QTimer::timeout, this, &ResultList::draw_next_rows);
    prepare_rows_while_idle();
}

// Makes the row widgets in small batches while the program is idle, so the first scan result does
// not wait for all of them.
void ResultList::prepare_rows_while_idle() {
    auto* idle = new QTimer(this);
    idle->setInterval(0);
    connect(idle, &QTimer::timeout, this, [this, idle] {
        ensure_rows(std::min(rows_.size() + rows_per_idle_batch, max_list_rows));
        if (rows_prepared()) {
            idle->stop();
            idle->deleteLater();
        }
    });
    idle->start();
}

void ResultList::draw_rows(std::size_t first, std::size_t end) {
    ensure_rows(end);
    {
        // With the layout disabled, a batch is laid out once rather than once per row shown.
        const LayoutPause paused(*rows_layout_);
        for (std::size_t i = first; i < end; ++i) {
            rows_[i]->render(rows_to_draw_[i]);
            rows_[i]->setVisible(true);
        }
    }
    // A hidden list is laid out when it is shown.
    if (rows_widget_->isVisible()) {
        rows_layout_->activate();
    }
}

void ResultList::draw_next_rows() {
    const std::size_t end = std::min(rows_to_draw_.size(), next_row_to_draw_ + rows_per_idle_batch);
    draw_rows(next_row_to_draw_, end);
    next_row_to_draw_ = end;
    if (!drawing_rows()) {
        draw_rest_->stop();
    }
}

std::optional<std::size_t> ResultList::row_with_focus(std::size_t shown) const {
    const QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || !rows_widget_->isAncestorOf(focus)) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < std::min(shown, rows_.size()); ++i) {
        if (rows_[i]->isAncestorOf(focus)) {
            return i;
        }
    }
    return std::nullopt;
}

bool ResultList::in_sight(const QWidget& widget) const {
    const QRect shown(widget.mapTo(scroll_->viewport(), QPoint(0, 0)), widget.size());
    return widget.isVisible() && scroll_->viewport()->rect().contains(shown);
}

void ResultList::focus_in_sight_near(std::size_t place) {
    const auto take = [this](std::size_t i) {
        QWidget* target = i < rows_.size() ? rows_[i]->focus_target() : nullptr;
        if (target == nullptr || !in_sight(*target)) {
            return false;
        }
        target->setFocus(Qt::OtherFocusReason);
        return true;
    };
    for (std::size_t i = place; i < rows_to_draw_.size(); ++i) {
        if (take(i)) {
            return;
        }
    }
    for (std::size_t i = std::min(place, rows_to_draw_.size()); i-- > 0;) {
        if (take(i)) {
            return;
        }
    }
    for (QWidget* before = previousInFocusChain(); before != this;
         before = before->previousInFocusChain()) {
        if (!isAncestorOf(before) && before->isVisible() && before->isEnabled() &&
            (before->focusPolicy() & Qt::TabFocus) != 0) {
            before->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

std::size_t ResultList::first_row_in_sight() const {
    const int top = scroll_->verticalScrollBar()->value();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i]->isVisible() && rows_[i]->geometry().bottom() >= top) {
            return i;
        }
    }
    return 0;
}

void ResultList::ensure_rows(std::size_t count) {
    while (rows_.size() < count) {
        // Made in the stripe its place is drawn in, so drawing a list restyles nothing.
        auto* row = new ResultRow(stripe_for_row(rows_.size()), send_, rows_widget_);
        // Hidden explicitly, so the layout does not show a row that holds no entry yet.
        row->hide();
        rows_layout_->insertWidget(static_cast<int>(rows_.size()), row);
        if (rows_.empty()) {
            scroll_->setMinimumHeight(
                std::min(list_height, least_rows_shown * row->sizeHint().height()));
        }
        rows_.push_back(row);
    }
}

void ResultList::render(const FileScanView& view) {
    const bool new_list = drawn_list_ != view.list_number;
    rows_to_draw_ = view.rows;
    const std::size_t shown = rows_to_draw_.size();
    // The same list keeps its scroll position, so the rows in sight are drawn first; a new one
    // starts at the top.
    const std::size_t first = new_list ? 0 : std::min(first_row_in_sight(), shown);
    const std::size_t end = std::min(shown, first + rows_drawn_at_once);
    // A row that holds the focus and becomes a folder's, or goes, hides the focused control; Qt
    // would pass the focus to the next control in the chain and scroll the list to it, rows
    // away. It is let go first and given to a control in sight once the rows are drawn.
    const std::optional<std::size_t> losing_focus = row_with_focus(rows_.size());
    const bool focus_lost =
        losing_focus.has_value() &&
        (*losing_focus >= shown || rows_to_draw_[*losing_focus].actions == RowActions::None);
    if (focus_lost) {
        QApplication::focusWidget()->clearFocus();
    }
    draw_rows(first, end);
    // The focused row is drawn at once too, so a Delete pressed from the keyboard asks "Are you
    // sure?" and moves the focus at once.
    if (const std::optional<std::size_t> focused = row_with_focus(shown)) {
        draw_rows(*focused, *focused + 1);
    }
    next_row_to_draw_ = first == 0 ? end : 0;
    // Rows past the end are hidden, not destroyed: the next longer list reuses them.
    for (std::size_t i = shown; i < rows_.size(); ++i) {
        rows_[i]->setVisible(false);
    }
    if (drawing_rows()) {
        draw_rest_->start();
    } else {
        draw_rest_->stop();
    }

    if (view.more.has_value()) {
        set_text_if_different(more_items_, to_qstring(*view.more));
    }
    more_items_->setVisible(view.more.has_value());

    // A new list starts at the top.
    if (drawn_list_ != view.list_number) {
        scroll_->verticalScrollBar()->setValue(0);
        drawn_list_ = view.list_number;
    }
    if (focus_lost) {
        focus_in_sight_near(*losing_focus);
    }
}

} // namespace vantory::ui
