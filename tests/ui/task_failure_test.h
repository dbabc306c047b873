/*
 * Lists as private slots the checks on exceptions thrown by a message handler, a folder walk and a
 * failing open.
 */
#pragma once

#include <QObject>

namespace vantory::ui::testing {

class TaskFailureTest : public QObject {
    Q_OBJECT

private slots:
    void a_handler_that_throws_loses_only_its_own_message();
    void a_walk_that_throws_ends_the_scan_with_its_failure();
    void a_failing_open_leaves_the_window_drawn_from_the_state_data();
    void a_failing_open_leaves_the_window_drawn_from_the_state();
};

} // namespace vantory::ui::testing
