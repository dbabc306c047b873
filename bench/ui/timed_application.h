#pragma once

#include <QApplication>
#include <QString>

namespace vantory::bench {

// The application, timing each event the event loop hands out while recording: the longest
// one found is the work that held the loop the longest, and what it was says where to look.
// Events sent from within another event count as part of that one.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    struct LongestEvent {
        double cpu_ms = 0;  // processor time of this thread
        double wall_ms = 0; // which also counts waiting for a processor
        QString what;       // the event's type, its receiver's class and name, and the parent's
    };

    // Starts recording afresh, forgetting the longest event found before.
    void start_recording();
    void stop_recording() { recording_ = false; }
    const LongestEvent& longest_event() const { return longest_; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    bool recording_ = false;
    int depth_ = 0;
    LongestEvent longest_;
};

} // namespace vantory::bench
