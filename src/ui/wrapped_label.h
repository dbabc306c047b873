#pragma once

#include <QLabel>

namespace vantory::ui {

// A plain-text label that wraps as wrapped_lines() does, so a long path with no space to break
// at shows whole over several lines instead of being cut at the edge (QLabel breaks only between
// words). Its height follows its width.
class WrappedLabel : public QLabel {
    Q_OBJECT

public:
    explicit WrappedLabel(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QMargins margins() const;
    QStringList lines_within(int width) const;
    int height_of(qsizetype lines) const;
};

} // namespace vantory::ui
