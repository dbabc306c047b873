/*
 * Drives the settings screen through a whole window by clicking and typing, then compares what the
 * widgets, the shell's state and the settings file hold. Edits live as drafts until the save
 * button is pressed, and the tests look on both sides of that moment. Saving ends in the event
 * loop, so a test has to wait for the success text before it relies on the file or on the other
 * screen.
 */
#include "ui_test_support.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

namespace vantory::ui::testing {

class SettingsScreenTest : public QObject {
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it builds the application object. Qt picks its platform in that
    // constructor, so choosing one later would have no effect.
    static void initMain() { prefer_offscreen_platform(); }

private slots:
    void initTestCase() { configure_test_application(); }
    void edits_stay_as_drafts_when_leaving_the_screen();
    void save_writes_the_settings_file();
    void the_rows_change_unit_only_after_save();
    void save_can_be_pressed_again();
};

namespace {

// Back to the main menu, then on to the screen; false if a button was missing.
bool open_settings(QWidget& window) {
    // The second button is looked up only once the first click has succeeded, because && stops at
    // a false left side. The menu is therefore already asked for when its button is searched.
    return click(find<QPushButton>(window, "backButton")) && click(button(window, "Settings"));
}

bool open_file_scan(QWidget& window) {
    return click(find<QPushButton>(window, "backButton")) && click(button(window, "File & Scan"));
}

// A file that cannot be opened reads as an empty string, so the callers' contains() checks fail
// instead of passing unnoticed.
QString read_all(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

void SettingsScreenTest::edits_stay_as_drafts_when_leaving_the_screen() {
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "Settings")));
    // These pointers are used again after leaving the screen and returning, so the test also
    // relies on the same widgets living through the change of screen.
    auto* filter = find<QLineEdit>(fixture.window(), "filterInput");
    auto* default_path = find<QLineEdit>(fixture.window(), "defaultPathInput");
    auto* unit = find<QComboBox>(fixture.window(), "unitPicker");
    auto* order = find<QComboBox>(fixture.window(), "defaultSortPicker");
    QCOMPARE(filter->text(), QStringLiteral("*"));
    QCOMPARE(filter->placeholderText(), QStringLiteral("e.g., *.txt or *"));
    QCOMPARE(default_path->text(), QString());
    QCOMPARE(default_path->placeholderText(), QStringLiteral("Leave empty for Home"));
    QCOMPARE(unit->currentText(), QStringLiteral("MB"));
    QCOMPARE(order->currentText(), QStringLiteral("Name (A-Z)"));

    // Each of the four values differs from the default checked above, so a field that was reset on
    // the way would show up below.
    retype(filter, "*.txt");
    retype(default_path, "/srv/data");
    QVERIFY(choose(unit, "GB"));
    QVERIFY(choose(order, "Date (Oldest First)"));
    QVERIFY(click(find<QPushButton>(fixture.window(), "backButton")));
    QVERIFY(click(button(fixture.window(), "Help")));
    QVERIFY(open_settings(fixture.window()));

    QCOMPARE(filter->text(), QStringLiteral("*.txt"));
    QCOMPARE(default_path->text(), QStringLiteral("/srv/data"));
    QCOMPARE(unit->currentText(), QStringLiteral("GB"));
    QCOMPARE(order->currentText(), QStringLiteral("Date (Oldest First)"));
    // Drafts only: nothing is in force, nothing is written.
    QCOMPARE(fixture.shell.state().config, AppConfig{});
    // This also shows that starting the window creates no settings file by itself.
    QVERIFY(!QFile::exists(fixture.home.settings_file()));
}

void SettingsScreenTest::save_writes_the_settings_file() {
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "Settings")));
    retype(find<QLineEdit>(fixture.window(), "filterInput"), "*.log");
    QVERIFY(choose(find<QComboBox>(fixture.window(), "unitPicker"), "KB"));
    QVERIFY(
        choose(find<QComboBox>(fixture.window(), "defaultSortPicker"), "Size (Smallest First)"));

    QVERIFY(click(find<QPushButton>(fixture.window(), "saveSettingsButton")));

    // Compared without waiting: the progress text has to be there as soon as the click returns.
    // The success text comes later through the event loop, and reading the file before it appears
    // could find nothing.
    QCOMPARE(status_text(fixture.window()), QStringLiteral("Saving settings..."));
    QTRY_COMPARE(status_text(fixture.window()), QStringLiteral("Settings saved successfully!"));
    const QString saved = read_all(fixture.home.settings_file());
    QVERIFY2(saved.contains("\"scan_filter\": \"*.log\""), qPrintable(saved));
    QVERIFY2(saved.contains("\"unit\": \"KB\""), qPrintable(saved));
    // The file holds an identifier for the order, not the text the picker shows: "Size (Smallest
    // First)" is stored as SizeSmallest.
    QVERIFY2(saved.contains("\"default_sort\": \"SizeSmallest\""), qPrintable(saved));
    // The saved default order becomes the order shown on the File & Scan screen.
    QVERIFY(open_file_scan(fixture.window()));
    QCOMPARE(find<QComboBox>(fixture.window(), "sortPicker")->currentText(),
             QStringLiteral("Size (Smallest First)"));
}

void SettingsScreenTest::the_rows_change_unit_only_after_save() {
    QTemporaryDir tree;
    // 2048 bytes tell the units apart: 2048 / 1024 is 2.00 KB, while 2048 / 1048576 is about 0.002
    // and shows as 0.00 MB.
    QVERIFY(make_file(tree.path() + "/two-kib.bin", 2048));
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    QVERIFY(scan(fixture, tree.path()));
    const QString path = listed_path(tree.path(), "two-kib.bin");
    QCOMPARE(row_labels(fixture.window()), QStringList{"0.00 MB - " + path});

    QVERIFY(open_settings(fixture.window()));
    QVERIFY(choose(find<QComboBox>(fixture.window(), "unitPicker"), "KB"));
    QVERIFY(open_file_scan(fixture.window()));
    // The picker already stands at KB here, but the row still uses the unit in force.
    QCOMPARE(row_labels(fixture.window()), QStringList{"0.00 MB - " + path});

    // Nothing is chosen on this second visit, so the KB that gets saved is the draft left by the
    // first one.
    QVERIFY(open_settings(fixture.window()));
    QVERIFY(click(find<QPushButton>(fixture.window(), "saveSettingsButton")));
    QTRY_COMPARE(status_text(fixture.window()), QStringLiteral("Settings saved successfully!"));
    QVERIFY(open_file_scan(fixture.window()));

    QCOMPARE(row_labels(fixture.window()), QStringList{"2.00 KB - " + path});
}

void SettingsScreenTest::save_can_be_pressed_again() {
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "Settings")));
    auto* save = find<QPushButton>(fixture.window(), "saveSettingsButton");

    QVERIFY(click(save));
    QTRY_COMPARE(status_text(fixture.window()), QStringLiteral("Settings saved successfully!"));
    QVERIFY(click(save));

    // The status has to leave the earlier success text first. Without this check the wait below
    // could pass at once on the message of the first save.
    QCOMPARE(status_text(fixture.window()), QStringLiteral("Saving settings..."));
    QVERIFY(save->isEnabled());
    QTRY_COMPARE(status_text(fixture.window()), QStringLiteral("Settings saved successfully!"));
}

} // namespace vantory::ui::testing

QTEST_MAIN(vantory::ui::testing::SettingsScreenTest)
#include "settings_screen_test.moc"
