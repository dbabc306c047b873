#include "support/file_lists.h"
#include "ui_test_support.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLineEdit>
#include <QTest>

namespace vantory::ui::testing {

// What a screen reader is told of each control, through Qt's accessibility layer (which feeds
// AT-SPI on Linux and UI Automation on Windows).
class AccessibilityTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { prefer_offscreen_platform(); }

private slots:
    void initTestCase() { configure_test_application(); }
    void every_control_is_named_as_a_sighted_user_reads_it_data();
    void every_control_is_named_as_a_sighted_user_reads_it();
    void a_field_is_labelled_by_the_text_above_it();
};

namespace {

QAccessibleInterface* accessible(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

// The visible controls a user can act on: buttons, text fields and pick lists.
QList<QWidget*> controls(const QWidget& window) {
    QList<QWidget*> found;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        const bool control = qobject_cast<QAbstractButton*>(widget) != nullptr ||
                             qobject_cast<QLineEdit*>(widget) != nullptr ||
                             qobject_cast<QComboBox*>(widget) != nullptr;
        if (control && widget->isVisible()) {
            found.append(widget);
        }
    }
    return found;
}

// The row a control belongs to, if any.
const QWidget* row_of(const QWidget* control, const QList<QWidget*>& rows) {
    for (const QWidget* row : rows) {
        if (row->isAncestorOf(control)) {
            return row;
        }
    }
    return nullptr;
}

// What a screen reader announces a control by. A pick list's own name is its chosen option on
// Linux, where Qt leaves its label to the Label relation, which screen readers read out there;
// elsewhere its accessible name.
QString announced_name(QWidget* control) {
    QAccessibleInterface* interface = accessible(control);
#ifndef Q_OS_WIN
    if (qobject_cast<QComboBox*>(control) != nullptr) {
        const auto labels = interface->relations(QAccessible::Label);
        if (labels.isEmpty()) {
            return {};
        }
        QString label = labels.front().first->text(QAccessible::Name);
        return label.endsWith(':') ? label.chopped(1) : label;
    }
#endif
    return interface->text(QAccessible::Name);
}

// Symbols such as "▶" or "📂" that a screen reader would read aloud as words of their own.
bool holds_a_symbol(const QString& text) {
    for (const QChar c : text) {
        if (c.isSurrogate() || c.category() == QChar::Symbol_Other) {
            return true;
        }
    }
    return false;
}

} // namespace

void AccessibilityTest::every_control_is_named_as_a_sighted_user_reads_it_data() {
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<bool>("scanning");
    QTest::addColumn<QStringList>("expected"); // "objectName=name" of the controls named apart
    QTest::newRow("main menu") << Screen::MainMenu << false << QStringList();
    QTest::newRow("File & Scan with a list")
        << Screen::FileScan << false
        << QStringList{"scanPathInput=Select directory to scan", "browseScanPathButton=Browse",
                       "startScanButton=Start Scan", "sortPicker=Sort By",
                       "backButton=Back to Main Menu"};
    QTest::newRow("File & Scan while scanning")
        << Screen::FileScan << true << QStringList{"stopScanButton=Stop Scan"};
    QTest::newRow("Settings") << Screen::Settings << false
                              << QStringList{"filterInput=Scan Filter",
                                             "defaultPathInput=Default Path",
                                             "browseDefaultPathButton=Browse",
                                             "unitPicker=Display Unit",
                                             "defaultSortPicker=Default Sort Order",
                                             "saveSettingsButton=Save Settings"};
    QTest::newRow("Help") << Screen::Help << false << QStringList{"backButton=Back to Main Menu"};
}

void AccessibilityTest::every_control_is_named_as_a_sighted_user_reads_it() {
    QFETCH(Screen, screen);
    QFETCH(bool, scanning);
    QFETCH(QStringList, expected);
    MainWindow window{[](const Message&) {}};
    App app;
    app.screen = screen;
    app.is_scanning = scanning;
    app.files = vantory::testing::listed(numbered_files(3));
    app.pending_delete =
        EntryPath{"/data/file-1.txt", platform::system_path_from_text("/data/file-1.txt")};
    window.render(app);
    QVERIFY(show_and_wait(window));

    const QList<QWidget*> rows = visible_rows(window);
    QStringList unnamed;
    for (QWidget* control : controls(window)) {
        const QString name = announced_name(control);
        const QString id = control->objectName().isEmpty() ? name : control->objectName();
        if (name.isEmpty()) {
            unnamed.append(id);
            continue;
        }
        QVERIFY2(!holds_a_symbol(name), qPrintable(id + " is named \"" + name + "\""));
        if (const QWidget* row = row_of(control, rows)) {
            // A row's buttons carry its whole path: "Delete /data/file-0.txt".
            const auto* pressable = qobject_cast<QAbstractButton*>(control);
            QVERIFY(pressable != nullptr);
            QCOMPARE(name, shown_label(pressable) + " " + row_label(row).section(" - ", 1));
        } else if (const auto* pressable = qobject_cast<QAbstractButton*>(control);
                   pressable != nullptr && !holds_a_symbol(shown_label(pressable))) {
            QCOMPARE(name, shown_label(pressable)); // a plain label is its own name
        }
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable("unnamed: " + unnamed.join(", ")));
    for (const QString& pair : expected) {
        const QString object = pair.section('=', 0, 0);
        auto* control = window.findChild<QWidget*>(object);
        QVERIFY2(control != nullptr && control->isVisible(), qPrintable(object));
        QCOMPARE(announced_name(control), pair.section('=', 1));
    }
    if (screen == Screen::FileScan) {
        QVERIFY(!rows.isEmpty());
        // The texts on the screen stay as they were.
        const char* shown = scanning ? "stopScanButton" : "startScanButton";
        QCOMPARE(find<QPushButton>(window, shown)->text(),
                 scanning ? QStringLiteral("⏹ Stop Scan") : QStringLiteral("▶ Start Scan"));
        QCOMPARE(find<QPushButton>(window, "browseScanPathButton")->text(),
                 QStringLiteral("📂 Browse"));
    }
}

// A screen reader finds the label through the field as well: the label is related to the field.
void AccessibilityTest::a_field_is_labelled_by_the_text_above_it() {
    MainWindow window{[](const Message&) {}};
    const struct {
        Screen screen;
        const char* field;
        QString label;
    } fields[] = {
        {Screen::FileScan, "scanPathInput", "Select directory to scan:"},
        {Screen::FileScan, "sortPicker", "Sort By:"},
        {Screen::Settings, "filterInput", "Scan Filter:"},
        {Screen::Settings, "defaultPathInput", "Default Path:"},
        {Screen::Settings, "unitPicker", "Display Unit:"},
        {Screen::Settings, "defaultSortPicker", "Default Sort Order:"},
    };
    for (const auto& f : fields) {
        App app;
        app.screen = f.screen;
        window.render(app);
        QAccessibleInterface* field = accessible(find<QWidget>(window, f.field));
        const auto labels = field->relations(QAccessible::Label);
        QVERIFY2(labels.size() == 1, f.field);
        QCOMPARE(labels.front().first->text(QAccessible::Name), f.label);
    }
}

} // namespace vantory::ui::testing

QTEST_MAIN(vantory::ui::testing::AccessibilityTest)
#include "accessibility_test.moc"
