/*
 * Checks the geometry of the main window at three levels: the opening rectangle as a pure
 * calculation, the real window on its screen, and the layout under pressure. The layout tests
 * build a MainWindow with a message handler that does nothing, fill an App by hand and pass it to
 * render(), so no shell or scan takes part. One squeezes the window to its minimum and compares
 * the visible controls pair by pair; the other makes content ask for far more room than a screen
 * has. The helpers in the unnamed namespace pick the controls, place them in window coordinates
 * and name them in failure messages.
 */
#include "support/file_lists.h"
#include "ui/window_placement.h"
#include "ui_test_support.h"

#include <QAbstractScrollArea>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

namespace vantory::ui::testing {

// The window's size on screens of every size: where it opens, and how small it may be made.
class WindowSizeTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { prefer_offscreen_platform(); }

private slots:
    void initTestCase() { configure_test_application(); }
    void opens_at_1024_by_768_or_the_largest_size_that_fits_centred_data();
    void opens_at_1024_by_768_or_the_largest_size_that_fits_centred();
    void opens_on_its_screen_within_the_available_area();
    void at_its_smallest_no_screen_has_controls_overlapping_or_cut_data();
    void at_its_smallest_no_screen_has_controls_overlapping_or_cut();
    void stays_within_its_screen_whatever_the_layout_asks_for_data();
    void stays_within_its_screen_whatever_the_layout_asks_for();
};

namespace {

// Where a widget lies in the window.
QRect in_window(const QWidget* widget, const QWidget& window) {
    // Window coordinates make widgets with different parents comparable with each other and with
    // window.rect().
    return {widget->mapTo(&window, QPoint(0, 0)), widget->size()};
}

// The visible widgets a user reads or presses: texts, buttons, inputs, pick lists, the list.
QList<QWidget*> controls(const QWidget& window) {
    QList<QWidget*> found;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // Plain containers are left out, since they enclose other widgets by design.
        const bool control = qobject_cast<QLabel*>(widget) != nullptr ||
                             qobject_cast<QAbstractButton*>(widget) != nullptr ||
                             qobject_cast<QLineEdit*>(widget) != nullptr ||
                             qobject_cast<QComboBox*>(widget) != nullptr ||
                             qobject_cast<QAbstractScrollArea*>(widget) != nullptr;
        if (control && widget->isVisible()) {
            found.append(widget);
        }
    }
    return found;
}

// A control as a failure names it.
QString name(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        // The first 40 characters are enough to recognise a label and keep a failure message short
        // when the text is long.
        return QStringLiteral("label \"%1\"").arg(label->text().left(40));
    }
    if (const auto* pressable = qobject_cast<const QAbstractButton*>(control)) {
        return QStringLiteral("button \"%1\"").arg(pressable->text());
    }
    return control->objectName();
}

// The rows of the list are cut by the list's own scroll area, as they should be; everything
// else must lie whole in the window.
bool inside_the_list(const QWidget* widget) {
    // The walk starts at the parent, so the scroll area itself does not count as inside and is
    // checked like any other control.
    for (const QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (up->objectName() == QStringLiteral("resultScrollArea")) {
            return true;
        }
    }
    return false;
}

} // namespace

void WindowSizeTest::opens_at_1024_by_768_or_the_largest_size_that_fits_centred_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("opened");
    // The leftover space is halved: (1920 - 1024) / 2 = 448 and (1040 - 768) / 2 = 136. In the
    // next row the area's own origin is added: 1920 + 128 = 2048 and 40 + 108 = 148.
    QTest::newRow("a large screen") << QRect(0, 0, 1920, 1040) << QRect(448, 136, 1024, 768);
    QTest::newRow("a screen to the right of another, with a panel on top")
        << QRect(1920, 40, 1280, 984) << QRect(2048, 148, 1024, 768);
    QTest::newRow("exactly the size") << QRect(0, 0, 1024, 768) << QRect(0, 0, 1024, 768);
    // 1280 x 1024 at a scale factor of 2, less a task bar.
    QTest::newRow("too short") << QRect(0, 0, 640, 492) << QRect(0, 0, 640, 492);
    // Width and height are limited separately: the width shrinks to 800 and starts at 0, while the
    // height stays 768 and is centred at (1000 - 768) / 2 = 116.
    QTest::newRow("too narrow") << QRect(0, 0, 800, 1000) << QRect(0, 116, 800, 768);
}

