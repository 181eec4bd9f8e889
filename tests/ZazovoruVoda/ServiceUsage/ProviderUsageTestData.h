/*
 * Supplies the fixed time, identifiers and valid sample values that the tests start from, and
 * turns the way an operation ends into a comparable word. Tests take a sample, change what they
 * need and run the operation through `outcomeOf`, so one string comparison covers success and the
 * different kinds of error.
 */
#pragma once

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageSnapshot.h"

#include <string>

namespace ZazovoruVodaTests::ProviderUsage {

using namespace ZazovoruVoda;

/// A fixed "now": 2026-11-20 00:00:00 UTC.
inline constexpr Date kNow = Date::fromUnixSeconds(1'795'132'800.0);
// Decimal gigabytes, 10^9 bytes and not 2^30.
inline constexpr std::uint64_t kGB = 1'000'000'000ULL;

inline Uuid uuid(std::string_view text)
{
    // The parse result is used without a check, so `text` must be a valid UUID.
    return *Uuid::parse(text);
}

inline const Uuid kSourceA = uuid("6F1C2B3A-0D4E-4F5A-8B6C-7D8E9FA0B1C2");
inline const Uuid kSourceB = uuid("0A1B2C3D-4E5F-4A6B-9C7D-8E9FA0B1C2D3");

/// A usual policy: 500 MB of traffic, at least an hour, at most a day.
inline ProviderUsageRefreshPolicy hourlyPolicy()
{
    return ProviderUsageRefreshPolicy{.byteThreshold = 500'000'000, .minimumInterval = 3600, .maximumInterval = 86400};
}

inline ProviderUsageConfiguration source(Uuid id = kSourceA, ProviderUsageKind kind = ProviderUsageKind::iproyal)
{
    return ProviderUsageConfiguration{
        .id = id,
        .kind = kind,
        .name = "住宅代理",
        .resourceID = "1234567",
        .enabled = true,
        .refreshPolicy = hourlyPolicy(),
        .credentialID = std::nullopt,
    };
}

/// A valid IPRoyal reading of 80 GB used out of 100, reset day 2026-11-25, taken an hour before `kNow`.
inline ProviderUsageSnapshot reading(Uuid id = kSourceA)
{
    // No reset moment is set, only a reset day, so the reading's status depends on its age until a
    // test adds one.
    return ProviderUsageSnapshot{
        .sourceID = id,
        .observedAt = kNow.addingSeconds(-3600),
        .usedBytes = 80 * kGB,
        .limitBytes = 100 * kGB,
        .remainingBytes = std::nullopt,
        .resetsAt = std::nullopt,
        .resetDateText = "2026-11-25",
        .displayUnit = ProviderUsageDisplayUnit::decimalGB,
        .sourceDescription = "IPRoyal 控制台 · Chrome 网页助手",
        .resetTimeZoneIdentifier = std::nullopt,
    };
}

/// How an operation ended, as one comparable word: "ok", the failure case ("storage", "invalidResponse", ...),
/// "decoding <kind>", "file <errno name>", "encoding" or "other".
template <class Action> std::string outcomeOf(Action &&action)
{
    try {
        action();
        return "ok";
    } catch (const ProviderUsageFailure &failure) {
        // Indexed by the enumerator's value, so the words must stand in the order of the
        // enumerators; a kind inserted there needs its word at the same position here.
        static const char *const kinds[] = {"rateLimited",     "unavailable", "server",    "authentication",
                                            "invalidResponse", "transport",   "cancelled", "invalidConfiguration",
                                            "credentials",     "storage"};
        return kinds[static_cast<int>(failure.kind())];
    } catch (const DecodingError &error) {
        // The same dependence on enumerator order applies to this table.
        static const char *const kinds[] = {"dataCorrupted", "keyNotFound", "valueNotFound", "typeMismatch"};
        return std::string("decoding ") + kinds[static_cast<int>(error.kind())];
    } catch (const FileError &error) {
        // The code appears as a decimal number, which tests build in the same way, for example
        // with `std::to_string(EFBIG)`.
        return "file " + std::to_string(error.code());
    } catch (const EncodingError &) {
        return "encoding";
    } catch (const Error &) {
        // Handlers are tried from top to bottom, so the general `Error` has to come last. An
        // exception of an unrelated type is not caught and leaves the function.
        return "other";
    }
}

} // namespace ZazovoruVodaTests::ProviderUsage
