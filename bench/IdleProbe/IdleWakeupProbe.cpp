// Preloaded (LD_PRELOAD) into the program by the rest benchmark: once the application object exists it filters
// every event the main thread delivers and counts the timer events by their source and the paints by their widget,
// in the file QUORVEL_IDLE_PROBE_FILE names (laid out as IdleWakeupCounts). It takes itself out of the
// environment at once, so the processes the program starts run without it.
#include "IdleWakeupCounts.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace {

using QuorvelBench::IdleWakeupCounts;

IdleWakeupCounts *counts = nullptr;

/// Counts one event of the source `name`; answers the source's index (the number of sources when the table is
/// full and the event went uncounted by source).
std::uint32_t count(const char *name)
{
    for (std::uint32_t index = 0; index < counts->sourceCount; ++index)
        if (std::strcmp(counts->sources[index].name, name) == 0) {
            ++counts->sources[index].count;
            return index;
        }
    if (counts->sourceCount >= std::uint32_t(IdleWakeupCounts::kSources))
        return counts->sourceCount;
    IdleWakeupCounts::Source &source = counts->sources[counts->sourceCount];
    std::snprintf(source.name, sizeof(source.name), "%s", name);
    source.count = 1;
    return counts->sourceCount++;
}

/// A timer's owner: the class and name of the object the timer belongs to, and the timer's interval.
void describe(QObject *receiver, char *name, std::size_t size)
{
    if (auto *timer = qobject_cast<QTimer *>(receiver)) {
        QObject *owner = timer->parent();
        std::snprintf(name, size, "QTimer %d ms%s ← %s %s", timer->interval(), timer->isSingleShot() ? " once" : "",
                      owner != nullptr ? owner->metaObject()->className() : "(no owner)",
                      owner != nullptr ? qPrintable(owner->objectName()) : "");
        return;
    }
    QObject *owner = receiver->parent();
    std::snprintf(name, size, "%s%s%s", receiver->metaObject()->className(), owner != nullptr ? " ← " : "",
                  owner != nullptr ? owner->metaObject()->className() : "");
}

class Filter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        ++counts->events;
        char name[IdleWakeupCounts::kNameLength];
        if (event->type() == QEvent::Timer) {
            ++counts->timerEvents;
            // The name of a timer that fired before is found again without formatting it: the probe's own work
            // counts in the program's processor time it measures.
            auto *timer = qobject_cast<QTimer *>(receiver);
            const Seen seen{receiver, receiver->metaObject(), timer != nullptr ? timer->interval() : -1};
            if (const auto known = m_timers.find(receiver);
                known != m_timers.end() && known->second.first == seen && known->second.second < counts->sourceCount) {
                ++counts->sources[known->second.second].count;
                return false;
            }
            describe(receiver, name, sizeof(name));
            if (const std::uint32_t index = count(name); index < counts->sourceCount)
                m_timers[receiver] = {seen, index};
        } else if (event->type() == QEvent::Paint) {
            ++counts->paints;
            const QMetaObject *kind = receiver->metaObject();
            if (const auto known = m_paints.find(kind); known != m_paints.end()) {
                ++counts->sources[known->second].count;
                return false;
            }
            std::snprintf(name, sizeof(name), "paint %s", kind->className());
            if (const std::uint32_t index = count(name); index < counts->sourceCount)
                m_paints[kind] = index;
        }
        return false;
    }

private:
    /// What names a timer: the object, its class (a new object at a freed address is another) and its interval.
    struct Seen
    {
        const QObject *object;
        const QMetaObject *kind;
        int interval;
        bool operator==(const Seen &) const = default;
    };
    std::unordered_map<const QObject *, std::pair<Seen, std::uint32_t>> m_timers;
    std::unordered_map<const QMetaObject *, std::uint32_t> m_paints;
};

void install()
{
    if (counts == nullptr || QCoreApplication::instance() == nullptr)
        return;
    QCoreApplication::instance()->installEventFilter(new Filter(QCoreApplication::instance()));
    counts->installed = 1;
}

struct Load
{
    Load()
    {
        const char *path = std::getenv("QUORVEL_IDLE_PROBE_FILE");
        ::unsetenv("LD_PRELOAD");
        if (path == nullptr)
            return;
        const int fd = ::open(path, O_RDWR | O_CLOEXEC);
        if (fd < 0)
            return;
        void *mapped = ::mmap(nullptr, sizeof(IdleWakeupCounts), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        ::close(fd);
        ::unsetenv("QUORVEL_IDLE_PROBE_FILE");
        if (mapped == MAP_FAILED)
            return;
        counts = static_cast<IdleWakeupCounts *>(mapped);
        qAddPreRoutine(install);
    }
} load;

} // namespace
