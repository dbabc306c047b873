/*
 * Declares a Qt Test class for colours, spacing, pick lists and the focus border, its tests being
 * private slots.
 */
#pragma once

#include <QObject>

namespace vantory::ui::testing {

class LookTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its namesake ending in _data, which fills the table first; the
    // test then runs once per row.
    void panel_style_from_its_byte_data();
    void panel_style_from_its_byte();
    void rows_are_striped_starting_with_the_darker_one();
    void status_panel_and_row_texts_are_white_on_their_panels();
    void list_panel_is_blue_wherever_no_row_covers_it_data();
    void list_panel_is_blue_wherever_no_row_covers_it();
    void button_kinds_take_their_palette_colours_data();
    void button_kinds_take_their_palette_colours();
    void labels_with_an_ampersand_show_it_and_make_no_shortcut();
    void empty_space_takes_the_column_spacing_on_both_sides_data();
    void empty_space_takes_the_column_spacing_on_both_sides();
    void open_pick_list_marks_the_current_option_data();
    void open_pick_list_marks_the_current_option();
    void focus_border_shows_after_the_keyboard_moves_the_focus();
};

} // namespace vantory::ui::testing
