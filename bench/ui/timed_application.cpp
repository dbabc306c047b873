#include "timed_application.h"

#include <QEvent>
#include <QMetaEnum>
#include <chrono>
#include <ctime>

namespace vantory::bench {

namespace {

double thread_cpu_ms() {
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) * 1000.0 + static_cast<double>(used.tv_nsec) / 1e6;
}

// An object as the description names it: taken before the event is handled, as its handler
// may delete the object, and cheaply, as most events are not the longest.
struct Named {
    explicit Named(const QObject* object)
        : type(object != nullptr ? object->metaObject()->className() : nullptr),
          name(object != nullptr ? object->objectName() : QString()) {}

    QString text() const {
        const QString class_name = QString::fromLatin1(type);
        return name.isEmpty() ? class_name : class_name + QLatin1Char(' ') + name;
    }

    const char* type; // the class name, which lives as long as the program
    QString name;
};

QString describe(QEvent::Type type, const Named& receiver, const Named& parent) {
    const char* key = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
    QString text = key != nullptr ? QString::fromLatin1(key) : QString::number(type);
    text += QStringLiteral(" to ") + receiver.text();
    if (parent.type != nullptr) {
        text += QStringLiteral(" in ") + parent.text();
    }
    return text;
}

// Counts the events being handled, even when a handler throws.
class Nesting {
public:
    explicit Nesting(int& depth) : depth_(depth) { ++depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    ~Nesting() { --depth_; }

private:
    int& depth_;
};

} // namespace

void TimedApplication::start_recording() {
    longest_ = {};
    recording_ = true;
}

bool TimedApplication::notify(QObject* receiver, QEvent* event) {
    if (!recording_ || depth_ > 0 || receiver == nullptr || event == nullptr) {
        const Nesting nested(depth_);
        return QApplication::notify(receiver, event);
    }
    const QEvent::Type type = event->type();
    const Named named_receiver(receiver);
    const Named named_parent(receiver->parent());
    const auto start = std::chrono::steady_clock::now();
    const double start_cpu_ms = thread_cpu_ms();
    bool handled = false;
    {
        const Nesting nested(depth_);
        handled = QApplication::notify(receiver, event);
    }
    const double cpu_ms = thread_cpu_ms() - start_cpu_ms;
    if (cpu_ms > longest_.cpu_ms) {
        const std::chrono::duration<double, std::milli> wall =
            std::chrono::steady_clock::now() - start;
        longest_ = {cpu_ms, wall.count(), describe(type, named_receiver, named_parent)};
    }
    return handled;
}

} // namespace vantory::bench
