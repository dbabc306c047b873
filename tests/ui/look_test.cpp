/*
 * Checks how the window is drawn by sampling pixels of grabbed widgets, measuring gaps and text
 * widths, and reading palettes, tooltips and accessible texts. Most tests fill in an App by hand
 * and give it to DrawnWindow, which renders it once and drops every message, so no scan or file is
 * involved. The focus and icon tests use ShellFixture instead. Widgets must be shown before they
 * are measured or grabbed, since their layout is settled only then. The expected colours are
 * written out as numbers, so a change of palette has to be made here too.
 */
#include "support/file_lists.h"
#include "ui/eliding_picker.h"
#include "ui/panel_appearance.h"
#include "ui_test_support.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTextDocumentFragment>

// Lets PanelAppearance be the type of a test table column. It must stand outside the namespaces
// and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(vantory::ui::PanelAppearance)

namespace vantory::ui::testing {

// Qt Test pairs a slot with its table by name: the slot with _data added runs first and fills the
// rows. Renaming one of a pair without the other leaves the test without its data.
class LookTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { prefer_offscreen_platform(); }

private slots:
    void initTestCase() { configure_test_application(); }
    void panel_style_from_its_byte_data();
    void panel_style_from_its_byte();
    void rows_are_striped_starting_with_the_darker_one();
    void status_panel_and_row_texts_are_white_on_their_panels();
    void list_panel_is_blue_wherever_no_row_covers_it_data();
    void list_panel_is_blue_wherever_no_row_covers_it();
    void button_kinds_take_their_palette_colours_data();
    void button_kinds_take_their_palette_colours();
    void labels_with_an_ampersand_show_it_and_make_no_shortcut();
    void empty_space_takes_the_column_spacing_on_both_sides_data();
    void empty_space_takes_the_column_spacing_on_both_sides();
    void open_pick_list_marks_the_current_option_data();
    void open_pick_list_marks_the_current_option();
    void main_menu_labels_fit_their_fixed_width_data();
    void main_menu_labels_fit_their_fixed_width();
    void a_pick_list_shortens_a_label_it_cannot_fit_data();
    void a_pick_list_shortens_a_label_it_cannot_fit();
    void focus_border_shows_after_the_keyboard_moves_the_focus();
    void window_carries_the_program_icon_at_small_and_large_sizes();
};

namespace {

// The second colour is the panel's fill. The pixel tests below look for the same values: 10, 40,
// 70 on the status panel and the result list, 45 and 30 on the row stripes.
const PanelAppearance framed{{255, 255, 255}, {10, 40, 70}, {0, 100, 150}, 1, 5, false};
const PanelAppearance stripe_light{{255, 255, 255}, {45, 45, 45}, {}, 0, 0, false};
const PanelAppearance stripe_dark{{255, 255, 255}, {30, 30, 30}, {}, 0, 0, false};

// A window drawn from a state; its messages go nowhere. The test shows it.
struct DrawnWindow {
    // Renders before the window is shown, so the first paint already has the given state. Clicking
    // here changes nothing, because the messages are dropped and nothing renders again.
    explicit DrawnWindow(const App& app) { window.render(app); }
    MainWindow window{[](const Message&) {}};
};

// Builds a finished scan with the given number of entries. The index makes each path different,
// /d/f0, /d/f1 and so on, while the other fields are the same for all of them.
App listing(int entries) {
    App app;
    app.screen = Screen::FileScan;
    app.status = "Scan complete!";
    std::vector<FileInfo> files;
    files.reserve(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        files.push_back({"/d/f" + std::to_string(i), 1, false, 0});
    }
    app.files = vantory::testing::listed(files);
    return app;
}

// The point is in the widget's own coordinates, with 0, 0 at its top left. The picture includes
// child widgets, so callers pick points that no text or child covers.
QColor colour_at(QWidget* widget, QPoint point) {
    return widget->grab().toImage().pixelColor(point);
}

// Needs the exact text and a visible label, since findChildren also returns hidden ones, which
// have no meaningful place to measure. Gives nullptr when nothing matches.
QLabel* text_in(const QWidget& window, const QString& text) {
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->isVisible() && label->text() == text) {
            return label;
        }
    }
    return nullptr;
}

