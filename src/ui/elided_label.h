#pragma once

#include <QLabel>

namespace vantory::ui {

// A one-line plain-text label that, when its text does not fit, shows it shortened in the
// middle: a path keeps its start and its file name, the part a reader looks for. Hovering shows
// the whole text, exactly as it is, whatever it holds.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The text as it is drawn at the label's current width.
    QString shown_text() const;
};

} // namespace vantory::ui
