/*
 * Declares a Qt Test object whose private slots run as test functions; the slot ending in _data
 * supplies the rows for the slot of the same name without it.
 */
#pragma once

#include <QObject>

namespace vantory::ui::testing {

class FileScanTest : public QObject {
    Q_OBJECT

private slots:
    void scan_lists_rows_under_the_count_with_the_summary_below();
    void choosing_an_order_reorders_the_rows();
    void stop_scan_brings_back_start_and_keeps_the_list_empty();
    void start_scan_on_a_bad_folder_reports_and_keeps_the_list_data();
    void start_scan_on_a_bad_folder_reports_and_keeps_the_list();
    void keyboard_focus_moves_between_start_and_stop();
};

} // namespace vantory::ui::testing
