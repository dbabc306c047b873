#include "platform/system_path.h"
#include "support/file_lists.h"
#include "ui/result_list.h"
#include "ui_test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <utility>

namespace vantory::ui::testing {

// The list drawn from hand-built states, without update() or a scan.
class ResultListTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { prefer_offscreen_platform(); }

private slots:
    void initTestCase() { configure_test_application(); }
    void shows_at_most_200_rows_and_counts_the_rest_data();
    void shows_at_most_200_rows_and_counts_the_rest();
    void confirmation_shows_in_file_rows_with_the_pending_path_data();
    void confirmation_shows_in_file_rows_with_the_pending_path();
    void rows_are_reused_and_changed_in_place();
    void rendering_again_keeps_the_scroll_position();
    void rows_in_sight_are_drawn_at_once_and_the_rest_follow();
    void list_is_400_high_and_gives_way_in_a_short_window_data();
    void list_is_400_high_and_gives_way_in_a_short_window();
    void tooltip_shows_the_row_text_as_it_is_data();
    void tooltip_shows_the_row_text_as_it_is();
    void status_panel_shows_a_long_path_in_a_few_lines_data();
    void status_panel_shows_a_long_path_in_a_few_lines();
    void long_path_is_shortened_in_the_middle_data();
    void long_path_is_shortened_in_the_middle();
    void row_buttons_name_their_entry();
};

namespace {

App file_scan_state(const std::vector<FileInfo>& files) {
    App app;
    app.screen = Screen::FileScan;
    app.files = vantory::testing::listed(files);
    return app;
}

// A window that is only drawn from states; its messages go nowhere. The test shows it.
struct DrawnWindow {
    MainWindow window{[](const Message&) {}};
};

// A text as a reader sees it in a widget that takes it in `format`, as labels and tooltips do:
// rich text is read through its markup.
QString as_read(const QString& text, Qt::TextFormat format = Qt::AutoText) {
    const bool rich =
        format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich) {
        return text;
    }
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

QString as_read(const QLabel* label) {
    return as_read(label->text(), label->textFormat());
}

// A tooltip's lines, as a reader sees them. A row's text holds no line break of its own (the
// view shows one as an escape), so each break is where the tooltip wrapped.
QStringList tooltip_lines(const QLabel* tip) {
    return as_read(tip).replace(QChar::LineSeparator, '\n').split('\n');
}

// The entry a row of a list made of texts acts on.
EntryPath pending_entry(const std::string& text) {
    return EntryPath{text, platform::system_path_from_text(text)};
}

QString accessible_name(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

bool shows_text(const QWidget* row, const QString& text) {
    for (const QLabel* label : row->findChildren<QLabel*>()) {
        if (label->isVisible() && label->text() == text) {
            return true;
        }
    }
    return false;
}

} // namespace

void ResultListTest::shows_at_most_200_rows_and_counts_the_rest_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("closing_line");
    QTest::newRow("none") << 0 << 0 << "";
    QTest::newRow("one") << 1 << 1 << "";
    QTest::newRow("exactly 200") << 200 << 200 << "";
    QTest::newRow("201") << 201 << 200 << "... and 1 more items";
    QTest::newRow("10,000") << 10000 << 200 << "... and 9800 more items";
}

void ResultListTest::shows_at_most_200_rows_and_counts_the_rest() {
    QFETCH(int, entries);
    QFETCH(int, rows);
    QFETCH(QString, closing_line);
    DrawnWindow drawn;
    QVERIFY(show_and_wait(drawn.window));
    // Start from a longer list, so hidden rows left over from it must not show.
    drawn.window.render(file_scan_state(numbered_files(250)));

    drawn.window.render(file_scan_state(numbered_files(entries)));

    auto* found = find<QLabel>(drawn.window, "foundLabel");
    QCOMPARE(found->isVisible(), entries > 0);
    QCOMPARE(find<QWidget>(drawn.window, "resultList")->isVisible(), entries > 0);
    if (entries > 0) {
        QCOMPARE(found->text(), QStringLiteral("Found %1 items:").arg(entries));
    }
    const QList<QWidget*> shown = visible_rows(drawn.window);
    QCOMPARE(shown.size(), rows);
    if (rows > 0) {
        QCOMPARE(row_label(shown.back()),
                 QStringLiteral("0.00 MB - /data/file-%1.txt").arg(rows - 1));
    }
    auto* more = find<QLabel>(drawn.window, "moreItemsLabel");
    QCOMPARE(more->isVisible(), !closing_line.isEmpty());
    if (!closing_line.isEmpty()) {
        QCOMPARE(more->text(), closing_line);
    }
}

