#include "look_test.h"

#include "ui/panel_style.h"
#include "ui_test_support.h"

#include <QTest>

Q_DECLARE_METATYPE(vantory::ui::PanelAppearance)

namespace vantory::ui::testing {

namespace {

const PanelAppearance framed{{255, 255, 255}, {10, 40, 70}, {0, 100, 150}, 1, 5, false};
const PanelAppearance stripe_light{{255, 255, 255}, {45, 45, 45}, {}, 0, 0, false};
const PanelAppearance stripe_dark{{255, 255, 255}, {30, 30, 30}, {}, 0, 0, false};

struct DrawnWindow {
    explicit DrawnWindow(const App& app) {
        window.render(app);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    MainWindow window{[](Message) {}};
};

App listing(int entries) {
    App app;
    app.screen = Screen::FileScan;
    app.status = "Scan complete!";
    for (int i = 0; i < entries; ++i) {
        app.files.push_back({"/d/f" + std::to_string(i), 1, false, 0});
    }
    return app;
}

QColor colour_at(QWidget* widget, QPoint point) {
    return widget->grab().toImage().pixelColor(point);
}

} // namespace

void LookTest::panel_style_from_its_byte_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<PanelAppearance>("expected");
    QTest::newRow("0 Framed") << 0 << framed;
    QTest::newRow("1 StripeLight") << 1 << stripe_light;
    QTest::newRow("2 StripeDark") << 2 << stripe_dark;
    QTest::newRow("3 falls back to StripeDark") << 3 << stripe_dark;
    QTest::newRow("255 falls back to StripeDark") << 255 << stripe_dark;
}

void LookTest::panel_style_from_its_byte() {
    QFETCH(int, value);
    QFETCH(PanelAppearance, expected);
    QVERIFY(panel_appearance(static_cast<std::uint8_t>(value)) == expected);
}

void LookTest::rows_are_striped_starting_with_the_darker_one() {
    DrawnWindow drawn(listing(3));
    const QList<QWidget*> rows = visible_rows(drawn.window);
    QCOMPARE(rows.size(), 3);

    QCOMPARE(colour_at(rows[0], {1, 1}), QColor(30, 30, 30));
    QCOMPARE(colour_at(rows[1], {1, 1}), QColor(45, 45, 45));
    QCOMPARE(colour_at(rows[2], {1, 1}), QColor(30, 30, 30));
}

void LookTest::status_panel_and_row_texts_are_white_on_their_panels() {
    DrawnWindow drawn(listing(1));
    auto* panel = find<QWidget>(drawn.window, "statusPanel");

    QCOMPARE(colour_at(panel, {4, panel->height() / 2}), QColor(10, 40, 70));
    const QColor white(255, 255, 255);
    QCOMPARE(find<QLabel>(drawn.window, "statusText")->palette().color(QPalette::WindowText),
             white);
    QCOMPARE(find<QLabel>(drawn.window, "rowLabel")->palette().color(QPalette::WindowText), white);
}

void LookTest::button_kinds_take_their_palette_colours_data() {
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
    App app = listing(1);
    app.screen = static_cast<Screen>(screen);
    DrawnWindow drawn(app);

    QPushButton* shown = button(drawn.window, label);
    QVERIFY(shown != nullptr);
    QCOMPARE(colour_at(shown, {shown->width() - 3, 3}), background);
}

void LookTest::labels_with_an_ampersand_show_it_and_make_no_shortcut() {
    DrawnWindow drawn(App{});
    QPushButton* file_scan = button(drawn.window, "File & Scan");

    QVERIFY(file_scan != nullptr);
    // Qt would otherwise hide the '&' and turn Alt+S into a shortcut.
    QVERIFY(file_scan->shortcut().isEmpty());
}

} // namespace vantory::ui::testing
