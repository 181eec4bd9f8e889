/*
 * Checks a signed update feed, decodes it, picks the item to offer and turns that item into a
 * release for display. `read` is the entry for raw bytes: size, signature, layout and age are
 * tested in that order, and the first failure names the problem. Inside `decode`, the helpers
 * throw `Malformed` at the first bad field, which refuses the whole feed, not just the item.
 * `newestOffer` and `makeRelease` then work on decoded items, relying on the build numbers having
 * been validated there.
 */
#include "ZazovoruVoda/Updates/UpdateFeed.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Updates/AppUpdateReleaseNotes.h"
#include "ZazovoruVoda/Updates/UpdateURL.h"

#include <openssl/evp.h>

#include <cctype>
#include <memory>

namespace ZazovoruVoda {

namespace {

constexpr std::size_t kSignatureBytes = 64;
/// Texts of the feed that the program shows or keeps; longer ones are not a release's.
constexpr std::size_t kMaximumTextBytes = 256 * 1024;

// Carries no detail because `decode` catches it and answers none, whichever field was at fault.
struct Malformed
{
};

// The reference points into `object`, so it is valid only while that document lives. Null counts
// as missing.
const Json &field(const Json &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        throw Malformed{};
    return *found;
}

// The cap counts bytes, not characters, and is tested through a reference so that an oversized
// text is not copied first. Empty texts pass; callers that need content test for it.
std::string text(const Json &object, const char *key, std::size_t capBytes = 256)
{
    const Json &value = field(object, key);
    if (!value.is_string() || value.get_ref<const std::string &>().size() > capBytes)
        throw Malformed{};
    return value.get<std::string>();
}

std::optional<std::string> optionalText(const Json &object, const char *key, std::size_t capBytes = 2048)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string() || found->get_ref<const std::string &>().size() > capBytes)
        throw Malformed{};
    return found->get<std::string>();
}

Date unixDate(const Json &value)
{
    if (!value.is_number())
        throw Malformed{};
    const Date date = Date::fromUnixSeconds(value.get<double>());
    if (!date.isWithinStorableRange())
        throw Malformed{};
    return date;
}

// An empty text passes, so the caller checks the length itself. The cast is needed because
// `isdigit` is undefined for negative `char` values.
bool isLowerHex(std::string_view text)
{
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)) && (c < 'a' || c > 'f'))
            return false;
    return true;
}

UpdateFeedArchive archive(const Json &json)
{
    if (!json.is_object())
        throw Malformed{};
    UpdateFeedArchive out;
    out.url = text(json, "url", 2048);
    const auto url = UpdateURL::parse(out.url);
    // Being https is not enough: the address must also name a host and carry no user name or
    // password.
    if (!url || url->scheme != "https" || !url->hasAuthority || url->host.empty() || url->user || url->password)
        throw Malformed{};
    const Json &length = field(json, "length");
    // An unsigned number also counts as an integer here, so values above INT64_MAX are refused
    // before the conversion could make them negative. Zero and negative lengths fall to the check
    // after it.
    if (!length.is_number_integer() || (length.is_number_unsigned() && length.get<std::uint64_t>() > INT64_MAX))
        throw Malformed{};
    out.length = length.get<std::int64_t>();
    if (out.length < 1)
        throw Malformed{};
    out.sha256 = text(json, "sha256", 64);
    // The cap passed to `text` refuses longer digests, and this check refuses shorter ones.
    if (out.sha256.size() != 64 || !isLowerHex(out.sha256))
        throw Malformed{};
    return out;
}

UpdateFeedItem item(const Json &json)
{
    if (!json.is_object())
        throw Malformed{};
    UpdateFeedItem out;
    out.build = text(json, "build");
    if (!UpdateBuildNumber::isValid(out.build))
        throw Malformed{};
    out.version = text(json, "version");
    if (out.version.empty() || Text::containsControlOrFormatCharacter(out.version))
        throw Malformed{};
    if (const auto date = json.find("publishedAt"); date != json.end() && !date->is_null())
        out.publishedAt = unixDate(*date);
    out.description = optionalText(json, "description", kMaximumTextBytes).value_or("");
    out.descriptionFormat = optionalText(json, "descriptionFormat", 64);
    out.informationURL = optionalText(json, "informationURL");
    if (const auto only = json.find("informationOnly"); only != json.end() && !only->is_null()) {
        if (!only->is_boolean())
            throw Malformed{};
        out.informationOnly = only->get<bool>();
    }
    if (const auto archives = json.find("archives"); archives != json.end() && !archives->is_null()) {
        if (!archives->is_object())
            throw Malformed{};
        for (const auto &[architecture, value] : archives->items()) {
            if (architecture.empty() || architecture.size() > 64)
                throw Malformed{};
            out.archives.emplace(architecture, archive(value));
        }
    }
    // An item needs something to offer: at least one archive, or the mark that it is information
    // only. An information-only item may still list archives.
    if (!out.informationOnly && out.archives.empty())
        throw Malformed{};
    return out;
}

// Removes at most one line end, so "abc\r\n" becomes "abc" but "abc\n\n" keeps one line feed. The
// line feed has to go first, as it hides the carriage return before it.
std::string_view withoutLineEnd(std::string_view text)
{
    if (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    return text;
}

} // namespace

bool UpdateFeed::verifySignature(std::string_view bytes, std::string_view signatureFile, const Bytes &publicKey)
{
    if (signatureFile.size() > kSignatureCapBytes || publicKey.size() != AppUpdateChannel::kPublicKeyBytes)
        return false;
    const auto signature = Base64::decode(withoutLineEnd(signatureFile));
    if (!signature || signature->size() != kSignatureBytes)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size()), &EVP_PKEY_free);
    if (!key)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // No digest is named because Ed25519 does its own hashing, and OpenSSL refuses one for such a
    // key. It also offers no piecewise verification for it, hence the single call over all the
    // bytes.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // The call gives 1 for a match, 0 for a mismatch and possibly a negative value for other
    // errors. Comparing with 1 matters, since a negative result would pass as true.
    return EVP_DigestVerify(context.get(), signature->data(), signature->size(),
                            reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size()) == 1;
}

