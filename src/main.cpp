#include "ui/app_shell.h"
#include "ui/application_setup.h"
#include "ui/desktop_default_handler.h"
#include "ui/main_window.h"
#include "ui/startup_failure.h"

#include <QApplication>
#include <optional>

int main(int, char* argv[]) {
    // The program takes no arguments and offers none of Qt's options: only its name reaches Qt.
    int qt_argc = 1;
    char* qt_argv[] = {argv[0], nullptr};

    std::optional<QApplication> app;
    {
        const vantory::ui::StartupFailureReport report;
        app.emplace(qt_argc, qt_argv);
    }
    vantory::ui::configure_application(*app);

    vantory::ui::DesktopDefaultHandler default_handler;
    vantory::ui::AppShell shell(default_handler);
    QObject::connect(&shell, &vantory::ui::AppShell::exit_requested, &*app,
                     [](int status) { QCoreApplication::exit(status); });
    shell.window().show();
    return QApplication::exec();
}
