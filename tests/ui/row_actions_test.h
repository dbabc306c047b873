/*
 * Lists the checks for deleting a listed file and for opening its folder as private slots, the
 * form in which Qt Test finds test functions.
 */
#pragma once

#include <QObject>

namespace vantory::ui::testing {

class RowActionsTest : public QObject {
    Q_OBJECT

private slots:
    void delete_asks_in_its_row_only_and_cancel_brings_the_buttons_back();
    void confirmed_delete_removes_the_file_from_disk_and_list();
    void go_to_folder_opens_the_parent_and_names_the_entry();
    void keyboard_focus_stays_in_the_row_through_the_confirmation();
    // Qt Test calls this before the slot named without "_data", to fill the table of rows that
    // slot runs on.
    void go_to_folder_from_a_relative_scan_folder_opens_it_made_absolute_data();
    void go_to_folder_from_a_relative_scan_folder_opens_it_made_absolute();
    void each_row_deletes_its_own_file_when_two_names_show_the_same_text();
    void go_to_folder_opens_the_folder_the_system_names();
};

} // namespace vantory::ui::testing
