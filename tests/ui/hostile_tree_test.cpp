#include "ui_test_support.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vantory::ui::testing {

class HostileTreeTest : public QObject {
    Q_OBJECT

public:
    static void initMain() { prefer_offscreen_platform(); }

private slots:
    void initTestCase() { configure_test_application(); }
    void awkward_entries_are_counted_summed_and_deletable();
    void names_that_would_disguise_themselves_show_escaped_and_act_on_the_file();
};

namespace {

constexpr qint64 kib = 1024;

QString accessible_name_of(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
}

// A file of `size` bytes under a name given as raw bytes, which need not be text. Qt cannot name
// such a file, so QTemporaryDir would leave it behind; it is removed here.
class RawFile {
public:
    RawFile(QByteArray path, qint64 size) : path_(std::move(path)) {
        const int fd = ::open(path_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        made_ = fd >= 0 && ::ftruncate(fd, size) == 0;
        made_ = fd >= 0 && ::close(fd) == 0 && made_;
    }
    ~RawFile() { ::unlink(path_.constData()); }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    bool made() const { return made_; }

private:
    QByteArray path_;
    bool made_ = false;
};

} // namespace

// One tree with the names and kinds of entry that break careless code, scanned through the
// window: a line break in a name, bytes that are not UTF-8, a name of 255 bytes (the longest
// Linux allows), a FIFO (opening it would block the walk) and a link back to its own folder.
void HostileTreeTest::awkward_entries_are_counted_summed_and_deletable() {
    QTemporaryDir tree;
    const QByteArray root = QFile::encodeName(tree.path());
    const QString two_lines = tree.path() + "/two\nlines.txt";
    QVERIFY(make_file(two_lines, 1536 * kib));
    const RawFile not_text(root + "/not\xFF\xFEtext.bin", 1024 * kib);
    QVERIFY(not_text.made());
    const QString longest = QString(251, QLatin1Char('n')) + ".txt";
    QVERIFY(make_file(tree.path() + "/" + longest, 512 * kib));
    QVERIFY(::mkfifo((root + "/pipe").constData(), 0644) == 0);
    QVERIFY(QDir().mkdir(tree.path() + "/loop"));
    QVERIFY(::symlink(".", (root + "/loop/self").constData()) == 0);

    ShellFixture fixture;

    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    QVERIFY(scan(fixture, tree.path()));

    // Four files (the FIFO with no size) and six folders: loop, then loop/self entered again
    // and again until the walk's depth limit records self without listing it.
    QCOMPARE(find<QLabel>(fixture.window(), "foundLabel")->text(),
             QStringLiteral("Found 10 items:"));
    QCOMPARE(status_text(fixture.window()),
             QStringLiteral("Scan complete! 4 files, 6 dirs. Size: 3.00 MB"));
    QVERIFY(row_ending_with(fixture.window(), "/" + longest) != nullptr);
    QVERIFY(row_ending_with(fixture.window(), "/pipe") != nullptr);
    QVERIFY(row_ending_with(fixture.window(), QStringLiteral("/not\uFFFD\uFFFDtext.bin")));
    QVERIFY(row_ending_with(fixture.window(), "/loop/self/self/self/self/self") != nullptr);

    // The line break shows as an escape (see the test below); the file is the one deleted.
    QWidget* row = row_ending_with(fixture.window(), "/two\\nlines.txt");
    QVERIFY(row != nullptr);
    QVERIFY(click(button_in(row, "Delete")));
    QVERIFY(click(button_in(row, "Yes, Delete")));

    QTRY_COMPARE(status_text(fixture.window()),
                 "Successfully deleted: " + tree.path() + "/two\\nlines.txt");
    QVERIFY(!QFile::exists(two_lines));
    QCOMPARE(find<QLabel>(fixture.window(), "foundLabel")->text(),
             QStringLiteral("Found 9 items:"));
    QVERIFY(row_ending_with(fixture.window(), "/two\\nlines.txt") == nullptr);
}

// A line break would split a row in two, and U+202E (right-to-left override) would show
// "rtl \u202Eevil.txt" as "rtl txt.live". Wherever the window shows a path, both show as
// escapes; the files they name are still the ones opened and deleted.
void HostileTreeTest::names_that_would_disguise_themselves_show_escaped_and_act_on_the_file() {
    QTemporaryDir tree;
    const QString two_lines = tree.path() + "/two\nlines.txt";
    const QString disguised = tree.path() + QStringLiteral("/rtl \u202Eevil.txt");
    QVERIFY(make_file(two_lines, 10));
    QVERIFY(make_file(disguised, 10));
    ShellFixture fixture;
    QVERIFY(show_and_wait(fixture.window()));
    QVERIFY(click(button(fixture.window(), "File & Scan")));
    QVERIFY(scan(fixture, tree.path()));
    const QString shown_two_lines = tree.path() + "/two\\nlines.txt";
    const QString shown_disguised = tree.path() + "/rtl \\u202Eevil.txt";

    QCOMPARE(row_labels(fixture.window()),
             QStringList({"0.00 MB - " + shown_disguised, "0.00 MB - " + shown_two_lines}));
    QWidget* disguised_row = row_ending_with(fixture.window(), "/rtl \\u202Eevil.txt");
    auto* label = disguised_row->findChild<QLabel*>(QStringLiteral("rowLabel"));
    const QPoint middle = label->rect().center();
    QHelpEvent hover(QEvent::ToolTip, middle, label->mapToGlobal(middle));
    QApplication::sendEvent(label, &hover);
    QTextDocument tip;
    tip.setHtml(QToolTip::text());
    QCOMPARE(tip.toPlainText(), "0.00 MB - " + shown_disguised);
    QToolTip::hideText();
    QPushButton* delete_button = button_in(disguised_row, "Delete");
    QCOMPARE(accessible_name_of(delete_button), "Delete " + shown_disguised);

    QVERIFY(click(button_in(disguised_row, "Go to Folder")));
    QCOMPARE(status_text(fixture.window()), "Opened folder for: " + shown_disguised);
    QVERIFY(click(delete_button));
    QCOMPARE(accessible_name_of(button_in(disguised_row, "Cancel")), "Cancel " + shown_disguised);
    QVERIFY(click(button_in(disguised_row, "Yes, Delete")));
    QTRY_COMPARE(status_text(fixture.window()), "Successfully deleted: " + shown_disguised);
    QVERIFY(!QFile::exists(disguised));
    QVERIFY(QFile::exists(two_lines));

    // The state keeps the name as it is, and so does the list's order.
    QCOMPARE(fixture.shell.state().files.size(), std::size_t{1});
    QCOMPARE(fixture.shell.state().files[0].path, two_lines.toStdString());
}

} // namespace vantory::ui::testing

QTEST_MAIN(vantory::ui::testing::HostileTreeTest)
#include "hostile_tree_test.moc"
