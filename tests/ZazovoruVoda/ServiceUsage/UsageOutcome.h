/*
 * Turns the way an action ended into a string, so that tests can keep expected failures in plain
 * tables beside "ok". The action runs once, its result is dropped, and the first matching handler
 * names the exception.
 */
#pragma once

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceFailure.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationError.h"

#include <string>

namespace ZazovoruVodaTests {

/// How an API-balance or usage-card operation ended, as one comparable word: "ok"; the failure's case
/// ("storage", "invalidResponse", "invalidConfiguration", "invalid", "presentation storage", ...);
/// "decoding <kind>" or "file <kind number>".
template <class Action> std::string usageOutcome(Action &&action)
{
    using namespace ZazovoruVoda;
    // Handlers are tried from top to bottom, so the general Error must stay last, where it takes
    // just what the specific ones above left over. An exception that matches none of them leaves
    // this function and fails the calling test.
    try {
        action();
        return "ok";
    } catch (const APIBalanceFailure &failure) {
        switch (failure.kind()) {
        case APIBalanceFailure::Kind::storage:
            return "storage";
        case APIBalanceFailure::Kind::invalidConfiguration:
            return "invalidConfiguration";
        case APIBalanceFailure::Kind::invalidResponse:
            return "invalidResponse";
        default:
            return "other balance failure";
        }
    } catch (const UsagePresentationError &error) {
        switch (error.kind()) {
        case UsagePresentationError::Kind::invalid:
            return "invalid";
        case UsagePresentationError::Kind::storage:
            return "presentation storage";
        case UsagePresentationError::Kind::image:
            return "image";
        }
        // Reached when the kind matches no case above, since that switch has no default.
        return "other presentation error";
    } catch (const DecodingError &error) {
        // Indexed by the numeric value of the kind, so the order of these names must follow the
        // order of the enumerators. A new kind needs a new entry here.
        const char *kinds[] = {"dataCorrupted", "keyNotFound", "valueNotFound", "typeMismatch"};
        return std::string("decoding ") + kinds[static_cast<int>(error.kind())];
    } catch (const EncodingError &) {
        return "encoding";
    } catch (const FileError &error) {
        // The kind is given as a number, so callers build the expected text from the enumerator,
        // as in "file " plus the value of FileError::Kind::write.
        return "file " + std::to_string(static_cast<int>(error.kind()));
    } catch (const Error &) {
        return "other";
    }
}

} // namespace ZazovoruVodaTests
