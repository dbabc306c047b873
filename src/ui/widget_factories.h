#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <string>
#include <string_view>

// The small pieces every screen builds from: texts, spaces and inputs made alike, and setters
// that leave a widget alone when nothing changes.
namespace vantory::ui {

QString to_qstring(std::string_view text);

void set_pixel_size(QWidget* widget, int pixel_size);

// A one-line text at the given pixel size.
QLabel* make_text(const QString& text, int pixel_size, QWidget* parent = nullptr);

// A one-line text that labels `field`: the label's buddy, and the name a screen reader reads
// for the field, which is the label's text without its closing colon.
QLabel* make_field_label(const QString& text, int pixel_size, QWidget* field,
                         QWidget* parent = nullptr);

// Empty space of a fixed height. Unlike QBoxLayout::addSpacing it is a child like any other, so
// the column's spacing falls on both sides of it.
QWidget* make_space(int height, QWidget* parent = nullptr);

// A text input that sends nothing on Enter; `padding` is matched by the window's style sheet.
QLineEdit* make_input(const QString& placeholder, int padding, QWidget* parent = nullptr);

// Shows `shown` in place of `hidden`. Where `hidden` held the keyboard focus, the focus moves to
// `shown` instead of to whatever follows in the tab chain.
void show_instead(QWidget* hidden, QWidget* shown);

// Setters that leave the widget alone when it already shows the text. Replacing an input's
// equal text would move its cursor and drop its selection while the user types.
void set_text_if_different(QLabel* label, const QString& text);
void set_text_if_different(QAbstractButton* button, const QString& text);
void set_text_if_different(QLineEdit* input, const QString& text);

} // namespace vantory::ui
