#pragma once

#include <QLabel>

namespace vantory::ui {

// A one-line plain-text label that elides a text too wide in the middle, so a path keeps its start
// and its file name; hovering shows the whole text.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // A line the tooltip shows under the whole text; none when empty.
    void set_note(const QString& note) { note_ = note; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The text as it is drawn at the label's current width.
    QString shown_text() const;

    QString note_;
};

} // namespace vantory::ui
