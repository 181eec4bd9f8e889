/*
 * Moves a vault's plaintext between JSON and the struct and enforces its limits. decode judges
 * nothing but the version itself, so its result needs validate before the limits can be relied on;
 * encode goes through toJson, which validates first and so never writes contents that break a
 * limit. The checks throw through require and build on one another: documents are checked against
 * the finished set of category ids, and style runs against a body already found to be valid UTF-8.
 */
#include "ZazovoruVoda/Vault/VaultContents.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Vault/VaultFailure.h"

#include <cmath>
#include <set>
#include <unordered_set>

namespace ZazovoruVoda {
namespace {

bool isKnownVersion(std::int64_t version)
{
    return version >= 1 && version <= VaultContents::kCurrentVersion;
}

void require(bool condition)
{
    if (!condition)
        throw VaultFailure::invalidData();
}

// A text of at most `limit` bytes has at most `limit` characters, which spares counting nearly every title and body.
bool hasAtMostCharacters(std::string_view text, std::size_t limit)
{
    return text.size() <= limit || Text::characterCount(text) <= limit;
}

/// For each UTF-16 offset of the body, from 0 to its length, whether a style run may start or end there: every
/// offset except the one between the two halves of a surrogate pair.
std::vector<bool> utf16Boundaries(std::string_view body)
{
    // For the body "a😀" the result is true, true, false, true: offsets 0 to 3, with 2 inside the
    // surrogate pair. The size is therefore the UTF-16 length plus one, and never more than the
    // bytes plus one.
    std::vector<bool> boundaries;
    boundaries.reserve(body.size() + 1);
    for (std::size_t i = 0; i < body.size();) {
        const auto lead = static_cast<unsigned char>(body[i]);
        // The lead byte alone gives the width, which holds only for valid UTF-8; validateDocument
        // checks that before the runs are looked at.
        const std::size_t width = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        boundaries.push_back(true);
        // Code points of four UTF-8 bytes are the ones that take two UTF-16 units.
        if (width == 4)
            boundaries.push_back(false);
        i += width;
    }
    boundaries.push_back(true);
    return boundaries;
}

void validateFormatting(const PrivateDocument &document)
{
    if (!document.formatting)
        return;
    const auto &runs = *document.formatting;
    require(runs.size() <= VaultContents::kMaximumStyleRuns);
    if (runs.empty())
        return;
    const std::vector<bool> boundaries = utf16Boundaries(document.body);
    const auto bodyLength = static_cast<std::int64_t>(boundaries.size() - 1);
    std::int64_t previousEnd = 0;
    for (const VaultTextStyleRun &run : runs) {
        // Starting from 0, this also refuses a negative location. Runs may touch: after one that
        // ends at 4 the next may start at 4, but not at 3.
        require(run.location() >= previousEnd);
        require(run.length() >= 1);
        // Subtracting instead of adding avoids overflow with huge stored values, and makes the sum
        // and the two lookups below stay in range. In a body of length 10, a run at 8 may have
        // length 2 but not 3.
        require(run.location() <= bodyLength && bodyLength - run.location() >= run.length());
        require(std::isfinite(run.size()) && run.size() >= VaultTextStyleRun::kMinimumSize &&
                run.size() <= VaultTextStyleRun::kMaximumSize);
        const std::int64_t end = run.location() + run.length();
        require(boundaries[static_cast<std::size_t>(run.location())] && boundaries[static_cast<std::size_t>(end)]);
        previousEnd = end;
    }
}

void validateDocument(const PrivateDocument &document, const std::unordered_set<std::string> &categoryIds)
{
    require(Text::isValidUtf8(document.title) && Text::isValidUtf8(document.body));
    require(hasAtMostCharacters(document.title, VaultContents::kMaximumTitleCharacters));
    require(hasAtMostCharacters(document.body, VaultContents::kMaximumBodyCharacters));
    require(document.createdAt.isFinite() && document.updatedAt.isFinite());
    const std::string key = document.categoryKey();
    require(key == PrivateDocument::kUnclassifiedKey || categoryIds.contains(key));
    validateFormatting(document);
}

} // namespace

VaultContents VaultContents::make(std::vector<PrivateDocument> documents, std::vector<VaultCategory> categories)
{
    return VaultContents{kCurrentVersion, std::move(documents), std::move(categories)};
}

VaultContents VaultContents::validated(std::int64_t version, std::vector<PrivateDocument> documents,
                                       std::vector<VaultCategory> categories)
{
    VaultContents contents{version, std::move(documents), std::move(categories)};
    contents.validate();
    // The version is raised only after the check; set earlier, it would hide an unknown version
    // such as 4.
    contents.version = kCurrentVersion;
    return contents;
}

std::string VaultContents::foldedCategoryName(std::string_view name)
{
    return Text::folded(name);
}

void VaultContents::validate() const
{
    require(isKnownVersion(version));
    require(documents.size() <= kMaximumDocuments);
    std::set<Uuid> documentIds;
    for (const auto &document : documents)
        documentIds.insert(document.id);
    // A set drops duplicates, so a smaller size than the list's means a repeated id. The category
    // ids and folded names below are tested in the same way.
    require(documentIds.size() == documents.size());

    require(categories.size() <= kMaximumCategories);
    std::unordered_set<std::string> categoryIds;
    for (const auto &category : categories)
        categoryIds.insert(category.id);
    require(categoryIds.size() == categories.size());
    // This id is reserved as the key of texts in no category; a category that had it could not be
    // told apart from that.
    require(!categoryIds.contains(std::string(PrivateDocument::kUnclassifiedKey)));

    std::unordered_set<std::string> foldedNames;
    for (const auto &category : categories) {
        require(Text::isValidUtf8(category.id) && Text::isValidUtf8(category.name));
        require(!category.id.empty() && hasAtMostCharacters(category.id, kMaximumCategoryIdCharacters));
        require(!Text::trimmed(category.name).empty());
        require(hasAtMostCharacters(category.name, kMaximumCategoryNameCharacters));
        foldedNames.insert(foldedCategoryName(category.name));
    }
    // Categories named "Work" and "work" fold to one entry for two categories and are refused,
    // although their ids differ.
    require(foldedNames.size() == categories.size());

    for (const auto &document : documents)
        validateDocument(document, categoryIds);
}

VaultContents VaultContents::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    VaultContents contents;
    contents.version = reader.required<std::int64_t>("version");
    // Checked before the other members are read, so a vault of an unknown version fails as invalid
    // data and not as a decoding error over members whose form may differ.
    if (!isKnownVersion(contents.version))
        throw VaultFailure::invalidData();
    contents.documents = reader.required<std::vector<PrivateDocument>>("documents");
    // Only version 1 may lack the categories; from version 2 on their absence is an error and not
    // a silent return to the defaults. An empty list that is present is kept.
    contents.categories = contents.version == 1
                              ? reader.valueOr<std::vector<VaultCategory>>("categories", VaultCategory::defaults())
                              : reader.required<std::vector<VaultCategory>>("categories");
    return contents;
}

Json VaultContents::toJson() const
{
    validate();
    Json json = Json::object();
    // The held version is not changed: contents read at version 1 stay at 1 in memory, while the
    // written text reads back as 3.
    json["version"] = kCurrentVersion;
    json["documents"] = encodeJson(documents);
    json["categories"] = encodeJson(categories);
    return json;
}

VaultContents VaultContents::decode(std::string_view bytes)
{
    return fromJson(JsonDocument::parse(bytes));
}

std::string VaultContents::encode() const
{
    return JsonDocument::encodeCompact(toJson());
}

} // namespace ZazovoruVoda
