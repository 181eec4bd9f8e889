#include "QuorvelDarireri/Platform/Linux/QtKeychainThread.h"

#include <QThread>

namespace QuorvelDarireri {

QtKeychainThread &QtKeychainThread::jobs()
{
    static QtKeychainThread thread;
    return thread;
}

QtKeychainThread::QtKeychainThread() : m_queue(std::make_shared<Queue>())
{
    m_thread.reset(QThread::create([queue = m_queue] {
        for (;;) {
            std::function<void()> operation;
            {
                std::unique_lock lock(queue->mutex);
                queue->changed.wait(lock, [&] { return queue->closing || !queue->operations.empty(); });
                if (queue->operations.empty())
                    return;
                operation = std::move(queue->operations.front());
                queue->operations.pop_front();
            }
            operation();
        }
    }));
    m_thread->setObjectName(QStringLiteral("KeychainJobs"));
    m_thread->start();
}

QtKeychainThread::~QtKeychainThread()
{
    {
        std::lock_guard lock(m_queue->mutex);
        m_queue->closing = true;
    }
    m_queue->changed.notify_all();
    m_thread->wait();
}

void QtKeychainThread::post(std::function<void()> operation)
{
    {
        std::lock_guard lock(m_queue->mutex);
        m_queue->operations.push_back(std::move(operation));
    }
    m_queue->changed.notify_all();
}

} // namespace QuorvelDarireri
