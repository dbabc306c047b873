// Every screen as the system's fonts draw it: each control as large as its text needs and no
// larger, the three label symbols at the size of the text around them, typed text drawn in
// every field, and the window within its screen. Offscreen by default; `./dev windows` runs it
// once more under wine on an X server, with the Windows platform and wine's own fonts.

#include "ui/interface_font.h"
#include "ui_test_support.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <algorithm>

namespace vantory::ui::testing {

class DrawnScreensTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { prefer_offscreen_platform(); }

private slots:
    void initTestCase();
    void text_is_drawn_in_a_sans_serif_face();
    void every_control_takes_the_room_its_text_needs_data();
    void every_control_takes_the_room_its_text_needs();
    void typed_text_is_drawn_in_every_field_data();
    void typed_text_is_drawn_in_every_field();
    void the_window_stays_within_its_screen_when_a_screen_widens_it();

private:
    QTemporaryDir tree_;
};

namespace {

// The symbols that begin the labels of the Browse, Start and Stop buttons and stand in Help's
// second line.
bool is_label_symbol(char32_t c) {
    return c == U'\U0001F4C2' || c == U'\u25B6' || c == U'\u23F9';
}

// The text with each label symbol replaced by "M", a wide letter: what the text would take
// were its symbols drawn at the size of the letters around them.
QString with_symbols_as_letters(const QString& text) {
    QString letters;
    for (char32_t c : text.toUcs4()) {
        letters += is_label_symbol(c) ? QStringLiteral("M") : QString::fromUcs4(&c, 1);
    }
    return letters;
}

QString describe(const QWidget* widget, const QString& text) {
    return QStringLiteral("%1 \"%2\" %3x%4")
        .arg(widget->objectName(), text)
        .arg(widget->width())
        .arg(widget->height());
}

int padding_of(const QWidget* widget) {
    return widget->property("padding").toString().toInt();
}

// A control holding one line of `text`: no taller than a line of its font and its padding allow,
// and no wider than the text with its symbols drawn as letters (a control of a fixed width, such
// as a main menu button, aside); and wide enough for the text.
void check_fits_its_text(const QWidget* widget, const QString& text, bool fixed_width) {
    const QFontMetrics metrics = widget->fontMetrics();
    const int padding = padding_of(widget);
    const int slack = 12; // borders, the style's margins and rounding
    const int tallest = metrics.height() * 3 / 2 + 2 * padding + slack;
    QVERIFY2(widget->height() <= tallest,
             qPrintable(describe(widget, text) + " is taller than " + QString::number(tallest)));
    const int text_width = metrics.horizontalAdvance(with_symbols_as_letters(text));
    if (!fixed_width) {
        const int widest = text_width * 5 / 4 + 2 * padding + slack;
        QVERIFY2(widget->width() <= widest,
                 qPrintable(describe(widget, text) + " is wider than " + QString::number(widest)));
    }
    for (char32_t c : text.toUcs4()) {
        if (is_label_symbol(c)) {
            const int advance = metrics.horizontalAdvance(QString::fromUcs4(&c, 1));
            QVERIFY2(advance <= 2 * metrics.height(),
                     qPrintable(describe(widget, text) + ": its symbol takes " +
                                QString::number(advance) + " px"));
        }
    }
    QVERIFY2(widget->width() >= metrics.horizontalAdvance(text) * 9 / 10,
             qPrintable(describe(widget, text) + " is too narrow for its text"));
}

void check_screen(const QWidget& window) {
    const QScreen* screen = window.screen();
    QVERIFY2(screen->availableGeometry().contains(window.frameGeometry()),
             qPrintable(QStringLiteral("the window at %1,%2 %3x%4 leaves its screen")
                            .arg(window.frameGeometry().x())
                            .arg(window.frameGeometry().y())
                            .arg(window.frameGeometry().width())
                            .arg(window.frameGeometry().height())));
    for (const QPushButton* button : window.findChildren<QPushButton*>()) {
        if (button->isVisible()) {
            check_fits_its_text(button, shown_label(button),
                                button->minimumWidth() == button->maximumWidth());
            if (QTest::currentTestFailed()) {
                return;
            }
        }
    }
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        // One line each, the wrapping status text and the eliding row labels aside: those take
        // the width they are given.
        if (label->isVisible() && !label->wordWrap() && label->objectName() != "rowLabel" &&
            label->objectName() != "statusText" && !label->text().isEmpty()) {
            const QSize hint = label->sizeHint();
            const QFontMetrics metrics = label->fontMetrics();
            const int widest =
                metrics.horizontalAdvance(with_symbols_as_letters(label->text())) * 5 / 4 + 12;
            QVERIFY2(hint.width() <= widest && hint.height() <= metrics.height() * 3 / 2 + 12,
                     qPrintable(describe(label, label->text()) + " asks for " +
                                QString::number(hint.width()) + "x" +
                                QString::number(hint.height())));
        }
    }
    for (const QLineEdit* input : window.findChildren<QLineEdit*>()) {
        if (input->isVisible()) {
            const QFontMetrics metrics = input->fontMetrics();
            QVERIFY2(input->height() <= metrics.height() * 3 / 2 + 2 * padding_of(input) + 12,
                     qPrintable(describe(input, input->text())));
            // Each field fills its row beside at most a Browse button.
            QVERIFY2(input->width() >= input->parentWidget()->width() / 2,
                     qPrintable(describe(input, input->text()) + " in a row " +
                                QString::number(input->parentWidget()->width()) + " wide"));
        }
    }
    if (const auto* list = find<QScrollArea>(window, "resultScrollArea");
        list && list->isVisible()) {
        QCOMPARE(list->height(), 400);
    }
}

