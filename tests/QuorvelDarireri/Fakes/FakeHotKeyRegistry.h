#pragma once

#include "QuorvelDarireri/Platform/HotKeyRegistry.h"

#include <map>
#include <set>
#include <vector>

namespace QuorvelDarireri {

/// An in-memory hot-key service: exclusive registrations, refusals chosen by the test, and presses and releases
/// the test sends down the real handler chain.
class FakeHotKeyRegistry final : public HotKeyRegistry
{
public:
    struct Live
    {
        ZazovoruVoda::BindingHotKey combination;
        HotKeyIdentifier identifier;
    };

    /// Combinations another client holds: registering them answers the status given here.
    std::map<ZazovoruVoda::BindingHotKey, std::int32_t> refused;
    /// When set, successful registrations give no reference.
    bool giveNoReference = false;
    /// When set, installing a handler answers this status.
    std::int32_t installStatus = HotKeyStatus::noErr;

    std::vector<ZazovoruVoda::BindingHotKey> registerCalls;
    std::vector<ZazovoruVoda::BindingHotKey> unregisterCalls;
    std::map<HotKeyReference, Live> live;
    int installedHandlers = 0;

    std::int32_t installHandler(Handler handler, HandlerReference &reference) override
    {
        if (installStatus != HotKeyStatus::noErr)
            return installStatus;
        ++installedHandlers;
        return HotKeyRegistry::installHandler(std::move(handler), reference);
    }

    void removeHandler(HandlerReference reference) override
    {
        --installedHandlers;
        HotKeyRegistry::removeHandler(reference);
    }

    std::int32_t registerHotKey(const ZazovoruVoda::BindingHotKey &combination, HotKeyIdentifier identifier,
                                HotKeyReference &reference) override
    {
        registerCalls.push_back(combination);
        if (const auto it = refused.find(combination); it != refused.end())
            return it->second;
        for (const auto &[existing, entry] : live)
            if (entry.combination == combination)
                return HotKeyStatus::eventHotKeyExistsErr;
        if (giveNoReference) {
            reference = 0;
            return HotKeyStatus::noErr;
        }
        reference = ++m_lastReference;
        live.emplace(reference, Live{combination, identifier});
        return HotKeyStatus::noErr;
    }

    void unregisterHotKey(HotKeyReference reference) override
    {
        const auto it = live.find(reference);
        if (it == live.end())
            return;
        unregisterCalls.push_back(it->second.combination);
        live.erase(it);
    }

    /// The identifier a live combination is registered under, if it is live.
    std::optional<HotKeyIdentifier> identifierOf(const ZazovoruVoda::BindingHotKey &combination) const
    {
        for (const auto &[reference, entry] : live)
            if (entry.combination == combination)
                return entry.identifier;
        return std::nullopt;
    }

    std::set<ZazovoruVoda::BindingHotKey> liveCombinations() const
    {
        std::set<ZazovoruVoda::BindingHotKey> result;
        for (const auto &[reference, entry] : live)
            result.insert(entry.combination);
        return result;
    }

    std::int32_t send(HotKeyIdentifier identifier, HotKeyEventKind kind) { return dispatch({identifier, kind}); }

    /// Presses (and, unless told otherwise, releases) a live combination as the system would report it.
    void press(const ZazovoruVoda::BindingHotKey &combination, bool release = true)
    {
        const auto identifier = identifierOf(combination);
        if (!identifier)
            return;
        send(*identifier, HotKeyEventKind::pressed);
        if (release)
            send(*identifier, HotKeyEventKind::released);
    }

private:
    HotKeyReference m_lastReference = 0;
};

} // namespace QuorvelDarireri
