/*
 * Declares a Qt test class whose one test takes its rows from the matching _data slot.
 */
#pragma once

#include <QObject>

namespace vantory::ui::testing {

class ClosingTest : public QObject {
    Q_OBJECT

private slots:
    void ending_during_a_stuck_walk_hides_the_window_and_waits_for_nothing_data();
    void ending_during_a_stuck_walk_hides_the_window_and_waits_for_nothing();
};

} // namespace vantory::ui::testing
