#pragma once

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <string>
#include <string_view>

// Helpers the screens build from: labels, spaces, inputs, and setters that skip unchanged text.
namespace vantory::ui {

QString to_qstring(std::string_view text);

void set_pixel_size(QWidget* widget, int pixel_size);

// A plain-text label at the given pixel size.
QLabel* make_text(const QString& text, int pixel_size, QWidget* parent = nullptr);

// A one-line text that labels `field`: the label's buddy, and the name a screen reader reads
// for the field, which is the label's text without its closing colon.
QLabel* make_field_label(const QString& text, int pixel_size, QWidget* field,
                         QWidget* parent = nullptr);

// Empty space of a fixed height; unlike QBoxLayout::addSpacing it gets the column's spacing on
// both sides.
QWidget* make_space(int height, QWidget* parent = nullptr);

// A line edit with a placeholder; `padding` is matched by the window's style sheet.
QLineEdit* make_input(const QString& placeholder, int padding, QWidget* parent = nullptr);

// Shows `shown` in place of `hidden`, moving the keyboard focus to it if `hidden` had it.
void show_instead(QWidget* hidden, QWidget* shown);

// Setters that do nothing when the text is unchanged: replacing an input's equal text would move
// its cursor and drop its selection while the user types.
void set_text_if_different(QLabel* label, const QString& text);
void set_text_if_different(QAbstractButton* button, const QString& text);
void set_text_if_different(QLineEdit* input, const QString& text);

} // namespace vantory::ui
