/*
 * Builds the plain widgets that screens are assembled from and updates them without needless side
 * effects. The text makers share one path, make_field_label() through make_text() to
 * set_pixel_size(), so labels get their size and plain-text format in one place.
 */
#include "ui/widget_factories.h"

#include <QSignalBlocker>

namespace vantory::ui {

QString to_qstring(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void set_pixel_size(QWidget* widget, int pixel_size) {
    QFont font = widget->font();
    font.setPixelSize(pixel_size);
    widget->setFont(font);
}

QLabel* make_text(const QString& text, int pixel_size, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    set_pixel_size(label, pixel_size);
    return label;
}

QLabel* make_field_label(const QString& text, int pixel_size, QWidget* field, QWidget* parent) {
    QLabel* label = make_text(text, pixel_size, parent);
    label->setBuddy(field);
    QString name = text;
    // "Name:" is announced as "Name"; only one colon is dropped.
    if (name.endsWith(QLatin1Char(':'))) {
        name.chop(1);
    }
    field->setAccessibleName(name);
    return label;
}

QWidget* make_space(int height, QWidget* parent) {
    auto* space = new QWidget(parent);
    space->setObjectName(QStringLiteral("emptySpace"));
    space->setFixedHeight(height);
    return space;
}

QLineEdit* make_input(const QString& placeholder, int padding, QWidget* parent) {
    auto* input = new QLineEdit(parent);
    input->setPlaceholderText(placeholder);
    // Stored as text to match the style sheet's selector, which has input rules for 5 and 10 only.
    input->setProperty("padding", QString::number(padding));
    return input;
}

void show_instead(QWidget* hidden, QWidget* shown) {
    // Shown first, because a hidden widget cannot take the focus at once; hidden last, because
    // hiding the focused widget makes Qt pass the focus on.
    shown->setVisible(true);
    if (hidden->hasFocus()) {
        shown->setFocus(Qt::OtherFocusReason);
    }
    hidden->setVisible(false);
}

void set_text_if_different(QLabel* label, const QString& text) {
    if (label->text() != text) {
        label->setText(text);
    }
}

void set_text_if_different(QAbstractButton* button, const QString& text) {
    if (button->text() != text) {
        button->setText(text);
    }
}

void set_text_if_different(QLineEdit* input, const QString& text) {
    if (input->text() == text) {
        return;
    }
    // Keeps textChanged from reaching listeners, so an update from code is not taken for typing.
    const QSignalBlocker quiet(input);
    input->setText(text);
}

} // namespace vantory::ui
