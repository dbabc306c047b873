#pragma once

#include <QLabel>

namespace vantory::ui {

// A plain-text label that also breaks inside words (QLabel breaks only between them), showing at
// most `most_lines` lines, the last eliding the rest in the middle; hovering then shows it whole.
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