// The top of `below` less the bottom of `above`, in window coordinates.
int gap_between(const QWidget* above, const QWidget* below) {
    const int bottom = above->mapTo(above->window(), QPoint(0, above->height())).y();
    return below->mapTo(below->window(), QPoint(0, 0)).y() - bottom;
}

// Hovers over the widget until its tooltip shows; gives the tooltip's text as read, or nothing.
QString hover_tooltip_text(QWidget* widget) {
    // No tooltip gives an empty string, so a caller can expect "no tooltip" by comparing with
    // QString().
    const QLabel* tip = hover_tooltip(widget);
    if (tip == nullptr) {
        return {};
    }
    // A tooltip may be set as rich text. Reading it back through the HTML parser undoes tags and
    // escapes such as &amp;, which leaves what the user reads.
    return tip->text().contains('<') ? QTextDocumentFragment::fromHtml(tip->text()).toPlainText()
                                     : tip->text();
}

} // namespace

void LookTest::panel_style_from_its_byte_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<PanelAppearance>("expected");
    QTest::newRow("0 Framed") << 0 << framed;
    QTest::newRow("1 StripeLight") << 1 << stripe_light;
    QTest::newRow("2 StripeDark") << 2 << stripe_dark;
    // The first value past the known kinds and the largest a byte can hold must both give a usable
    // style.
    QTest::newRow("3 falls back to StripeDark") << 3 << stripe_dark;
    QTest::newRow("255 falls back to StripeDark") << 255 << stripe_dark;
}

void LookTest::panel_style_from_its_byte() {
    QFETCH(int, value);
    QFETCH(PanelAppearance, expected);
    // The column is an int so that the table can use plain numbers. Its values stay within 0 to
    // 255, so the cast changes none of them.
    QVERIFY(panel_appearance(static_cast<std::uint8_t>(value)) == expected);
}

void LookTest::rows_are_striped_starting_with_the_darker_one() {
    DrawnWindow drawn(listing(3));
    QVERIFY(show_and_wait(drawn.window));
    const QList<QWidget*> rows = visible_rows(drawn.window);
    QCOMPARE(rows.size(), 3);

    // The corner pixel lies clear of the row's text and buttons. Three rows are needed to show
    // that the stripes alternate: with two, a list that stayed light after its first row would
    // pass too.
    QCOMPARE(colour_at(rows[0], {1, 1}), QColor(30, 30, 30));
    QCOMPARE(colour_at(rows[1], {1, 1}), QColor(45, 45, 45));
    QCOMPARE(colour_at(rows[2], {1, 1}), QColor(30, 30, 30));
}

void LookTest::status_panel_and_row_texts_are_white_on_their_panels() {
    DrawnWindow drawn(listing(1));
    QVERIFY(show_and_wait(drawn.window));
    auto* panel = find<QWidget>(drawn.window, "statusPanel");

    // Sampled near the left edge at half height, inside the panel but before its text.
    QCOMPARE(colour_at(panel, {4, panel->height() / 2}), QColor(10, 40, 70));
    const QColor white(255, 255, 255);
    // The text colour is read from the palette because antialiased letters blend with the
    // background, so a sampled pixel need not be pure white.
    QCOMPARE(find<QLabel>(drawn.window, "statusText")->palette().color(QPalette::WindowText),
             white);
    QCOMPARE(find<QLabel>(drawn.window, "rowLabel")->palette().color(QPalette::WindowText), white);
}

void LookTest::list_panel_is_blue_wherever_no_row_covers_it_data() {
    // One entry leaves bare panel under its row. 201 entries make the long list, in which the
    // closing line can be sampled as well.
    QTest::addColumn<int>("entries");
    QTest::newRow("below the last row") << 1;
    QTest::newRow("beside the closing line") << 201;
}

