/*
 * Declares a Qt Test class for a list of results, whose private slots run one after another as
 * test cases, each checking one aspect of how the list is drawn.
 */
#pragma once

#include <QObject>

namespace vantory::ui::testing {

// The list drawn from hand-built states, without update() or a scan.
class ResultListTest : public QObject {
    Q_OBJECT

private slots:
    // A slot ending in _data is not a test itself: it fills the table for its namesake.
    void shows_at_most_200_rows_and_counts_the_rest_data();
    void shows_at_most_200_rows_and_counts_the_rest();
    void confirmation_shows_in_file_rows_with_the_pending_path_data();
    void confirmation_shows_in_file_rows_with_the_pending_path();
    void rows_are_reused_and_changed_in_place();
    void rendering_again_keeps_the_scroll_position();
    void list_is_400_high_and_gives_way_in_a_short_window_data();
    void list_is_400_high_and_gives_way_in_a_short_window();
    void tooltip_shows_the_row_text_as_it_is_data();
    void tooltip_shows_the_row_text_as_it_is();
    void long_path_is_shortened_in_the_middle_data();
    void long_path_is_shortened_in_the_middle();
    void row_buttons_name_their_entry();
};

} // namespace vantory::ui::testing
