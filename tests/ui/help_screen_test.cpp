/*
 * Opens the help screen through its menu button and compares its column, item by item, with a
 * fixed table of texts, pixel sizes and gaps. The table and the layout are walked by one index, so
 * their order and length must agree.
 */
#include "ui_test_support.h"

#include <QLayout>
#include <QTest>

namespace vantory::ui::testing {

class HelpScreenTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { prefer_offscreen_platform(); }

private slots:
    void initTestCase() { configure_test_application(); }
    void shows_its_seventeen_children_in_order();
};

namespace {

struct Child {
    const char* text; // nullptr: a gap
    int size;         // pixel size of a text, height of a gap
};

// Must hold as many entries as the count checked in the test, gaps included; a line added to the
// screen needs its entry at the same position.
constexpr Child help_children[] = {
    {"Help & About", 28},
    {"How to Use:", 20},
    {"1. Click 'File & Scan' from the main menu", 16},
    {"2. Click '📂 Browse' or type a path manually", 16},
    {"3. Click 'Start Scan'", 16},
    {"4. Use 'Sort By' to organize files", 16},
    {"5. Click 'Go to Folder' to open location", 16},
    {"6. Click 'Delete' -> 'Yes' to remove", 16},
    {nullptr, 20},
    {"Settings:", 20},
    {"• Set a 'Default Path' to auto-load", 16},
    {"• Set 'Default Sort Order' for consistent listing", 16},
    {"• Change filters and units", 16},
    {nullptr, 20},
    {"About:", 20},
    {"Vantory v2.5.0", 16},
    {"Now with Default Sorting!", 16},
};

} // namespace

void HelpScreenTest::shows_its_seventeen_children_in_order() {
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "Help")));

    QLayout* column = find<QWidget>(fixture.window(), "helpScreen")->layout();
    // This has to pass before the loop: the index runs to the layout's count, and a longer column
    // would read past the end of the table.
    QCOMPARE(column->count(), 17);
    QCOMPARE(column->spacing(), 10);
    for (int i = 0; i < column->count(); ++i) {
        const Child& expected = help_children[i];
        QLayoutItem* child = column->itemAt(i);
        // Names the position in the failure message, for example "child 8" for the first gap.
        const QByteArray where = "child " + QByteArray::number(i);
        if (expected.text == nullptr) {
            QWidget* space = child->widget();
            QVERIFY2(space != nullptr && space->objectName() == "emptySpace", where);
            QCOMPARE(space->height(), expected.size);
            continue;
        }
        // The cast gives null for another kind of widget or none at all, so the check below
        // catches both.
        auto* text = qobject_cast<QLabel*>(child->widget());
        QVERIFY2(text != nullptr && text->isVisible(), where);
        // The table holds UTF-8 bytes, including an emoji and bullets, so they are decoded
        // explicitly.
        QCOMPARE(text->text(), QString::fromUtf8(expected.text));
        QCOMPARE(text->font().pixelSize(), expected.size);
    }
    QVERIFY(find<QWidget>(fixture.window(), "statusPanel")->isVisible());
}

} // namespace vantory::ui::testing

QTEST_MAIN(vantory::ui::testing::HelpScreenTest)
#include "help_screen_test.moc"
