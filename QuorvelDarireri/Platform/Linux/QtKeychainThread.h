#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class QThread;

namespace QuorvelDarireri {

/// The thread of the keyring stores: runs their operations one at a time, in order, on a Qt thread whose event
/// dispatcher serves only the operation under way (a queued operation never starts inside another's wait).
///
/// There is one for the whole process, made on first use and ended (after what is queued) when the process ends:
/// qtkeychain runs its jobs through one executor of its own per process, bound to the thread that first started a
/// job and unsafe from any other, so every job of the process must start on the same thread.
class QtKeychainThread
{
public:
    static QtKeychainThread &jobs();

    ~QtKeychainThread();
    QtKeychainThread(const QtKeychainThread &) = delete;
    QtKeychainThread &operator=(const QtKeychainThread &) = delete;

    void post(std::function<void()> operation);

private:
    QtKeychainThread();

    struct Queue
    {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<std::function<void()>> operations;
        bool closing = false;
    };
    std::shared_ptr<Queue> m_queue;
    std::unique_ptr<QThread> m_thread;
};

} // namespace QuorvelDarireri
