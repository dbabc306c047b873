// The real program, started where the toolkit cannot open a display.

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace vantory::ui::testing {

class StartupFailureTest : public QObject {
    Q_OBJECT

private slots:
    void reports_one_error_line_and_ends_with_status_one_data();
    void reports_one_error_line_and_ends_with_status_one();
};

namespace {

// A display number no X server on this machine listens on.
QString unused_display() {
    int number = 99;
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))) {
        ++number;
    }
    return QStringLiteral(":%1").arg(number);
}

} // namespace

void StartupFailureTest::reports_one_error_line_and_ends_with_status_one_data() {
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("named");
    const QString display = unused_display();
    // The description keeps what the toolkit said before giving up: which display, which platform.
#ifndef _WIN32
    // Windows builds have no X11 platform, and so no display to miss.
    QTest::newRow("no X server on the display") << "xcb" << display << display;
#endif
    QTest::newRow("a platform Qt does not have")
        << "no-such-platform" << display << "no-such-platform";
}

void StartupFailureTest::reports_one_error_line_and_ends_with_status_one() {
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, named);
#ifdef _WIN32
    // A program without a console gets Qt's message box before Qt reports the failure, and the
    // box waits for a click: the one window this start must never show.
    QSKIP("on Windows Qt shows a message box before the program can report the failure");
#endif
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    QProcess program;
    program.setProcessEnvironment(environment);

    program.start(QStringLiteral(VANTORY_PROGRAM), {});

    QVERIFY2(program.waitForFinished(60000), qPrintable(program.errorString()));
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    // Qt's own way out is an abort, which QProcess sees as a crash.
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, qPrintable(errors));
    QCOMPARE(program.exitCode(), 1);
    static const QRegularExpression one_error_line(
        QStringLiteral("\\AError: [^\\n]*\\S[^\\n]*\\n\\z"));
    QVERIFY2(one_error_line.match(errors).hasMatch(), qPrintable(errors));
    QVERIFY2(errors.contains(named), qPrintable(errors));
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
}

} // namespace vantory::ui::testing

QTEST_GUILESS_MAIN(vantory::ui::testing::StartupFailureTest)
#include "startup_failure_test.moc"
