#include "QuorvelDarireri/Vault/VaultClipboard.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUuid>

namespace QuorvelDarireri {

VaultClipboard::VaultClipboard(std::unique_ptr<VaultClipboardBackend> backend, Schedule schedule)
    : m_backend(std::move(backend)), m_schedule(schedule ? std::move(schedule) : timerSchedule())
{
}

VaultClipboard::~VaultClipboard()
{
    if (m_cancelCleanup)
        m_cancelCleanup();
}

VaultClipboard::Schedule VaultClipboard::timerSchedule()
{
    return [](std::chrono::milliseconds delay, std::function<void()> work) -> std::function<void()> {
        auto *timer = new QTimer;
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, work = std::move(work)] {
            timer->deleteLater();
            work();
        });
        timer->start(delay);
        QPointer<QTimer> guarded(timer);
        return [guarded] {
            if (guarded) {
                guarded->stop();
                guarded->deleteLater();
            }
        };
    };
}

bool VaultClipboard::copy(const VaultClipboardContents &contents)
{
    if (contents.text.isEmpty())
        return false;
    const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    ++*m_generation;
    if (m_cancelCleanup) {
        std::function<void()> cancel = std::move(m_cancelCleanup);
        m_cancelCleanup = nullptr;
        cancel();
    }
    m_ownedToken.reset();
    if (!m_backend->write(contents, token))
        return false;
    m_ownedToken = token;
    std::weak_ptr<int> generation = m_generation;
    const int scheduledFor = *m_generation;
    m_cancelCleanup = m_schedule(clearDelay, [this, generation, scheduledFor] {
        // The clipboard object may be gone (its cancel then already ran) or have moved on to a newer copy.
        const std::shared_ptr<int> alive = generation.lock();
        if (!alive || *alive != scheduledFor)
            return;
        m_cancelCleanup = nullptr;
        clearOwnedContents();
    });
    return true;
}

void VaultClipboard::clearOwnedContents()
{
    ++*m_generation;
    if (m_cancelCleanup) {
        std::function<void()> cancel = std::move(m_cancelCleanup);
        m_cancelCleanup = nullptr;
        cancel();
    }
    if (m_ownedToken && m_backend->ownerToken() == m_ownedToken)
        m_backend->clear();
    m_ownedToken.reset();
}

} // namespace QuorvelDarireri
