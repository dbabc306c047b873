#include "ui/button_kind.h"

#include "ui/widget_factories.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QStyle>

namespace vantory::ui {

namespace {

// Sets focusShown on a focused button when the focus was moved by keyboard
// (Qt::WA_KeyboardFocusChange), so the style sheet draws a focus border for keyboard users only.
class FocusBorder : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) {
            return false;
        }
        auto* button = static_cast<QWidget*>(watched);
        const bool shown = event->type() == QEvent::FocusIn &&
                           button->window()->testAttribute(Qt::WA_KeyboardFocusChange);
        if (button->property("focusShown").toBool() != shown) {
            button->setProperty("focusShown", shown);
            button->style()->unpolish(button);
            button->style()->polish(button);
            button->update();
        }
        return false;
    }
};

QObject* focus_border() {
    static auto* filter = new FocusBorder(qApp);
    return filter;
}

// Return and Enter press the focused button, as Space does; Qt leaves them to a dialog's default
// button, and this window is no dialog.
class EnterPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (!enter || modifiers != Qt::NoModifier) {
            return false;
        }
        // A held key presses once, like a held Space.
        if (!key->isAutoRepeat()) {
            static_cast<QAbstractButton*>(watched)->click();
        }
        return true;
    }
};

QObject* enter_presses() {
    static auto* filter = new EnterPresses(qApp);
    return filter;
}

const char* kind_name(ButtonKind kind) {
    switch (kind) {
    case ButtonKind::Primary:
        return "primary";
    case ButtonKind::Secondary:
        return "secondary";
    case ButtonKind::Destructive:
        return "destructive";
    }
    return "secondary";
}

} // namespace

QPushButton* make_button(const QString& label, ButtonKind kind, ButtonMetrics metrics,
                         QWidget* parent) {
    // A lone '&' would mark a keyboard shortcut and vanish from the label.
    auto* button =
        new QPushButton(QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")), parent);
    button->setProperty("kind", kind_name(kind));
    button->setProperty("padding", QString::number(metrics.padding));
    set_pixel_size(button, metrics.label_px);
    button->setAutoDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    button->installEventFilter(focus_border());
    button->installEventFilter(enter_presses());
    return button;
}

} // namespace vantory::ui
