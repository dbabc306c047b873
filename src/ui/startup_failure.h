#pragma once

#include <QtGlobal>

namespace vantory::ui {

// While alive, turns a toolkit that cannot start (Qt reports it with qFatal, for instance when
// there is no display) into "Error: {description}" on standard error and exit status 1, instead
// of Qt's abort. Qt's messages during start-up are held back and become part of the description.
class StartupFailureReport {
public:
    StartupFailureReport();
    ~StartupFailureReport();
    StartupFailureReport(const StartupFailureReport&) = delete;
    StartupFailureReport& operator=(const StartupFailureReport&) = delete;

private:
    QtMessageHandler previous_;
};

} // namespace vantory::ui
