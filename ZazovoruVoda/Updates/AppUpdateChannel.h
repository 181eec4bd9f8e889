#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// A release-information page a link may point to: a host and the path under which its pages lie.
struct AppUpdateReleasePage
{
    /// Lower case.
    std::string host;
    /// The page itself; links to it or below it ("/" then more) pass.
    std::string path;
    /// The host is a domain of the maker's, reached bare or with the usual "www." in front.
    bool alsoWithWww = false;

    friend bool operator==(const AppUpdateReleasePage &, const AppUpdateReleasePage &) = default;
};

/// The update channel of an installation: the seven entries of `quorvel-info.json` that configure it, and the
/// release pages its links may open. Pure functions of their inputs.
namespace AppUpdateChannel {

/// The feed's HTTPS address; its detached signature lies at the address + ".sig".
inline constexpr const char *kFeedKey = "QuorvelUpdateFeed";
/// The Ed25519 public key that signs the feed, 32 bytes in strict Base64.
inline constexpr const char *kPublicKeyKey = "QuorvelUpdatePublicKey";
/// Must be false: background checks follow the user's policy, never the engine's own timer.
inline constexpr const char *kAutomaticChecksKey = "QuorvelUpdateAutomaticChecks";
/// Must be false: nothing installs without the user's consent.
inline constexpr const char *kAutomaticUpdatingKey = "QuorvelUpdateAutomaticUpdating";
/// Must be false.
inline constexpr const char *kAllowsAutomaticUpdatesKey = "QuorvelUpdateAllowsAutomaticUpdates";
/// Must be true: an archive is checked against the signed feed before it is unpacked.
inline constexpr const char *kVerifyBeforeExtractionKey = "QuorvelUpdateVerifyBeforeExtraction";
/// Must be true: an unsigned feed is never read.
inline constexpr const char *kRequireSignedFeedKey = "QuorvelUpdateRequireSignedFeed";
/// The release pages links may open: an array of {"host", "path", "alsoWithWww"}.
inline constexpr const char *kReleasePagesKey = "QuorvelUpdateReleasePages";
/// Bytes of an Ed25519 public key.
inline constexpr std::size_t kPublicKeyBytes = 32;

/// True only when the info document configures a safe channel: an https feed address with a host and no user
/// or password, a 32-byte key in strict Base64, the three automatic switches false and the two checks true. A
/// missing entry or one of another type fails; the rules are tested in this order.
bool hasValidFeedConfiguration(const Json &info);
/// The release pages of the info document; entries of the wrong shape are left out.
std::vector<AppUpdateReleasePage> releasePages(const Json &info);
/// The link unchanged when it is an https address without user, password, query or fragment, on port 443 or
/// none, without "%" or a ".." component, on one of the pages' hosts (lower-cased) at or below its path (letter
/// case kept); none otherwise.
std::optional<std::string> allowedInformationURL(const std::optional<std::string> &link,
                                                 const std::vector<AppUpdateReleasePage> &pages);

} // namespace AppUpdateChannel
} // namespace ZazovoruVoda