void WindowSizeTest::opens_at_1024_by_768_or_the_largest_size_that_fits_centred() {
    QFETCH(QRect, available);
    QFETCH(QRect, opened);
    QCOMPARE(opening_geometry(available), opened);
}

void WindowSizeTest::opens_on_its_screen_within_the_available_area() {
    MainWindow window{[](const Message&) {}};
    const QRect available = window.screen()->availableGeometry();

    QVERIFY(show_and_wait(window));

    QVERIFY(available.contains(window.frameGeometry()));
    // Two pixels of tolerance, as centres are whole numbers and halving an odd leftover rounds.
    QVERIFY(qAbs(window.frameGeometry().center().x() - available.center().x()) <= 2);
    // size() leaves out the window frame, whereas frameGeometry() above includes it.
    QVERIFY(window.size().width() <= 1024 && window.size().height() <= 768);
}

void WindowSizeTest::at_its_smallest_no_screen_has_controls_overlapping_or_cut_data() {
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<bool>("scanning");
    QTest::newRow("main menu") << Screen::MainMenu << false;
    QTest::newRow("File & Scan with a list") << Screen::FileScan << false;
    QTest::newRow("File & Scan while scanning") << Screen::FileScan << true;
    QTest::newRow("Settings") << Screen::Settings << false;
    QTest::newRow("Help") << Screen::Help << false;
}

void WindowSizeTest::at_its_smallest_no_screen_has_controls_overlapping_or_cut() {
    QFETCH(Screen, screen);
    QFETCH(bool, scanning);
    MainWindow window{[](const Message&) {}};
    QVERIFY(show_and_wait(window));
    App app;
    app.screen = screen;
    app.is_scanning = scanning;
    app.files = vantory::testing::listed(numbered_files(300));
    app.scan_path = "/home/someone/Documents";
    // Matches the list: 300 files of 1024 bytes are 307,200 bytes, or 0.29 MB.
    app.status = "Scan complete! 300 files, 0 dirs. Size: 0.29 MB";

    // Qt does not let a window go below its minimum size, so asking for 1 x 1 brings it down to
    // that minimum. Rendering may change the minimum afterwards, which is why the comparison below
    // is retried until the two agree.
    window.resize(1, 1);
    window.render(app);
    QCoreApplication::processEvents();

    QTRY_COMPARE(window.size(), window.minimumSize());
    // Guards the checks that follow against a layout that reports next to no minimum at all.
    QVERIFY(window.width() > 200 && window.height() > 200);
    const QList<QWidget*> shown = controls(window);
    QVERIFY(!shown.isEmpty());
    for (const QWidget* control : shown) {
        if (inside_the_list(control)) {
            continue;
        }
        const QRect at = in_window(control, window);
        QVERIFY2(window.rect().contains(at), qPrintable(name(control) + " cut"));
        // Nothing is squeezed below the height it needs to show itself at its width.
        const int needed = control->hasHeightForWidth() ? control->heightForWidth(control->width())
                                                        : control->minimumSizeHint().height();
        QVERIFY2(control->height() >= needed, qPrintable(name(control) + " squeezed"));
        for (const QWidget* other : shown) {
            // A widget always overlaps its own ancestors, and rows scrolled out of sight have
            // positions beyond the list's edge, so neither kind of pair says anything about the
            // layout.
            if (other == control || inside_the_list(other) || control->isAncestorOf(other) ||
                other->isAncestorOf(control)) {
                continue;
            }
            QVERIFY2(!at.intersects(in_window(other, window)),
                     qPrintable(name(control) + " overlaps " + name(other)));
        }
    }
    if (screen == Screen::FileScan && !scanning) {
        // The list still shows enough rows to work in.
        auto* area = find<QAbstractScrollArea>(window, "resultScrollArea");
        // The 300 files above ensure there is a first row. With rows 30 pixels high, the viewport
        // would have to be at least 150 pixels high.
        const int row_height = visible_rows(window).front()->height();
        QVERIFY2(area->viewport()->height() >= 5 * row_height,
                 qPrintable(QString::number(area->viewport()->height())));
    }
}

