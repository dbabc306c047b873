/*
 * Gathers Qt's messages and, on a fatal one, prints them all as one error line and ends the
 * process. The constructor installs the handler; the destructor puts the previous one back, then
 * empties the held text. That text is shared by the whole process, so a mutex guards it.
 */
#include "ui/startup_failure.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace vantory::ui {

namespace {

std::mutex held_mutex;
std::string held_messages;

// So the report stays a single "Error: ..." line.
std::string one_line(const QString& text) {
    return text.simplified().toStdString();
}

void report_startup_message(QtMsgType type, const QMessageLogContext&, const QString& text) {
    const std::lock_guard lock(held_mutex);
    if (type != QtFatalMsg) {
        if (!held_messages.empty()) {
            held_messages += "; ";
        }
        held_messages += one_line(text);
        return;
    }
    std::string description = held_messages;
    if (!description.empty()) {
        description += "; ";
    }
    description += one_line(text);
    std::fprintf(stderr, "Error: %s\n", description.c_str());
    std::fflush(stderr);
    // _Exit runs no destructors or atexit handlers and may leave stdio unflushed, hence the flush
    // before it.
    std::_Exit(1);
}

} // namespace

StartupFailureReport::StartupFailureReport()
    : previous_(qInstallMessageHandler(report_startup_message)) {}

StartupFailureReport::~StartupFailureReport() {
    qInstallMessageHandler(previous_);
    const std::lock_guard lock(held_mutex);
    held_messages.clear();
}

} // namespace vantory::ui
