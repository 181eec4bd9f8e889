#pragma once

#include "ZazovoruVoda/Foundation/Base64.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Updates/AppUpdateChannel.h"
#include "ZazovoruVoda/Updates/AppUpdateRelease.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// One downloadable program tree of a release, for one processor architecture.
struct UpdateFeedArchive
{
    /// An https address.
    std::string url;
    /// Exact bytes of the archive, at least 1.
    std::int64_t length = 0;
    /// SHA-256 of the archive, 64 lower-case hexadecimal digits.
    std::string sha256;

    friend bool operator==(const UpdateFeedArchive &, const UpdateFeedArchive &) = default;
};

/// One release of the feed.
struct UpdateFeedItem
{
    /// The build number ("CFBundleVersion" of the release): dot-separated decimal numbers.
    std::string build;
    std::string version;
    std::optional<Date> publishedAt;
    std::string description;
    /// "html" or "plain-text"; none reads as HTML.
    std::optional<std::string> descriptionFormat;
    std::optional<std::string> informationURL;
    bool informationOnly = false;
    /// By architecture name as `uname -m` gives it ("x86_64", "aarch64").
    std::map<std::string, UpdateFeedArchive> archives;

    friend bool operator==(const UpdateFeedItem &, const UpdateFeedItem &) = default;
};

struct UpdateFeedReading;

/// The signed update feed: a UTF-8 JSON document of at most 1 MiB,
/// {"issuedAt": <Unix seconds>, "items": [{"build", "version", "publishedAt" (Unix seconds), "description",
/// "descriptionFormat", "informationURL", "informationOnly", "archives": {"<architecture>": {"url", "length",
/// "sha256"}}}]}, whose detached Ed25519 signature over its exact bytes lies at the feed's address + ".sig" as
/// Base64 text. The signature is checked before a byte of the feed is parsed.
struct UpdateFeed
{
    static constexpr std::size_t kCapBytes = 1 << 20;
    /// A signature file is one Base64 line of a 64-byte signature; anything longer is not one.
    static constexpr std::size_t kSignatureCapBytes = 1024;
    static constexpr std::size_t kMaximumItems = 1000;

    /// Why a feed is refused.
    enum class Problem {
        /// Larger than `kCapBytes`.
        tooLarge,
        /// The signature file is not one Base64 Ed25519 signature, or it does not verify the feed's bytes.
        badSignature,
        /// Signed, but not the feed's layout (not JSON, a missing or ill-typed field, an http archive address).
        malformed,
        /// Signed before the last feed the program accepted: an old feed served again.
        replayed,
    };

    /// When the publisher signed it; a feed never goes back in time.
    Date issuedAt;
    std::vector<UpdateFeedItem> items;

    friend bool operator==(const UpdateFeed &, const UpdateFeed &) = default;

    /// Checks the signature over `bytes` with `publicKey`, then decodes; a feed issued before `lastIssuedAt` is
    /// refused as replayed.
    static UpdateFeedReading read(std::string_view bytes, std::string_view signatureFile, const Bytes &publicKey,
                                  std::optional<Date> lastIssuedAt);
    /// Whether `signatureFile` (Base64, one optional line end) is an Ed25519 signature by `publicKey` over `bytes`.
    static bool verifySignature(std::string_view bytes, std::string_view signatureFile, const Bytes &publicKey);
    /// Decodes an already verified feed; none when it is not the layout.
    static std::optional<UpdateFeed> decode(std::string_view bytes);

    /// The newest item whose build is newer than `runningBuild` and that offers either an archive for
    /// `architecture` or information only; none when nothing is newer.
    std::optional<UpdateFeedItem> newestOffer(std::string_view runningBuild, std::string_view architecture) const;
};

/// A feed read from the wire: the feed, or why it was refused.
struct UpdateFeedReading
{
    std::optional<UpdateFeed> feed;
    std::optional<UpdateFeed::Problem> problem;
};

namespace UpdateBuildNumber {

/// Whether a build text is dot-separated decimal numbers ("412", "2.0.17").
bool isValid(std::string_view build);
/// Compares two valid build texts part by part as numbers, a missing part counting 0: -1, 0 or 1.
int compare(std::string_view a, std::string_view b);

} // namespace UpdateBuildNumber

/// The release the program shows for a feed item: notes cleaned up, the download size of the architecture's
/// archive, the information link only when it passes the allow-list.
AppUpdateRelease makeRelease(const UpdateFeedItem &item, std::string_view architecture,
                             const std::vector<AppUpdateReleasePage> &pages);

} // namespace ZazovoruVoda
