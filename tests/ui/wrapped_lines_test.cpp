/*
 * Checks how a text is cut to a limited number of lines at a fixed font and width. A table
 * supplies texts, limits and whether shortening is expected. Each result is first tested for line
 * count and width. An unshortened one must then equal the plain wrapping, while a shortened one is
 * rebuilt from its lines and compared with the original text.
 */
#include "ui/wrapped_lines.h"
#include "ui_test_support.h"

#include <QFontMetrics>
#include <QTest>

namespace vantory::ui::testing {

// A text cut to a few lines: what stays of its start and its end, and what each line holds.
class WrappedLinesTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { prefer_offscreen_platform(); }

private slots:
    void initTestCase() { configure_test_application(); }
    void keeps_the_start_and_the_end_within_the_lines_data();
    void keeps_the_start_and_the_end_within_the_lines();
};

void WrappedLinesTest::keeps_the_start_and_the_end_within_the_lines_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("most");
    QTest::addColumn<bool>("shortened");
    const QString long_path = "C:\\data\\" + QString("long-folder-name\\").repeated(400) + "x.txt";
    QTest::newRow("a short text") << QStringLiteral("Scan stopped.") << qsizetype{3} << false;
    QTest::newRow("an empty text") << QString() << qsizetype{3} << false;
    QTest::newRow("a path of thousands of characters") << long_path << qsizetype{3} << true;
    QTest::newRow("the same path on one line") << long_path << qsizetype{1} << true;
    // A limit of 0 is treated as 1, as the std::max in the test allows.
    QTest::newRow("no line asked for takes one") << long_path << qsizetype{0} << true;
    QTest::newRow("nowhere to break")
        << "/d/" + QString(5000, 'x') + ".txt" << qsizetype{3} << true;
    QTest::newRow("line breaks, exactly as many lines")
        << QStringLiteral("a\nb\nc") << qsizetype{3} << false;
    // With room for three lines, "a" and "b" stay and the last line must hold the remainder as "c
    // d".
    QTest::newRow("line breaks, one line more")
        << QStringLiteral("a\nb\nc\nd") << qsizetype{3} << true;
    // The empty line between the breaks counts as a line, so the shortened last line starts at
    // "b".
    QTest::newRow("line breaks, then a long path")
        << "a\n\nb\n" + long_path << qsizetype{3} << true;
}

void WrappedLinesTest::keeps_the_start_and_the_end_within_the_lines() {
    QFETCH(QString, text);
    QFETCH(qsizetype, most);
    QFETCH(bool, shortened);
    QFont font;
    // A size in pixels does not depend on the screen's resolution. The width follows from the
    // font: at an average of 8 pixels a character it is 320.
    font.setPixelSize(16);
    const QFontMetrics metrics(font);
    const int width = 40 * metrics.averageCharWidth();

    const QStringList lines = wrapped_lines_at_most(text, font, width, most);

    QVERIFY(!lines.isEmpty());
    QVERIFY(lines.size() <= std::max<qsizetype>(1, most));
    for (const QString& line : lines) {
        QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
    }
    if (!shortened) {
        QCOMPARE(lines, wrapped_lines(text, font, width));
        return;
    }
    // The lines before the last are the text's own start, in order; the last holds the rest,
    // its line breaks as blanks, shortened in the middle where it does not fit, so it ends as
    // the text ends.
    const QString& last = lines.back();
    QString start;
    // Stops before the last line; with a single line `start` stays empty and the rest is the whole
    // text.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        start += lines[i];
        // A line does not contain the break that ended it, so it is put back where the text has
        // one. Where the text was merely wrapped, nothing is added.
        start += text.at(start.size()) == '\n' ? QStringLiteral("\n") : QString();
    }
    QVERIFY2(text.startsWith(start), qPrintable(start));
    const QString rest = text.mid(start.size()).replace('\n', ' ');
    // U+2026 is the ellipsis. Without one, the whole rest fitted on the last line once its breaks
    // became blanks.
    if (!last.contains(QChar(0x2026))) {
        QCOMPARE(last, rest);
        return;
    }
    // Splits at the first ellipsis. Both parts must be non-empty, so a line that keeps only the
    // start or only the end fails.
    const QString before = last.section(QChar(0x2026), 0, 0);
    const QString after = last.section(QChar(0x2026), 1);
    QVERIFY2(!before.isEmpty() && rest.startsWith(before), qPrintable(last));
    QVERIFY2(!after.isEmpty() && rest.endsWith(after), qPrintable(last));
}

} // namespace vantory::ui::testing

QTEST_MAIN(vantory::ui::testing::WrappedLinesTest)
#include "wrapped_lines_test.moc"
