/*
 * Keeps weather snapshots in one JSON file. `save` and `decode` enforce the same snapshot count,
 * byte cap and per-snapshot rules, so neither direction lets through what the other would refuse
 * on those grounds. A mutex spans each whole `load` or `save`; the static functions use no shared
 * state, and `retained` has to be called separately, because `save` refuses a list that is too
 * long instead of trimming it.
 */
#include "ZazovoruVoda/Context/WeatherJSONFileCache.h"

#include "ZazovoruVoda/Context/WeatherServiceError.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <algorithm>

namespace ZazovoruVoda {

std::string WeatherJSONFileCache::encode(const std::vector<WeatherSnapshot> &snapshots)
{
    Json document = Json::object();
    document["schema"] = kSchema;
    document["snapshots"] = encodeJson(snapshots);
    return JsonDocument::encodeCompact(document);
}

std::vector<WeatherSnapshot> WeatherJSONFileCache::decode(std::string_view bytes)
{
    if (bytes.size() > kCapBytes)
        throw WeatherServiceError::tooLarge();
    const Json document = JsonDocument::parse(bytes);
    if (!document.is_object())
        JsonDetail::throwTypeMismatch({}, "object", document);
    const JsonObjectReader reader(document, {});
    const auto schema = reader.required<std::int64_t>("schema");
    auto snapshots = reader.required<std::vector<WeatherSnapshot>>("snapshots");
    // Both keys are decoded before the schema number is compared, so a document with another
    // snapshot layout fails in the reader first.
    if (schema != kSchema || snapshots.size() > kMaximumSnapshots)
        throw WeatherServiceError::invalidResponse();
    // Called only for its exception: one bad snapshot rejects the whole document.
    for (const WeatherSnapshot &snapshot : snapshots)
        (void)snapshot.validated();
    return snapshots;
}

std::vector<WeatherSnapshot> WeatherJSONFileCache::load()
{
    const std::lock_guard lock(m_operation);
    if (!DocumentFile::exists(m_fileURL))
        return {};
    DocumentFile::Contents contents = DocumentFile::read(m_fileURL, kCapBytes);
    if (contents.exceedsCap)
        throw WeatherServiceError::tooLarge();
    return decode(contents.bytes);
}

void WeatherJSONFileCache::save(const std::vector<WeatherSnapshot> &snapshots)
{
    const std::lock_guard lock(m_operation);
    // A path ending in a separator, such as "/data/", has an empty file name and is refused too.
    if (!m_fileURL.is_absolute() || m_fileURL.filename().empty())
        throw WeatherServiceError::invalidResponse();
    if (snapshots.size() > kMaximumSnapshots)
        throw WeatherServiceError::invalidResponse();
    for (const WeatherSnapshot &snapshot : snapshots)
        (void)snapshot.validated();
    const std::string bytes = encode(snapshots);
    // The size is known only after encoding; testing it before the write leaves the old file
    // untouched.
    if (bytes.size() > kCapBytes)
        throw WeatherServiceError::tooLarge();
    ProtectedAtomicFile::writeDocument(bytes, m_fileURL);
}

std::vector<WeatherSnapshot> WeatherJSONFileCache::retained(std::vector<WeatherSnapshot> snapshots)
{
    // A stable sort keeps input order for equal times, so the first of two such duplicates
    // survives.
    std::stable_sort(snapshots.begin(), snapshots.end(), [](const WeatherSnapshot &a, const WeatherSnapshot &b) {
        return a.receivedAt.secondsSinceReferenceDate > b.receivedAt.secondsSinceReferenceDate;
    });
    std::vector<WeatherSnapshot> kept;
    for (WeatherSnapshot &snapshot : snapshots) {
        // Only distinct readings count towards the limit: 25 readings with 10 repeats yield 15.
        if (kept.size() == kMaximumSnapshots)
            break;
        const bool seen = std::any_of(kept.begin(), kept.end(), [&](const WeatherSnapshot &earlier) {
            return earlier.city == snapshot.city && Text::canonicallyEqual(earlier.providerID, snapshot.providerID);
        });
        if (!seen)
            kept.push_back(std::move(snapshot));
    }
    return kept;
}

} // namespace ZazovoruVoda
