#include "support/file_lists.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>

namespace vantory::ui::testing {

// The window on a screen too small for any of its screens: an 800 x 600 screen at a scale
// factor of 2, 400 x 300 in the window's own pixels. The window stays within the screen and
// each screen scrolls, so that every control can still be reached by keyboard and mouse.
class SmallScreenTest : public QObject {
    Q_OBJECT

public:
    static void initMain() {
        prefer_offscreen_platform();
        qputenv("QT_SCALE_FACTOR", "2");
    }

private slots:
    void initTestCase() { configure_test_application(); }
    void every_screen_fits_and_scrolls_to_every_control_data();
    void every_screen_fits_and_scrolls_to_every_control();
};

namespace {

// Where a widget lies in the area's visible part.
QRect in_view(const QWidget* widget, const QScrollArea* area) {
    return {widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size()};
}

// Whether a user sees the widget: its whole height, and some of its width (a page wider than
// the window scrolls sideways too, and a field may be wider than the window).
bool in_sight(const QWidget* widget, const QScrollArea* area) {
    const QRect at = in_view(widget, area);
    const QRect view = area->viewport()->rect();
    return at.top() >= view.top() && at.bottom() <= view.bottom() && at.intersects(view);
}

// The visible controls Tab stops at.
QSet<QWidget*> tab_stops(const QWidget& window) {
    QSet<QWidget*> found;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->isVisible() && widget->isEnabled() &&
            (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            found.insert(widget);
        }
    }
    return found;
}

} // namespace

void SmallScreenTest::every_screen_fits_and_scrolls_to_every_control_data() {
    QTest::addColumn<Screen>("screen");
    QTest::addColumn<bool>("scanning");
    QTest::addColumn<QString>("lowest"); // the control at the bottom of the screen
    QTest::newRow("main menu") << Screen::MainMenu << false << "Exit";
    QTest::newRow("File & Scan with a list") << Screen::FileScan << false << "statusPanel";
    QTest::newRow("File & Scan while scanning") << Screen::FileScan << true << "statusPanel";
    QTest::newRow("Settings") << Screen::Settings << false << "statusPanel";
    QTest::newRow("Help") << Screen::Help << false << "statusPanel";
}

void SmallScreenTest::every_screen_fits_and_scrolls_to_every_control() {
    QFETCH(Screen, screen);
    QFETCH(bool, scanning);
    QFETCH(QString, lowest);
    QCOMPARE(qApp->primaryScreen()->devicePixelRatio(), 2.0);
    MainWindow window{[](const Message&) {}};
    App app;
    app.screen = screen;
    app.is_scanning = scanning;
    app.files = vantory::testing::listed(numbered_files(8));
    app.scan_path = "/home/someone/Documents";
    app.status = "Scan complete! 8 files, 0 dirs. Size: 0.01 MB";
    window.render(app);
    QVERIFY(show_and_wait(window));
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // As large as the user can make it, the frame the window system draws around it included.
    const QRect available = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    window.setGeometry(available.adjusted(inside.left() - frame.left(), inside.top() - frame.top(),
                                          inside.right() - frame.right(),
                                          inside.bottom() - frame.bottom()));
    QCoreApplication::processEvents();

    QVERIFY2(available.contains(window.frameGeometry()),
             qPrintable(placement_text(window.frameGeometry(), available)));
    QVERIFY2(window.minimumWidth() <= available.width() &&
                 window.minimumHeight() <= available.height(),
             qPrintable(
                 QStringLiteral("%1 x %2").arg(window.minimumWidth()).arg(window.minimumHeight())));
    auto* area = find<QScrollArea>(window, screen == Screen::MainMenu ? "mainMenuScrollArea"
                                                                      : "frameScrollArea");
    QVERIFY2(area != nullptr && area->isVisible(), "the screen does not scroll");
    // The main menu may fit, depending on the system's fonts; the other screens cannot.
    if (screen != Screen::MainMenu) {
        QVERIFY2(area->verticalScrollBar()->maximum() > 0, "the screen fits: nothing to test");
    }

    // The keyboard: every control takes the focus in turn and is then in sight.
    const QSet<QWidget*> expected = tab_stops(window);
    QVERIFY(!expected.isEmpty());
    QSet<QWidget*> reached;
    for (int press = 0; press < 2 * expected.size() + 2; ++press) {
        QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                               : &window,
                        Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        if (focused == nullptr) {
            continue;
        }
        reached.insert(focused);
        QVERIFY2(in_sight(focused, area),
                 qPrintable(focused->objectName() + " has the focus out of sight at press " +
                            QString::number(press) + " scroll " +
                            QString::number(area->verticalScrollBar()->value()) + " y " +
                            QString::number(in_view(focused, area).y()) + " view " +
                            QString::number(area->viewport()->height())));
    }
    for (QWidget* control : expected) {
        QVERIFY2(reached.contains(control), qPrintable(control->objectName() + " never reached"));
    }

    // The mouse: the scroll bar brings the lowest control into sight, whole.
    area->verticalScrollBar()->setValue(0);
    QWidget* bottom =
        lowest == "Exit" ? button(window, lowest) : find<QWidget>(window, "statusPanel");
    QVERIFY(bottom != nullptr);
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QVERIFY2(in_sight(bottom, area),
             qPrintable(QStringLiteral("%1 out of sight: at %2 + %3 in %4, page %5 max %6")
                            .arg(lowest)
                            .arg(in_view(bottom, area).y())
                            .arg(bottom->height())
                            .arg(area->viewport()->height())
                            .arg(area->widget()->height())
                            .arg(area->verticalScrollBar()->maximum())));
}

} // namespace vantory::ui::testing

QTEST_MAIN(vantory::ui::testing::SmallScreenTest)
#include "small_screen_test.moc"