void LookTest::list_panel_is_blue_wherever_no_row_covers_it() {
    QFETCH(int, entries);
    DrawnWindow drawn(listing(entries));
    QVERIFY(show_and_wait(drawn.window));
    auto* panel = find<QWidget>(drawn.window, "resultList");
    auto* area = find<QScrollArea>(drawn.window, "resultScrollArea");
    // Must come before the scrolling: the scroll bar's maximum grows with the rows, so scrolling
    // sooner could stop short of the real end.
    wait_for_every_row(drawn.window);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    // Lets the new scroll position take effect before the panel is grabbed.
    QCoreApplication::processEvents();
    const QImage image = panel->grab().toImage();
    const QWidget* last = visible_rows(drawn.window).back();
    auto* more = find<QLabel>(drawn.window, "moreItemsLabel");

    // Just below the last row, and (for a long list) at the far end of the closing line, whose
    // text stands at its start.
    const int below = last->mapTo(panel, QPoint(0, last->height())).y() + 2;
    QCOMPARE(image.pixelColor(panel->width() / 2, below), QColor(10, 40, 70));
    // A short list has no closing line to sample, so this half is skipped for it.
    if (more->isVisible()) {
        const QPoint end = more->mapTo(panel, QPoint(more->width() - 20, more->height() / 2));
        QCOMPARE(image.pixelColor(end), QColor(10, 40, 70));
    }
}

void LookTest::button_kinds_take_their_palette_colours_data() {
    // Screens go through the table as int, which needs no metatype declaration; the test casts
    // them back.
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QColor>("background");
    const int menu = static_cast<int>(Screen::MainMenu);
    const int file_scan = static_cast<int>(Screen::FileScan);
    QTest::newRow("primary") << menu << "File & Scan" << QColor(94, 124, 226);
    QTest::newRow("destructive") << menu << "Exit" << QColor(195, 66, 63);
    QTest::newRow("primary in the frame")
        << file_scan << "Back to Main Menu" << QColor(94, 124, 226);
    QTest::newRow("destructive in a row") << file_scan << "Delete" << QColor(195, 66, 63);
}

void LookTest::button_kinds_take_their_palette_colours() {
    QFETCH(int, screen);
    QFETCH(QString, label);
    QFETCH(QColor, background);
    // The one entry gives File & Scan a row with a Delete button. listing() sets the screen to
    // File & Scan, so the wanted screen has to be set after it.
    App app = listing(1);
    app.screen = static_cast<Screen>(screen);
    DrawnWindow drawn(app);
    QVERIFY(show_and_wait(drawn.window));

    QPushButton* shown = button(drawn.window, label);
    QVERIFY(shown != nullptr);
    // Three pixels in from the top right corner: away from the centred label and from the
    // outermost edge.
    QCOMPARE(colour_at(shown, {shown->width() - 3, 3}), background);
}

void LookTest::labels_with_an_ampersand_show_it_and_make_no_shortcut() {
    // A default App starts on the main menu, which has the button with an ampersand in its label.
    DrawnWindow drawn(App{});
    QVERIFY(show_and_wait(drawn.window));
    QPushButton* file_scan = button(drawn.window, "File & Scan");

    QVERIFY(file_scan != nullptr);
    // Qt would otherwise hide the '&' and turn Alt+S into a shortcut.
    QVERIFY(file_scan->shortcut().isEmpty());
}

void LookTest::empty_space_takes_the_column_spacing_on_both_sides_data() {
    QTest::addColumn<int>("screen");
    // Both columns hold an object name or a label's text, whichever the widget can be found by.
    QTest::addColumn<QString>("above");
    QTest::addColumn<QString>("below");
    QTest::addColumn<int>("gap");
    const int help = static_cast<int>(Screen::Help);
    // Spacing 10, empty space 20, spacing 10.
    QTest::newRow("help, before Settings:") << help << "6. Click 'Delete' -> 'Yes' to remove"
                                            << "Settings:" << 40;
    QTest::newRow("help, before About:") << help << "• Change filters and units"
                                         << "About:" << 40;
    // Spacing 15, empty space 20, spacing 15.
    QTest::newRow("settings, before Save Settings")
        << static_cast<int>(Screen::Settings) << "defaultSortPicker"
        << "saveSettingsButton" << 50;
}

void LookTest::empty_space_takes_the_column_spacing_on_both_sides() {
    QFETCH(int, screen);
    QFETCH(QString, above);
    QFETCH(QString, below);
    QFETCH(int, gap);
    App app;
    app.screen = static_cast<Screen>(screen);
    DrawnWindow drawn(app);
    QVERIFY(show_and_wait(drawn.window));
    auto widget = [&](const QString& name_or_text) -> QWidget* {
        // Object names are tried first. Text such as "About:" names no widget, so it falls through
        // to the search by visible text.
        if (auto* named = drawn.window.findChild<QWidget*>(name_or_text)) {
            return named;
        }
        return text_in(drawn.window, name_or_text);
    };
    QWidget* upper = widget(above);
    QWidget* lower = widget(below);
    QVERIFY(upper != nullptr && lower != nullptr);

    // The exact figure shows that the spacing counts on both sides of the empty space: with one
    // side only, Help would measure 30 instead of 40 and Settings 35 instead of 50.
    QCOMPARE(gap_between(upper, lower), gap);
}

