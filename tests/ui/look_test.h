#pragma once

#include <QObject>

namespace vantory::ui::testing {

class LookTest : public QObject {
    Q_OBJECT

private slots:
    void panel_style_from_its_byte_data();
    void panel_style_from_its_byte();
    void rows_are_striped_starting_with_the_darker_one();
    void status_panel_and_row_texts_are_white_on_their_panels();
    void button_kinds_take_their_palette_colours_data();
    void button_kinds_take_their_palette_colours();
    void labels_with_an_ampersand_show_it_and_make_no_shortcut();
};

} // namespace vantory::ui::testing
