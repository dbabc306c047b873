#pragma once

#include <QtGlobal>

namespace vantory::ui {

// While alive, turns a qFatal from Qt (no display, say) into "Error: {description}" on standard
// error and exit status 1 instead of an abort; Qt's earlier messages join the description.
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