void LookTest::open_pick_list_marks_the_current_option_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("picker");
    QTest::addColumn<int>("option");
    // The options lie at different places in their lists, including the first, so marking one
    // fixed option could not pass every case.
    QTest::newRow("Sort By") << static_cast<int>(Screen::FileScan) << "sortPicker" << 2;
    QTest::newRow("Display Unit") << static_cast<int>(Screen::Settings) << "unitPicker" << 0;
    QTest::newRow("Default Sort Order")
        << static_cast<int>(Screen::Settings) << "defaultSortPicker" << 4;
}

void LookTest::open_pick_list_marks_the_current_option() {
    QFETCH(int, screen);
    QFETCH(QString, picker);
    QFETCH(int, option);
    App app;
    app.screen = static_cast<Screen>(screen);
    DrawnWindow drawn(app);
    QVERIFY(show_and_wait(drawn.window));
    auto* box = drawn.window.findChild<QComboBox*>(picker);
    QVERIFY(box != nullptr);

    box->showPopup();
    QAbstractItemView* options = box->view();
    // The popup may not be up as soon as showPopup() returns, and the option rectangles mean
    // nothing until it has been laid out.
    QTRY_VERIFY(options->isVisible());
    // Moves the highlight in the open list, as the arrow keys do, without choosing the option.
    options->setCurrentIndex(box->model()->index(option, 0));
    const QRect marked = options->visualRect(options->currentIndex());
    // visualRect() gives viewport coordinates, so the viewport is grabbed, not the whole view;
    // otherwise a frame would shift every sampled point.
    const QImage drawn_options = options->viewport()->grab().toImage();
    // Closed before the checks, because a failing one returns at once and would leave the popup
    // open for the next case.
    box->hidePopup();

    // The option the arrow keys or the pointer are on stands out in the accent colour, with its
    // label in white.
    QCOMPARE(drawn_options.pixelColor(marked.left() + 2, marked.center().y()),
             QColor(94, 124, 226));
    // Any option but the marked one will do: the first, or the second when the first is marked.
    // Without this check a list drawn wholly in the accent colour would pass.
    const QRect other = options->visualRect(box->model()->index(option == 0 ? 1 : 0, 0));
    QVERIFY(drawn_options.pixelColor(other.left() + 2, other.center().y()) != QColor(94, 124, 226));
}

void LookTest::main_menu_labels_fit_their_fixed_width_data() {
    QTest::addColumn<QString>("label");
    for (const char* label : {"File & Scan", "Settings", "Help", "Exit"}) {
        // The label serves as the row's name and as its value, so a failure names the button it is
        // about.
        QTest::newRow(label) << label;
    }
}

// The menu's buttons are 300 wide whatever the window: each label fits inside its padding.
void LookTest::main_menu_labels_fit_their_fixed_width() {
    QFETCH(QString, label);
    DrawnWindow drawn(App{});
    QVERIFY(show_and_wait(drawn.window));
    QPushButton* shown = button(drawn.window, label);
    QVERIFY(shown != nullptr);
    QCOMPARE(shown->width(), 300);
    // Asks the style for the part of the button left for its contents, so the padding is taken
    // from the style in force and not repeated here as a number.
    QStyleOptionButton option;
    option.initFrom(shown);
    option.text = shown->text();
    const QRect room =
        shown->style()->subElementRect(QStyle::SE_PushButtonContents, &option, shown);

    // Compares pixel widths in the button's own font. The message gives both numbers, since the
    // result depends on the fonts of the machine.
    QVERIFY2(shown->fontMetrics().horizontalAdvance(label) <= room.width(),
             qPrintable(QStringLiteral("%1 px of text in %2 px")
                            .arg(shown->fontMetrics().horizontalAdvance(label))
                            .arg(room.width())));
}

