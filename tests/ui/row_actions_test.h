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
};

} // namespace vantory::ui::testing
