/*
 * Declares a Qt Test class whose private slots run in turn as test cases; a slot ending in _data
 * fills the table that drives its namesake.
 */
#pragma once

#include <QObject>

namespace vantory::ui::testing {

class MainMenuTest : public QObject {
    Q_OBJECT

private slots:
    void fresh_start_shows_the_menu_and_greets_with_the_home_folder();
    void saved_default_folder_is_put_in_place_even_if_missing();
    void menu_button_opens_its_screen_data();
    void menu_button_opens_its_screen();
    void back_returns_to_the_menu_and_greets_on_the_next_screen();
    void exit_asks_to_end_with_status_zero();
    void closing_the_window_asks_to_end_with_status_zero();
};

} // namespace vantory::ui::testing