void LookTest::a_pick_list_shortens_a_label_it_cannot_fit_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("fixed_width"); // 0: the box is as wide as its widest label
    // Loops over the full lists of orders and units, so a value added to either is tested without
    // a change here.
    for (SortOrder order : all_sort_orders) {
        const std::string text(label(order));
        // The name is a temporary string, which is fine because Qt Test keeps its own copy of the
        // tag.
        QTest::newRow(("Sort By, " + text).c_str())
            << static_cast<int>(Screen::FileScan) << "sortPicker"
            << "Sort By" << static_cast<int>(order) << 180;
        QTest::newRow(("Default Sort Order, " + text).c_str())
            << static_cast<int>(Screen::Settings) << "defaultSortPicker"
            << "Default Sort Order" << static_cast<int>(order) << 0;
    }
    for (SizeUnit unit : all_size_units) {
        QTest::newRow(("Display Unit, " + std::string(label(unit))).c_str())
            << static_cast<int>(Screen::Settings) << "unitPicker"
            << "Display Unit" << static_cast<int>(unit) << 0;
    }
}

// The order pick list of File & Scan is 180 wide. A label that fits shows whole; one that does
// not ends in "…" inside the box, and its tooltip and accessible value give it whole. The open
// list shows every label whole. The pick lists of Settings fit their labels.
void LookTest::a_pick_list_shortens_a_label_it_cannot_fit() {
    QFETCH(int, screen);
    QFETCH(QString, picker);
    QFETCH(QString, name);
    QFETCH(int, option);
    QFETCH(int, fixed_width);
    App app;
    app.screen = static_cast<Screen>(screen);
    // Relies on an option's number being its place in all_sort_orders; at() throws if the number
    // is out of range.
    app.sort_order = all_sort_orders.at(static_cast<std::size_t>(option));
    // Settings shows its own copies of the values, so these are set along with the live order. One
    // state then serves whichever screen the case names.
    app.settings_default_sort = app.sort_order;
    // The remainder keeps numbers that belong to sort orders within the units: 4 becomes 1, while
    // 0, 1 and 2 stay as they are. In the sort order cases the unit is not looked at.
    app.settings_unit = all_size_units.at(static_cast<std::size_t>(option % 3));
    DrawnWindow drawn(app);
    QVERIFY(show_and_wait(drawn.window));
    auto* box = drawn.window.findChild<ElidingPicker*>(picker);
    QVERIFY(box != nullptr);
    // Confirms that the picker lists its options in enum order, which itemText(option) and the
    // later index lookups depend on.
    QCOMPARE(box->currentIndex(), option);
    const QString whole = box->itemText(option);
    if (fixed_width != 0) {
        QCOMPARE(box->width(), fixed_width);
    }
    // Asks the style for the rectangle that holds the current label, with the arrow and the
    // padding left out.
    QStyleOptionComboBox drawn_as;
    drawn_as.initFrom(box);
    drawn_as.currentText = whole;
    const QRect room = box->style()->subControlRect(QStyle::CC_ComboBox, &drawn_as,
                                                    QStyle::SC_ComboBoxEditField, box);
    const QFontMetrics metrics = box->fontMetrics();
    // The text the picker reports that it draws, which is the whole label or a shortened one.
    const QString shown = box->shown_text();

    QVERIFY2(metrics.horizontalAdvance(shown) <= room.width(),
             qPrintable(QStringLiteral("\"%1\": %2 px of text in %3 px")
                            .arg(shown)
                            .arg(metrics.horizontalAdvance(shown))
                            .arg(room.width())));
    const bool fits = metrics.horizontalAdvance(whole) <= room.width();
    // Shortening is allowed only where the box has a fixed width; a pick list in Settings that
    // cuts a label fails here.
    QVERIFY(fits || fixed_width != 0);
    if (fits) {
        QCOMPARE(shown, whole);
        // A tooltip repeating a label that is already readable in full counts as a failure.
        QCOMPARE(hover_tooltip_text(box), QString());
    } else {
        // The ellipsis is a single character, so dropping one leaves the kept letters, which must
        // be the start of the label: "Abcdef" shown as "Abc…" leaves "Abc".
        QVERIFY2(shown.endsWith(QChar(0x2026)) && whole.startsWith(shown.chopped(1)),
                 qPrintable(shown));
        QCOMPARE(hover_tooltip_text(box), whole);
    }
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
    // Screen readers get the whole label even when the box draws a shortened one.
    QCOMPARE(accessible->text(QAccessible::Value), whole);
    QCOMPARE(box->accessibleName(), name);
    // Right of the text drawn, up to the arrow, lies the box's plain background; a label cut off
    // would run up to the last column.
    const QImage image = box->grab().toImage();
    // The 2 leaves room for letters that reach slightly past their measured width. The upper bound
    // keeps at least the last column in the check: with the field from 8 to 150 and text 141 wide,
    // the sum is 151 and 150 is used.
    const int clear_from =
        std::min(room.left() + metrics.horizontalAdvance(shown) + 2, room.right());
    // The reference pixel is in the last column, near the top, where even a label that is too long
    // would hardly draw.
    const QColor background = image.pixelColor(room.right(), room.top() + 1);
    for (int x = clear_from; x <= room.right(); ++x) {
        // Leaves out the top and bottom pixel rows of the field, where the box's edge could show.
        for (int y = room.top() + 1; y < room.bottom(); ++y) {
            QVERIFY2(image.pixelColor(x, y) == background,
                     qPrintable(QStringLiteral("drawn at %1,%2").arg(x).arg(y)));
        }
    }

    box->showPopup();
    QAbstractItemView* options = box->view();
    QTRY_VERIFY(options->isVisible());
    // Copied while the list is open, so it stays valid after the popup is hidden.
    const QRect option_place = options->visualRect(box->model()->index(option, 0));
    box->hidePopup();
    // Each option has a padding of 5 on both sides.
    QVERIFY2(options->fontMetrics().horizontalAdvance(whole) + 10 <= option_place.width(),
             qPrintable(QStringLiteral("%1 px of text in an option %2 px wide")
                            .arg(options->fontMetrics().horizontalAdvance(whole))
                            .arg(option_place.width())));
}