void ResultListTest::confirmation_shows_in_file_rows_with_the_pending_path_data() {
    QTest::addColumn<QString>("pending");
    QTest::addColumn<QList<bool>>("confirming");
    // Rows: file /d/a.txt, folder /d/sub, file /d/a.txt again, file /d/b.txt.
    QTest::newRow("a file listed twice") << "/d/a.txt" << QList<bool>{true, false, true, false};
    QTest::newRow("a folder") << "/d/sub" << QList<bool>{false, false, false, false};
    QTest::newRow("an entry not shown") << "/d/z.txt" << QList<bool>{false, false, false, false};
    QTest::newRow("a prefix of a path") << "/d/a" << QList<bool>{false, false, false, false};
}

void ResultListTest::confirmation_shows_in_file_rows_with_the_pending_path() {
    QFETCH(QString, pending);
    QFETCH(QList<bool>, confirming);
    DrawnWindow drawn;
    QVERIFY(show_and_wait(drawn.window));
    App app = file_scan_state({{"/d/a.txt", 10, false, 0},
                               {"/d/sub", 0, true, 0},
                               {"/d/a.txt", 10, false, 0},
                               {"/d/b.txt", 10, false, 0}});
    app.pending_delete = pending_entry(pending.toStdString());

    drawn.window.render(app);

    const QList<QWidget*> rows = visible_rows(drawn.window);
    QCOMPARE(rows.size(), 4);
    for (int i = 0; i < rows.size(); ++i) {
        const bool is_folder = i == 1;
        const QStringList expected = confirming[i] ? QStringList{"Yes, Delete", "Cancel"}
                                     : is_folder   ? QStringList{}
                                                   : QStringList{"Go to Folder", "Delete"};
        QCOMPARE(visible_buttons(rows[i]), expected);
        QCOMPARE(shows_text(rows[i], "Are you sure?"), confirming[i]);
    }

    // Clearing the request brings the plain buttons back in every row.
    app.pending_delete.reset();
    drawn.window.render(app);
    QCOMPARE(visible_buttons(rows[0]), QStringList({"Go to Folder", "Delete"}));
    QCOMPARE(visible_buttons(rows[2]), QStringList({"Go to Folder", "Delete"}));
}

void ResultListTest::rows_are_reused_and_changed_in_place() {
    DrawnWindow drawn;
    QVERIFY(show_and_wait(drawn.window));
    drawn.window.render(file_scan_state(numbered_files(3)));
    const QList<QWidget*> before = visible_rows(drawn.window);

    drawn.window.render(file_scan_state({{"/other/x", 0, true, 0}, {"/other/y.bin", 0, false, 0}}));

    const QList<QWidget*> after = visible_rows(drawn.window);
    QCOMPARE(after.size(), 2);
    QCOMPARE(after[0], before[0]);
    QCOMPARE(after[1], before[1]);
    QCOMPARE(row_label(after[0]), QStringLiteral("[DIR] /other/x"));
    QCOMPARE(visible_buttons(after[0]), QStringList());
    QCOMPARE(row_label(after[1]), QStringLiteral("0.00 MB - /other/y.bin"));
    // A shortened path can be read whole by hovering, also in a reused row.
    QLabel* tip = hover_tooltip(after[1]->findChild<QLabel*>(QStringLiteral("rowLabel")));
    QVERIFY(tip != nullptr);
    QCOMPARE(as_read(tip), QStringLiteral("0.00 MB - /other/y.bin"));
    QToolTip::hideText();
    QVERIFY(!before[2]->isVisible());
}

void ResultListTest::rendering_again_keeps_the_scroll_position() {
    DrawnWindow drawn;
    QVERIFY(show_and_wait(drawn.window));
    App app = file_scan_state(numbered_files(300));
    drawn.window.render(app);
    QTRY_VERIFY(!find<ResultList>(drawn.window, "resultList")->drawing_rows());
    QCoreApplication::processEvents();
    QScrollBar* bar = find<QScrollArea>(drawn.window, "resultScrollArea")->verticalScrollBar();
    QVERIFY(bar->maximum() > 1000);
    bar->setValue(1000);

    app.status = "something else";
    app.pending_delete = pending_entry("/data/file-30.txt");
    drawn.window.render(app);
    QCoreApplication::processEvents();

    QCOMPARE(bar->value(), 1000);
}

