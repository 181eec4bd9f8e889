#include "QuorvelDarireri/WorkbenchScene/WorkbenchToastExpiry.h"

#include "QuorvelDarireri/WorkbenchScene/WorkbenchToastTimer.h"

#include <algorithm>

namespace QuorvelDarireri {

WorkbenchToastExpiry::WorkbenchToastExpiry(std::unique_ptr<WorkbenchToastTimer> timer,
                                           std::function<void(const QString &)> expire)
    : m_timer(timer ? std::move(timer) : WorkbenchToastTimer::makeDefault()), m_expire(std::move(expire))
{
}

WorkbenchToastExpiry::~WorkbenchToastExpiry()
{
    m_timer->stop();
}

const WorkbenchToastAction *WorkbenchToastExpiry::matchingAction(const std::optional<QString> &toast,
                                                                 const std::optional<WorkbenchToastAction> &action)
{
    if (!toast || !action || action->message != *toast)
        return nullptr;
    return &*action;
}

std::chrono::milliseconds WorkbenchToastExpiry::duration(const std::optional<QString> &toast,
                                                         const std::optional<WorkbenchToastAction> &action)
{
    const std::chrono::milliseconds least = matchingAction(toast, action) != nullptr ? kActionDuration : kPlainDuration;
    // Characters, not UTF-16 units: a sentence reads by what it shows.
    const auto characters = toast ? toast->toUcs4().size() : 0;
    return std::max(least, std::chrono::milliseconds(kReadingPerCharacter.count() * characters));
}

void WorkbenchToastExpiry::observe(const std::optional<QString> &toast,
                                   const std::optional<WorkbenchToastAction> &action)
{
    if (!toast) {
        m_timer->stop();
        m_text.reset();
        m_withAction = false;
        return;
    }
    const bool withAction = matchingAction(toast, action) != nullptr;
    // An action can only be written by a post, so an announcement that carries one is a post of its own (the
    // action's closure cannot be compared with the earlier one). Without an action, only a new text or an action
    // that went away counts: a repeated announcement of the same plain toast keeps its time.
    const bool repost = !m_text || *m_text != *toast || withAction || m_withAction;
    if (repost || !m_timer->isActive())
        restart(*toast, duration(toast, action), withAction);
}

bool WorkbenchToastExpiry::isWaiting() const
{
    return m_timer->isActive();
}

void WorkbenchToastExpiry::restart(const QString &text, std::chrono::milliseconds duration, bool withAction)
{
    m_text = text;
    m_withAction = withAction;
    m_timer->start(duration, [this, text] {
        m_text.reset();
        m_withAction = false;
        if (m_expire)
            m_expire(text);
    });
}

} // namespace QuorvelDarireri
