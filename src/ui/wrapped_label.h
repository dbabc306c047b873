#pragma once

#include <QLabel>

namespace vantory::ui {

// A plain-text label that wraps as wrapped_lines() does, so a long path with no space to break
// at shows over several lines instead of being cut at the edge (QLabel breaks only between
// words). It shows at most `most_lines` lines, so that a text of thousands of characters cannot
// make it taller than the screen: the last holds the rest shortened in the middle, and hovering
// then shows the whole text. Its height follows its width.
class WrappedLabel : public QLabel {
    Q_OBJECT

public:
    explicit WrappedLabel(int most_lines, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QMargins margins() const;
    QStringList lines_within(int width) const;
    // Whether the text needs more lines than the label shows at its width.
    bool shortened() const;
    int height_of(qsizetype lines) const;

    int most_lines_;
};

} // namespace vantory::ui
