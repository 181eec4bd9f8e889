#include "QuorvelDarireri/Platform/HotKeyRegistry.h"

#include <algorithm>

namespace QuorvelDarireri {

std::int32_t HotKeyRegistry::installHandler(Handler handler, HandlerReference &reference)
{
    reference = ++m_lastHandlerReference;
    m_handlers.push_back({reference, std::move(handler)});
    return HotKeyStatus::noErr;
}

void HotKeyRegistry::removeHandler(HandlerReference reference)
{
    std::erase_if(m_handlers,
                  [reference](const InstalledHandler &installed) { return installed.reference == reference; });
}

HotKeyRegistry::HandlerReference HotKeyRegistry::observeDesktopBindings(std::function<void()> observer)
{
    const HandlerReference reference = ++m_lastHandlerReference;
    m_bindingObservers.emplace_back(reference, std::move(observer));
    return reference;
}

void HotKeyRegistry::removeDesktopBindingObserver(HandlerReference reference)
{
    std::erase_if(m_bindingObservers, [reference](const auto &observer) { return observer.first == reference; });
}

void HotKeyRegistry::desktopBindingsChanged()
{
    // Observers may remove themselves while they run.
    std::vector<HandlerReference> order;
    for (const auto &observer : m_bindingObservers)
        order.push_back(observer.first);
    for (const HandlerReference reference : order) {
        const auto found = std::find_if(m_bindingObservers.begin(), m_bindingObservers.end(),
                                        [reference](const auto &observer) { return observer.first == reference; });
        if (found == m_bindingObservers.end())
            continue;
        const std::function<void()> observer = found->second;
        observer();
    }
}

std::int32_t HotKeyRegistry::dispatch(const HotKeyEvent &event)
{
    // A handler may remove itself or others while it runs, so walk a snapshot of the references and look each one
    // up again before calling it.
    std::vector<HandlerReference> order;
    order.reserve(m_handlers.size());
    for (auto it = m_handlers.rbegin(); it != m_handlers.rend(); ++it)
        order.push_back(it->reference);

    for (const HandlerReference reference : order) {
        const auto found = std::find_if(m_handlers.begin(), m_handlers.end(),
                                        [reference](const InstalledHandler &h) { return h.reference == reference; });
        if (found == m_handlers.end())
            continue;
        const Handler handler = found->handler;
        const std::int32_t status = handler(event);
        if (status != HotKeyStatus::eventNotHandledErr)
            return status;
    }
    return HotKeyStatus::eventNotHandledErr;
}

} // namespace QuorvelDarireri
