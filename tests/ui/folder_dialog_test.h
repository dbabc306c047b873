/*
 * Declares a Qt Test object for folder browsing; the _data slot supplies rows to the slot that
 * shares its name.
 */
#pragma once

#include <QObject>

namespace vantory::ui::testing {

class FolderDialogTest : public QObject {
    Q_OBJECT

private slots:
    void browse_fills_the_field_only_when_a_folder_is_chosen_data();
    void browse_fills_the_field_only_when_a_folder_is_chosen();
    void the_window_keeps_working_while_the_dialog_is_open();
    void browsing_stores_nothing_but_the_settings_file();
};

} // namespace vantory::ui::testing
