/*
 * Lists as private slots the checks that settings remain drafts until saved, and that saving can
 * be repeated.
 */
#pragma once

#include <QObject>

namespace vantory::ui::testing {

class SettingsScreenTest : public QObject {
    Q_OBJECT

private slots:
    void edits_stay_as_drafts_when_leaving_the_screen();
    void save_writes_the_settings_file();
    void the_rows_change_unit_only_after_save();
    void save_can_be_pressed_again();
};

} // namespace vantory::ui::testing