// The texts of the rows in sight, top to bottom, each beside its place in the list, as they are
// now: no timer runs meanwhile, only the layout of the rows shown.
QList<std::pair<int, QString>> rows_in_sight(const MainWindow& window) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    auto* area = find<QScrollArea>(window, "resultScrollArea");
    QList<std::pair<int, QString>> shown;
    const QList<QWidget*> rows = window.findChildren<QWidget*>(QStringLiteral("resultRow"));
    for (int place = 0; place < rows.size(); ++place) {
        const QWidget* row = rows[place];
        const int top = row->mapTo(area->viewport(), QPoint(0, 0)).y();
        if (row->isVisible() && top + row->height() > 0 && top < area->viewport()->height()) {
            shown.append({place, row_label(row)});
        }
    }
    return shown;
}

// A long list shows the rows in sight in the event that brings it, and the others over the
// following frames, unasked. A list changed in place while scrolled down (an entry deleted)
// shows the rows in sight at once too.
void ResultListTest::rows_in_sight_are_drawn_at_once_and_the_rest_follow() {
    DrawnWindow drawn;
    QVERIFY(show_and_wait(drawn.window));
    auto* list = find<ResultList>(drawn.window, "resultList");
    App app = file_scan_state(numbered_files(300));
    drawn.window.render(app);

    const auto expect_in_sight = [&](int first_entry) {
        const QList<std::pair<int, QString>> shown = rows_in_sight(drawn.window);
        QVERIFY(shown.size() >= 5);
        for (const auto& [place, text] : shown) {
            QCOMPARE(text, QStringLiteral("0.00 MB - /data/file-%1.txt").arg(first_entry + place));
        }
    };
    expect_in_sight(0);
    QVERIFY(list->drawing_rows());
    QTRY_VERIFY(!list->drawing_rows());
    QCOMPARE(visible_rows(drawn.window).size(), 200);

    QScrollBar* bar = find<QScrollArea>(drawn.window, "resultScrollArea")->verticalScrollBar();
    bar->setValue(bar->maximum());
    app.files.erase(0);
    drawn.window.render(app);
    expect_in_sight(1);
    QCOMPARE(bar->value(), bar->maximum());
    QTRY_VERIFY(!list->drawing_rows());
    QCOMPARE(row_labels(drawn.window).front(), QStringLiteral("0.00 MB - /data/file-1.txt"));
}

void ResultListTest::list_is_400_high_and_gives_way_in_a_short_window_data() {
    QTest::addColumn<int>("window_height");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("full_height");
    QTest::newRow("1024 x 768") << 768 << "Scan complete!" << true;
    QTest::newRow("a short window") << 560 << "Scan complete!" << false;
    QTest::newRow("a status over several lines")
        << 768 << QString("Opened folder for: /data/file-299.txt ").repeated(12) << false;
}

void ResultListTest::list_is_400_high_and_gives_way_in_a_short_window() {
    QFETCH(int, window_height);
    QFETCH(QString, status);
    QFETCH(bool, full_height);
    DrawnWindow drawn;
    QVERIFY(show_and_wait(drawn.window));
    drawn.window.resize(1024, window_height);
    App app = file_scan_state(numbered_files(300));
    app.status = status.toStdString();
    drawn.window.render(app);
    auto* area = find<QScrollArea>(drawn.window, "resultScrollArea");
    auto* panel = find<QWidget>(drawn.window, "resultList");
    auto* status_panel = find<QWidget>(drawn.window, "statusPanel");

    QTRY_COMPARE(drawn.window.height(), window_height);
    QTRY_COMPARE(area->height() == 400, full_height);
    QVERIFY(area->height() <= 400);
    wait_for_every_row(drawn.window);
    // The area lies whole inside its panel, 5 from its edges, and the panel above the status
    // panel, so the scroll bar reaches the last row.
    QCOMPARE(panel->height(), area->height() + 10);
    const int panel_bottom = panel->mapTo(&drawn.window, QPoint(0, panel->height())).y();
    QVERIFY(panel_bottom <= status_panel->mapTo(&drawn.window, QPoint(0, 0)).y());
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    QWidget* last = visible_rows(drawn.window).back();
    const QPoint last_bottom = last->mapTo(area->viewport(), QPoint(0, last->height()));
    QVERIFY(area->viewport()->rect().contains(last_bottom - QPoint(0, 1)));
}