void WindowSizeTest::stays_within_its_screen_whatever_the_layout_asks_for_data() {
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QSize>("least_for_a_button"); // a size set on the back button
    QTest::addColumn<QString>("browse_label");     // measured by the button's own font
    // The repeated name is 17 characters long, so the status runs to more than 34,000 characters.
    const QString long_path =
        "Opened folder for: C:\\data\\" + QString("long-folder-name\\").repeated(2000) + "x.txt";
    const QString ready = "Welcome! Ready to scan: /home/someone";
    // An invalid QSize() and an empty label mean that the test leaves that button as it is, so a
    // row strains the layout in one way at a time.
    QTest::newRow("File & Scan, a status of thousands of characters")
        << Screen::FileScan << long_path << QSize() << QString();
    QTest::newRow("Settings, a status of thousands of characters")
        << Screen::Settings << long_path << QSize() << QString();
    QTest::newRow("Help, a status of thousands of characters")
        << Screen::Help << long_path << QSize() << QString();
    QTest::newRow("File & Scan, a button millions of pixels wide")
        << Screen::FileScan << ready << QSize(12'518'025, 10) << QString();
    QTest::newRow("Settings, a button millions of pixels tall")
        << Screen::Settings << ready << QSize(10, 12'518'025) << QString();
    // The width comes from the text here, not from a set minimum: at 10 pixels a letter, 300,000
    // letters measure 3 million pixels.
    QTest::newRow("File & Scan, a label that measures millions of pixels")
        << Screen::FileScan << ready << QSize() << QString(300'000, QLatin1Char('W'));
}

void WindowSizeTest::stays_within_its_screen_whatever_the_layout_asks_for() {
    QFETCH(Screen, screen);
    QFETCH(QString, status);
    QFETCH(QSize, least_for_a_button);
    QFETCH(QString, browse_label);
    MainWindow window{[](const Message&) {}};
    QVERIFY(show_and_wait(window));
    const QSize available = window.screen()->availableGeometry().size();
    if (least_for_a_button.isValid()) {
        // Set before render(), so the layout already has the oversized demand when the window's
        // minimum is read.
        find<QPushButton>(window, "backButton")->setMinimumSize(least_for_a_button);
    }
    auto* browse = find<QPushButton>(window, "browseScanPathButton");
    if (!browse_label.isEmpty()) {
        browse->setText(browse_label);
    }
    App app;
    app.screen = screen;
    app.files = vantory::testing::listed(numbered_files(300));
    app.status = status.toStdString();

    window.render(app);
    QCoreApplication::processEvents();

    const QSize least = window.minimumSize();
    // The minimum is checked first because a window cannot be made smaller than it: a minimum
    // wider than the screen would force the window off its edge.
    QVERIFY2(least.width() <= available.width() && least.height() <= available.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
    // Retried, since the window may take its new size only after further events.
    QTRY_VERIFY(window.width() <= available.width() && window.height() <= available.height());
    QVERIFY(least.width() > 200 && least.height() > 200);
    if (!browse_label.isEmpty()) {
        // The control that measures wider than the screen is cut to the window, by the layout.
        const QRect at(browse->mapTo(&window, QPoint(0, 0)), browse->size());
        // right() is the last column inside the rectangle, left + width - 1, so in a window 1024
        // wide it may be 1023 at most.
        QVERIFY2(at.right() < window.width(), qPrintable(QString::number(at.right())));
    }
}

} // namespace vantory::ui::testing

QTEST_MAIN(vantory::ui::testing::WindowSizeTest)
#include "window_size_test.moc"
