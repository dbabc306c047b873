/*
 * Declares Qt Test slots on typing focus and on pressing Enter in inputs, the latter data-driven.
 */
#pragma once

#include <QObject>

namespace vantory::ui::testing {

class TypingTest : public QObject {
    Q_OBJECT

private slots:
    void typing_keeps_focus_and_cursor_in_the_folder_input();
    void enter_in_an_input_sends_nothing_data();
    void enter_in_an_input_sends_nothing();
};

} // namespace vantory::ui::testing
