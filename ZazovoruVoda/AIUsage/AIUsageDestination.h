#pragma once

#include "ZazovoruVoda/Foundation/AIProvider.h"

namespace ZazovoruVoda {

/// A route inside the AI usage page; the page's navigation stack holds these.
struct AIUsageDestination
{
    enum class Kind { provider, overview, sources, history, prices };

    Kind kind = Kind::overview;
    /// Only for `provider`: whose detail page.
    AIProvider provider = AIProvider::codex;

    static constexpr AIUsageDestination providerPage(AIProvider provider) { return {Kind::provider, provider}; }
    static constexpr AIUsageDestination overview() { return {Kind::overview}; }
    static constexpr AIUsageDestination sources() { return {Kind::sources}; }
    static constexpr AIUsageDestination history() { return {Kind::history}; }
    static constexpr AIUsageDestination prices() { return {Kind::prices}; }

    /// Same case and, for `provider`, the same provider.
    friend constexpr bool operator==(const AIUsageDestination &a, const AIUsageDestination &b)
    {
        return a.kind == b.kind && (a.kind != Kind::provider || a.provider == b.provider);
    }
};

} // namespace ZazovoruVoda
