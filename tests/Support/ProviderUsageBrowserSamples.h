#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserRequestMessage.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserResultMessage.h"

#include <string>

namespace ZazovoruVodaTests {

/// Fixed identifiers and times for the browser connector's tests. Times are whole or half seconds so that the
/// 2001-based `Date` and the 1970-based message fields convert exactly.
struct ProviderUsageBrowserSamples
{
    static ZazovoruVoda::Date now() { return ZazovoruVoda::Date::fromUnixSeconds(1750000000); }
    static ZazovoruVoda::Date at(double unixSeconds) { return ZazovoruVoda::Date::fromUnixSeconds(unixSeconds); }

    static ZazovoruVoda::Uuid uuid(const char *text) { return *ZazovoruVoda::Uuid::parse(text); }
    static ZazovoruVoda::Uuid sourceID() { return uuid("5A0C1E2B-3D4F-4A6B-8C9D-0E1F2A3B4C5D"); }
    static ZazovoruVoda::Uuid generation() { return uuid("77777777-8888-4999-AAAA-BBBBBBBBBBBB"); }

    /// A request made `age` seconds before `now()`, living `lifetime` seconds.
    static ZazovoruVoda::ProviderUsageBrowserRequestMessage
    request(double age = 0, double lifetime = 180, ZazovoruVoda::Uuid requestID = ZazovoruVoda::Uuid::random())
    {
        return ZazovoruVoda::ProviderUsageBrowserRequestMessage(requestID, sourceID(), "123456",
                                                                now().addingSeconds(-age), lifetime);
    }

    /// A valid success answer to `request`, observed at `now()`.
    static ZazovoruVoda::ProviderUsageBrowserResultMessage
    success(const ZazovoruVoda::ProviderUsageBrowserRequestMessage &request)
    {
        return ZazovoruVoda::ProviderUsageBrowserResultMessage(
            request, ZazovoruVoda::ProviderUsageBrowserResultStatus::success, now(), std::string("doc-1"), generation(),
            100.0, 30.0, 70.0, std::string("2026-03-01"));
    }
};

} // namespace ZazovoruVodaTests