void ResultListTest::tooltip_shows_the_row_text_as_it_is_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("markup") << "/d/<b>bold.txt";
    QTest::newRow("an entity") << "/d/a &amp; b.txt";
    QTest::newRow("a line break tag") << "/d/<br>x";
    QTest::newRow("spaces in a row") << "/d/two  spaces.txt";
    QTest::newRow("wider than the list")
        << "/data/" + QString("long-folder-name/").repeated(5) + "final-report.txt";
    QTest::newRow("wider than the screen")
        << "/data/" + QString("very-long-folder-name/").repeated(12) + "final-report.txt";
    QTest::newRow("wider than the screen, with nowhere to break")
        << "/data/" + QString(220, QLatin1Char('x')) + ".txt";
    QTest::newRow("wider than the screen, with words")
        << "/data/" + QString("a folder name with spaces ").repeated(10) + "report.txt";
}

void ResultListTest::tooltip_shows_the_row_text_as_it_is() {
    QFETCH(QString, path);
    DrawnWindow drawn;
    QVERIFY(show_and_wait(drawn.window));
    drawn.window.render(file_scan_state({{path.toStdString(), 1024, false, 0}}));
    auto* label = visible_rows(drawn.window).front()->findChild<QLabel*>("rowLabel");

    QLabel* tip = hover_tooltip(label);

    QVERIFY(tip != nullptr);
    const QString row_text = "0.00 MB - " + path;
    // On one line where the screen has room for it, else in lines that each fit the screen.
    const QStringList lines = tooltip_lines(tip);
    QCOMPARE(lines.join(QString()), row_text);
    const int text_width = tip->fontMetrics().horizontalAdvance(row_text);
    const int screen_width = tip->screen()->availableGeometry().width();
    if (text_width < screen_width - 20) {
        QCOMPARE(lines.size(), 1);
        QVERIFY(tip->width() >= text_width);
        QVERIFY(tip->height() < 2 * tip->fontMetrics().lineSpacing());
    } else {
        QVERIFY(lines.size() > 1);
        for (const QString& line : lines) {
            QVERIFY2(tip->fontMetrics().horizontalAdvance(line) <= screen_width, qPrintable(line));
        }
        QVERIFY(tip->width() <= screen_width);
    }
    QToolTip::hideText();
}

void ResultListTest::status_panel_shows_a_long_path_in_a_few_lines_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("shortened");
    // Made in the test, one and a half times the label's width in the label's own font.
    QTest::newRow("a path that fits in the lines") << QString() << false;
    QTest::newRow("a path of thousands of characters")
        << "Opened folder for: /data/" + QString("long-folder-name/").repeated(300) + "x.txt"
        << true;
    QTest::newRow("a path with nowhere to break")
        << "Opened folder for: /data/" + QString(3000, QLatin1Char('x')) + ".txt" << true;
    QTest::newRow("an error of many short lines") << "Scan error: a\nb\nc\nd\ne\nf" << true;
}

void ResultListTest::status_panel_shows_a_long_path_in_a_few_lines() {
    QFETCH(QString, status);
    QFETCH(bool, shortened);
    DrawnWindow drawn;
    QVERIFY(show_and_wait(drawn.window));
    App app = file_scan_state(numbered_files(300));
    app.status = status.toStdString();
    drawn.window.render(app);
    auto* text = find<QLabel>(drawn.window, "statusText");
    auto* panel = find<QWidget>(drawn.window, "statusPanel");
    const int line = text->fontMetrics().lineSpacing();
    if (status.isEmpty()) {
        status = "Opened folder for: /data/";
        while (text->fontMetrics().horizontalAdvance(status) <
               3 * text->contentsRect().width() / 2) {
            status += "long-folder-name/";
        }
        status += "x.txt";
        app.status = status.toStdString();
        drawn.window.render(app);
    }

    if (!shortened) {
        // However the lines are broken, they need at least this many of the label's width.
        const int one_line = text->fontMetrics().horizontalAdvance(status);
        const int least_lines =
            (one_line + text->contentsRect().width() - 1) / text->contentsRect().width();
        QVERIFY(least_lines >= 2);
        QTRY_VERIFY(text->contentsRect().height() >= least_lines * line);
    }
    // Three lines at most, whatever the length.
    QTRY_VERIFY(text->contentsRect().height() >= 2 * line);
    QVERIFY2(text->contentsRect().height() < 4 * line,
             qPrintable(QString::number(text->contentsRect().height())));
    // The label lies whole inside its panel, and the panel inside the window.
    QVERIFY(panel->rect().contains(text->geometry()));
    const QRect panel_in_window(panel->mapTo(&drawn.window, QPoint(0, 0)), panel->size());
    QVERIFY(drawn.window.rect().contains(panel_in_window));
    QCOMPARE(text->text(), status);

    // A shortened status shows whole on hovering; one shown whole needs no tooltip. A tooltip
    // hidden earlier lingers a moment before it goes.
    QTRY_VERIFY(!QToolTip::isVisible());
    QLabel* tip = hover_tooltip(text);
    QCOMPARE(tip != nullptr, shortened);
    if (tip != nullptr) {
        QCOMPARE(tooltip_lines(tip).join(QString()), QString(status).remove('\n'));
    }
    QToolTip::hideText();
}

