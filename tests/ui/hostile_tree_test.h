/*
 * Declares a Qt Test class with one private slot, its test.
 */
#pragma once

#include <QObject>

namespace vantory::ui::testing {

class HostileTreeTest : public QObject {
    Q_OBJECT

private slots:
    void awkward_entries_are_counted_summed_and_deletable();
};

} // namespace vantory::ui::testing
