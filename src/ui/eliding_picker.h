#pragma once

#include <QComboBox>

namespace vantory::ui {

// A pick list that shows its chosen label shortened with "…" when the label is wider than the
// box, as in a box of a fixed width, with the whole label in its tooltip. Its accessible value
// and the open list keep every label whole.
class ElidingPicker : public QComboBox {
    Q_OBJECT

public:
    explicit ElidingPicker(QWidget* parent = nullptr);

    // The chosen label as the box draws it at its current width.
    QString shown_text() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The part of the box the label is drawn in, left of the arrow and inside the padding.
    QRect label_area() const;
};

} // namespace vantory::ui