void ResultListTest::long_path_is_shortened_in_the_middle_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("shortened");
    QTest::newRow("a short path") << "/data/report.txt" << false;
    QTest::newRow("a long path") << "/data/" + QString("very-long-folder-name/").repeated(12) +
                                        "final-report.txt"
                                 << true;
}

void ResultListTest::long_path_is_shortened_in_the_middle() {
    QFETCH(QString, path);
    QFETCH(bool, shortened);
    DrawnWindow drawn;
    QVERIFY(show_and_wait(drawn.window));
    drawn.window.render(file_scan_state({{path.toStdString(), 1024, false, 0}}));
    QWidget* row = visible_rows(drawn.window).front();
    auto* label = row->findChild<QLabel*>("rowLabel");
    const QString row_text = "0.00 MB - " + path;
    const QString expected =
        label->fontMetrics().elidedText(row_text, Qt::ElideMiddle, label->contentsRect().width());
    QCOMPARE(expected != row_text, shortened);
    if (shortened) {
        QVERIFY(expected.startsWith("0.00 MB - /data/"));
        QVERIFY(expected.endsWith("/final-report.txt"));
    }

    // The row draws exactly what a label holding the shortened text draws.
    QLabel reference(expected, row);
    reference.setTextFormat(Qt::PlainText);
    reference.setFont(label->font());
    reference.setGeometry(label->geometry());
    reference.show();
    QCOMPARE(label->grab().toImage(), reference.grab().toImage());
    // The whole text is kept, and shown on hovering.
    QCOMPARE(label->text(), row_text);
    QLabel* tip = hover_tooltip(label);
    QVERIFY(tip != nullptr);
    QCOMPARE(tooltip_lines(tip).join(QString()), row_text);
    QToolTip::hideText();
}

void ResultListTest::row_buttons_name_their_entry() {
    DrawnWindow drawn;
    QVERIFY(show_and_wait(drawn.window));
    App app = file_scan_state({{"/data/a.txt", 10, false, 0}, {"/data/b.txt", 10, false, 0}});
    app.pending_delete = pending_entry("/data/b.txt");
    drawn.window.render(app);
    QList<QWidget*> rows = visible_rows(drawn.window);
    QCOMPARE(accessible_name(button_in(rows[0], "Go to Folder")),
             QStringLiteral("Go to Folder /data/a.txt"));
    QCOMPARE(accessible_name(button_in(rows[0], "Delete")), QStringLiteral("Delete /data/a.txt"));
    QCOMPARE(accessible_name(button_in(rows[1], "Yes, Delete")),
             QStringLiteral("Yes, Delete /data/b.txt"));
    QCOMPARE(accessible_name(button_in(rows[1], "Cancel")), QStringLiteral("Cancel /data/b.txt"));

    // A row handed another entry names that one.
    app.files = vantory::testing::listed({{"/data/c.txt", 10, false, 0}});
    app.pending_delete.reset();
    drawn.window.render(app);
    QCOMPARE(accessible_name(button_in(rows[0], "Delete")), QStringLiteral("Delete /data/c.txt"));
}

} // namespace vantory::ui::testing

QTEST_MAIN(vantory::ui::testing::ResultListTest)
#include "result_list_test.moc"