void LookTest::focus_border_shows_after_the_keyboard_moves_the_focus() {
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    // The border depends on real focus, which a widget has only in the active window.
    QVERIFY(QTest::qWaitForWindowActive(&fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    auto* browse = find<QPushButton>(fixture.window(), "browseScanPathButton");
    auto* start = find<QPushButton>(fixture.window(), "startScanButton");
    const QColor white(255, 255, 255);
    // The leftmost column at half height, where a border would be drawn and the label does not
    // reach.
    auto edge = [](QPushButton* shown) { return colour_at(shown, {0, shown->height() / 2}); };

    // Focus given by a click shows no border: the mouse user sees the plain button.
    browse->setFocus(Qt::MouseFocusReason);
    // Makes sure the focus really arrived; otherwise the missing border below would prove nothing.
    QVERIFY(browse->hasFocus());
    QVERIFY(edge(browse) != white);

    // Tab moves the focus on to Start Scan, which now shows the border.
    QTest::keyClick(browse, Qt::Key_Tab);
    QTRY_VERIFY(start->hasFocus());
    // The repaint with the border may come a little after the focus change, so the colour is
    // polled.
    QTRY_COMPARE(edge(start), white);
    QVERIFY(edge(browse) != white);
}

// The icon's PNGs are built into the program; a build that lost them would give a blank icon.
void LookTest::window_carries_the_program_icon_at_small_and_large_sizes() {
    ShellFixture fixture;
    // An icon that failed to load has no sizes, and the message below would then read "0 sizes".
    const QList<QSize> sizes = fixture.window().windowIcon().availableSizes();
    QVERIFY2(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(256, 256)),
             qPrintable(QStringLiteral("%1 sizes").arg(sizes.size())));
    // Asks for the small picture by size, because a file listed in the icon could still hold the
    // wrong drawing.
    const QImage small = fixture.window().windowIcon().pixmap(QSize(16, 16)).toImage();
    QCOMPARE(small.size(), QSize(16, 16));
    // The drawing itself, not an empty image: below the bars lies the folder's blue.
    QVERIFY2(small.pixelColor(12, 12).blue() > 150, qPrintable(small.pixelColor(12, 12).name()));
}

} // namespace vantory::ui::testing

// Starts the tests through initMain, so the offscreen platform is preferred before any window
// exists.
QTEST_MAIN(vantory::ui::testing::LookTest)
#include "look_test.moc"
