/*
 * Declares a Qt Test object with a single test slot.
 */
#pragma once

#include <QObject>

namespace vantory::ui::testing {

class HelpScreenTest : public QObject {
    Q_OBJECT

private slots:
    void shows_its_seventeen_children_in_order();
};

} // namespace vantory::ui::testing
