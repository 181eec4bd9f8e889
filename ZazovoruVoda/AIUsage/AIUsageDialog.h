#pragma once

#include "ZazovoruVoda/Foundation/AIProvider.h"

#include <string>

namespace ZazovoruVoda {

/// The one dialog shown over the AI usage page, keyed by its identity text.
struct AIUsageDialog
{
    enum class Kind { disconnect, removePrice, alert, manual, claudeConnect, connectionPreview, help };

    Kind kind = Kind::help;
    /// Only for `disconnect`: the provider to disconnect.
    AIProvider provider = AIProvider::codex;
    /// Only for `removePrice`: the price's id, "provider:model".
    std::string priceID;

    static AIUsageDialog disconnect(AIProvider provider) { return {Kind::disconnect, provider, {}}; }
    static AIUsageDialog removePrice(std::string priceID) { return {Kind::removePrice, {}, std::move(priceID)}; }
    static AIUsageDialog alert() { return {Kind::alert, {}, {}}; }
    static AIUsageDialog manual() { return {Kind::manual, {}, {}}; }
    static AIUsageDialog claudeConnect() { return {Kind::claudeConnect, {}, {}}; }
    static AIUsageDialog connectionPreview() { return {Kind::connectionPreview, {}, {}}; }
    static AIUsageDialog help() { return {Kind::help, {}, {}}; }

    /// "disconnect-codex", "remove-price-claude:opus 4", "alert", "manual", "claude-connect",
    /// "connection-preview", "help".
    std::string id() const
    {
        switch (kind) {
        case Kind::disconnect:
            return "disconnect-" + std::string(rawValue(provider));
        case Kind::removePrice:
            return "remove-price-" + priceID;
        case Kind::alert:
            return "alert";
        case Kind::manual:
            return "manual";
        case Kind::claudeConnect:
            return "claude-connect";
        case Kind::connectionPreview:
            return "connection-preview";
        case Kind::help:
            return "help";
        }
        return {};
    }

    /// Same case with equal payloads; the payload of another case plays no part.
    friend bool operator==(const AIUsageDialog &a, const AIUsageDialog &b)
    {
        if (a.kind != b.kind)
            return false;
        if (a.kind == Kind::disconnect)
            return a.provider == b.provider;
        if (a.kind == Kind::removePrice)
            return a.priceID == b.priceID;
        return true;
    }
};

} // namespace ZazovoruVoda
