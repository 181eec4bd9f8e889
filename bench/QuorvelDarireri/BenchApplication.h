#pragma once

#include <QApplication>
#include <chrono>
#include <functional>
#include <string>
#include <utility>

namespace QuorvelBench {

/// Told of every event the GUI thread delivered: the receiver's class, the event's type and the time its delivery
/// took (nested deliveries count inside the outermost one only).
using EventTimer = std::function<void(const char *receiverClass, int eventType, double milliseconds)>;

/// The benchmarks' application: a QApplication that can time each event it delivers.
class BenchApplicationObject final : public QApplication
{
public:
    using QApplication::QApplication;

    void setEventTimer(EventTimer timer) { m_timer = std::move(timer); }

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!m_timer || m_depth > 0)
            return deliver(receiver, event);
        // Both are read first: a deferred deletion takes the receiver, and the event may go with it.
        const char *receiverClass = receiver->metaObject()->className();
        const int type = event->type();
        const auto start = std::chrono::steady_clock::now();
        const bool handled = deliver(receiver, event);
        m_timer(receiverClass, type,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        return handled;
    }

private:
    bool deliver(QObject *receiver, QEvent *event)
    {
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        return handled;
    }

    EventTimer m_timer;
    int m_depth = 0;
};

/// The one QApplication of the application benchmarks, made by whichever benchmark runs first (on the screen
/// `BenchMain.cpp` sets up). Never destroyed: tearing the application down after main returns races the platform
/// plugin's own exit.
inline QApplication &benchApplication()
{
    if (auto *existing = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return *existing;
    static int argc = 1;
    static char name[] = "QuorvelDarireriBench";
    static char *argv[] = {name, nullptr};
    return *new BenchApplicationObject(argc, argv);
}

/// Times every event the GUI thread delivers through `timer` until the returned guard ends.
class EventTiming
{
public:
    explicit EventTiming(EventTimer timer) : m_application(dynamic_cast<BenchApplicationObject *>(&benchApplication()))
    {
        if (m_application)
            m_application->setEventTimer(std::move(timer));
    }
    ~EventTiming()
    {
        if (m_application)
            m_application->setEventTimer({});
    }
    EventTiming(const EventTiming &) = delete;
    EventTiming &operator=(const EventTiming &) = delete;

private:
    BenchApplicationObject *m_application;
};

/// Application names of three syllables from a small alphabet and the index, so that short queries match many.
inline std::string benchApplicationName(int index)
{
    static const char *syllables[] = {"ka", "ro", "mi", "te", "su", "na", "lo", "vi", "ge", "pa", "do", "ze"};
    std::string name;
    int rest = index;
    for (int part = 0; part < 3; ++part) {
        name += syllables[rest % 12];
        rest /= 12;
    }
    return name + " " + std::to_string(index);
}

} // namespace QuorvelBench