std::optional<UpdateFeed> UpdateFeed::decode(std::string_view bytes)
{
    // The layout itself nests five deep: feed, items, item, archives, archive. The limit of 16
    // leaves room for unknown keys, which are ignored.
    if (bytes.size() > kCapBytes || JsonDocument::exceedsNestingDepth(bytes, 16))
        return std::nullopt;
    const Json json = Json::parse(bytes, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    try {
        UpdateFeed feed;
        feed.issuedAt = unixDate(field(json, "issuedAt"));
        const Json &items = field(json, "items");
        // A feed with too many items is refused whole, not shortened.
        if (!items.is_array() || items.size() > kMaximumItems)
            return std::nullopt;
        for (const Json &entry : items)
            feed.items.push_back(item(entry));
        return feed;
    } catch (const Malformed &) {
        return std::nullopt;
    }
}

UpdateFeedReading UpdateFeed::read(std::string_view bytes, std::string_view signatureFile, const Bytes &publicKey,
                                   std::optional<Date> lastIssuedAt)
{
    if (bytes.size() > kCapBytes)
        return {std::nullopt, Problem::tooLarge};
    if (!verifySignature(bytes, signatureFile, publicKey))
        return {std::nullopt, Problem::badSignature};
    auto feed = decode(bytes);
    if (!feed)
        return {std::nullopt, Problem::malformed};
    // Equal times are accepted, so reading the same feed again succeeds. Without `lastIssuedAt`
    // the check is skipped; nothing here stores the time, so the caller has to keep it.
    if (lastIssuedAt && feed->issuedAt < *lastIssuedAt)
        return {std::nullopt, Problem::replayed};
    return {std::move(feed), std::nullopt};
}

std::optional<UpdateFeedItem> UpdateFeed::newestOffer(std::string_view runningBuild,
                                                      std::string_view architecture) const
{
    // Points into `items` during the search; the caller receives a copy.
    const UpdateFeedItem *best = nullptr;
    for (const auto &candidate : items) {
        // A running build that is not a valid number cannot be compared, so then no item is
        // dropped for its age and the highest build wins.
        if (UpdateBuildNumber::isValid(runningBuild) && UpdateBuildNumber::compare(candidate.build, runningBuild) <= 0)
            continue;
        if (!candidate.informationOnly && !candidate.archives.contains(std::string(architecture)))
            continue;
        // Strictly greater, so of two equal builds, such as "2" and "2.0", the one earlier in the
        // feed is kept.
        if (!best || UpdateBuildNumber::compare(candidate.build, best->build) > 0)
            best = &candidate;
    }
    if (!best)
        return std::nullopt;
    return *best;
}

namespace UpdateBuildNumber {

namespace {

// Empty parts are kept so that `isValid` can refuse them: "2..1" gives "2", "", "1", and a
// trailing dot gives an empty last part. The views point into the caller's text.
std::vector<std::string_view> parts(std::string_view build)
{
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const auto dot = build.find('.', start);
        out.push_back(build.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos)
            return out;
        start = dot + 1;
    }
}

std::string_view withoutLeadingZeros(std::string_view part)
{
    // Stops at one character, so "000" becomes "0" and not an empty part.
    while (part.size() > 1 && part.front() == '0')
        part.remove_prefix(1);
    return part;
}

} // namespace

bool isValid(std::string_view build)
{
    if (build.empty() || build.size() > 64)
        return false;
    for (const auto part : parts(build)) {
        if (part.empty())
            return false;
        for (const char c : part)
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return false;
    }
    return true;
}

// "1.10" is above "1.9" because its second part has more digits, and "2" equals "2.0". Parts are
// never converted to integers, so even a part of 64 digits cannot overflow.
int compare(std::string_view a, std::string_view b)
{
    const auto left = parts(a);
    const auto right = parts(b);
    for (std::size_t index = 0; index < std::max(left.size(), right.size()); ++index) {
        const std::string_view x = withoutLeadingZeros(index < left.size() ? left[index] : "0");
        const std::string_view y = withoutLeadingZeros(index < right.size() ? right[index] : "0");
        // Digits only: a longer number is larger, equal lengths compare as text.
        if (x.size() != y.size())
            return x.size() < y.size() ? -1 : 1;
        if (const int order = x.compare(y); order != 0)
            return order < 0 ? -1 : 1;
    }
    return 0;
}

} // namespace UpdateBuildNumber

AppUpdateRelease makeRelease(const UpdateFeedItem &item, std::string_view architecture,
                             const std::vector<AppUpdateReleasePage> &pages)
{
    AppUpdateRelease release;
    release.build = item.build;
    release.version = item.version;
    release.publishedAt = item.publishedAt;
    // The format is passed as a view into `item`, which outlives the call.
    release.notes = AppUpdateReleaseNotes::releaseNotes(
        item.description,
        item.descriptionFormat ? std::optional<std::string_view>(*item.descriptionFormat) : std::nullopt);
    // Without an archive for this architecture, as an information-only item may have none, the
    // size stays none.
    if (const auto found = item.archives.find(std::string(architecture)); found != item.archives.end())
        if (found->second.length > 0)
            release.downloadSize = found->second.length;
    release.informationURL = AppUpdateChannel::allowedInformationURL(item.informationURL, pages);
    release.informationOnly = item.informationOnly;
    return release;
}

} // namespace ZazovoruVoda