// The number of pixel columns of the field, as the screen shows it, that hold a pixel of the
// text's colour: typed text is drawn in it, the placeholder in a muted shade and the frame in
// darker ones.
int columns_in_text_colour(QLineEdit* input) {
    const QPoint at = input->mapTo(input->window(), QPoint(0, 0));
    const QImage shown =
        input->screen()
            ->grabWindow(input->window()->winId(), at.x(), at.y(), input->width(), input->height())
            .toImage();
    int columns = 0;
    for (int x = 0; x < shown.width(); ++x) {
        for (int y = 0; y < shown.height(); ++y) {
            const QColor pixel = shown.pixelColor(x, y);
            if (std::min({pixel.red(), pixel.green(), pixel.blue()}) >= 180) {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

} // namespace

void DrawnScreensTest::initTestCase() {
#ifdef Q_OS_WIN
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        QSKIP("Qt's offscreen platform knows no face of the system on Windows; ./dev windows "
              "runs these checks with Windows' own platform on an X server");
    }
#endif
    configure_test_application();
    QVERIFY(tree_.isValid());
    QVERIFY(make_file(tree_.path() + "/Videos/holiday.mp4", 3 << 20));
    QVERIFY(make_file(tree_.path() + "/Documents/notes.txt", 14 << 10));
}

void DrawnScreensTest::text_is_drawn_in_a_sans_serif_face() {
#ifdef Q_OS_WIN
    // The face the system hands out for the window's font is one of the sans-serif faces asked
    // for, never one it falls back to.
    const QString drawn = QFontInfo(QApplication::font()).family();
    QVERIFY2(sans_serif_families(QFontDatabase::families()).contains(drawn, Qt::CaseInsensitive),
             qPrintable(drawn));
    // And the symbols come from the program's own face.
    const QFontInfo symbols(QFont(QString::fromLatin1(symbol_family)));
    QCOMPARE(symbols.family(), QString::fromLatin1(symbol_family));
#else
    QSKIP("Linux draws the system's interface face, chosen by fontconfig");
#endif
}

void DrawnScreensTest::every_control_takes_the_room_its_text_needs_data() {
    QTest::addColumn<QString>("menu_button");
    QTest::addColumn<bool>("scanned");
    QTest::newRow("main menu") << QString() << false;
    QTest::newRow("File & Scan") << "File & Scan" << false;
    QTest::newRow("File & Scan with a list") << "File & Scan" << true;
    QTest::newRow("Settings") << "Settings" << false;
    QTest::newRow("Help") << "Help" << false;
}

void DrawnScreensTest::every_control_takes_the_room_its_text_needs() {
    QFETCH(QString, menu_button);
    QFETCH(bool, scanned);
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    if (!menu_button.isEmpty()) {
        QVERIFY(click(button(fixture.window(), menu_button)));
    }
    if (scanned) {
        QVERIFY(scan(fixture, QDir::toNativeSeparators(tree_.path())));
        wait_for_every_row(fixture.window());
    }
    QTest::qWait(50);
    check_screen(fixture.window());
}

void DrawnScreensTest::typed_text_is_drawn_in_every_field_data() {
    QTest::addColumn<QString>("menu_button");
    QTest::addColumn<QString>("field");
    QTest::newRow("folder to scan") << "File & Scan"
                                    << "scanPathInput";
    QTest::newRow("scan filter") << "Settings"
                                 << "filterInput";
    QTest::newRow("default folder") << "Settings"
                                    << "defaultPathInput";
}

void DrawnScreensTest::typed_text_is_drawn_in_every_field() {
    QFETCH(QString, menu_button);
    QFETCH(QString, field);
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), menu_button)));
    auto* input = find<QLineEdit>(fixture.window(), field.toLatin1().constData());
    QVERIFY(input != nullptr);

    // Empty, the field shows its placeholder in a muted shade only; no cursor is drawn.
    retype(input, QString());
    input->clearFocus();
    QTest::qWait(100);
    QCOMPARE(columns_in_text_colour(input), 0);

    const QString typed = QStringLiteral("C:\\data");
    retype(input, typed);
    QCOMPARE(input->text(), typed);
    input->clearFocus();
    QTest::qWait(100);
    const int drawn = columns_in_text_colour(input);
    const int needed = input->fontMetrics().horizontalAdvance(typed) / 2;
    QVERIFY2(drawn >= needed, qPrintable(QStringLiteral("%1 columns of %2 hold text; at least %3")
                                             .arg(drawn)
                                             .arg(input->width())
                                             .arg(needed)));
}

void DrawnScreensTest::the_window_stays_within_its_screen_when_a_screen_widens_it() {
    ShellFixture fixture;
    MainWindow& window = fixture.window();
    QVERIFY(show_and_wait(window));
    // At its smallest and against the right and bottom edges of the screen, on the main menu,
    // which needs less room than File & Scan with a list.
    const QRect available = window.screen()->availableGeometry();
    window.resize(window.minimumSize());
    QTest::qWait(50);
    const QSize frame = window.frameGeometry().size();
    window.move(available.right() - frame.width() + 1, available.bottom() - frame.height() + 1);
    QTest::qWait(50);
    const QRect before = window.frameGeometry();
    QVERIFY(click(button(window, "File & Scan")));
    QVERIFY(scan(fixture, QDir::toNativeSeparators(tree_.path())));
    wait_for_every_row(window);
    QTest::qWait(100);
    QVERIFY2(window.minimumWidth() > before.width() || window.minimumHeight() > before.height(),
             "the list screen needs no more room than the main menu: nothing to check");
    QVERIFY2(available.contains(window.frameGeometry()),
             qPrintable(placement_text(window.frameGeometry(), available)));
}

} // namespace vantory::ui::testing

QTEST_MAIN(vantory::ui::testing::DrawnScreensTest)
#include "drawn_screens_test.moc"
