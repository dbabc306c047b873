// Runs every widget test class in one offscreen application.

#include "closing_test.h"
#include "file_scan_test.h"
#include "folder_dialog_test.h"
#include "help_screen_test.h"
#ifndef _WIN32
#include "hostile_tree_test.h"
#endif
#include "look_test.h"
#include "main_menu_test.h"
#include "result_list_test.h"
#include "row_actions_test.h"
#include "settings_screen_test.h"
#include "task_failure_test.h"
#include "typing_test.h"
#include "ui/application_setup.h"

#include <QApplication>
#include <QTest>

int main(int argc, char* argv[]) {
    // The platform plugin is chosen while QApplication is being constructed, so the default has to
    // be in the environment by then. A value that is already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    vantory::ui::configure_application(app);

    using namespace vantory::ui::testing;
    MainMenuTest main_menu;
    FileScanTest file_scan;
    ResultListTest result_list;
    RowActionsTest row_actions;
    SettingsScreenTest settings_screen;
    HelpScreenTest help_screen;
    TypingTest typing;
    FolderDialogTest folder_dialog;
    LookTest look;
#ifndef _WIN32 // names of raw bytes, pipes and links, all made with POSIX calls
    HostileTreeTest hostile_tree;
#endif
    TaskFailureTest task_failure;
    ClosingTest closing;

    int failures = 0;
    for (QObject* test : std::initializer_list<QObject*>{
             &main_menu, &file_scan, &result_list, &row_actions, &settings_screen, &help_screen,
             &typing, &folder_dialog, &look,
#ifndef _WIN32
             &hostile_tree,
#endif
             &task_failure, &closing}) {
        // A class that fails does not end the loop, so the later ones still run and add their
        // failures to the sum.
        failures += QTest::qExec(test, argc, argv);
    }
    // The sum is reduced to 0 or 1 because POSIX keeps only the low eight bits of an exit status:
    // 256 failures returned as they are would read as 0.
    return failures == 0 ? 0 : 1;
}
