#pragma once

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Vault/PrivateDocument.h"
#include "ZazovoruVoda/Vault/VaultCategory.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The whole plaintext of a vault: every private text and the custom categories. Limits count user-perceived
/// characters (extended grapheme clusters); style-run positions count UTF-16 code units.
struct VaultContents
{
    /// The plaintext format written; 1 and 2 are read as well.
    static constexpr std::int64_t kCurrentVersion = 3;
    static constexpr std::size_t kMaximumDocuments = 5000;
    static constexpr std::size_t kMaximumCategories = 100;
    static constexpr std::size_t kMaximumCategoryIdCharacters = 80;
    static constexpr std::size_t kMaximumCategoryNameCharacters = 30;
    static constexpr std::size_t kMaximumTitleCharacters = 100;
    static constexpr std::size_t kMaximumBodyCharacters = 160000;
    static constexpr std::size_t kMaximumStyleRuns = 20000;

    /// 1, 2 or 3 as read; 3 when made or written.
    std::int64_t version = kCurrentVersion;
    /// The texts, in the user's order.
    std::vector<PrivateDocument> documents;
    /// The custom categories, in the user's order.
    std::vector<VaultCategory> categories;

    /// Contents at the current version; nothing is checked.
    static VaultContents make(std::vector<PrivateDocument> documents, std::vector<VaultCategory> categories);
    /// Checks `documents` and `categories` as a vault of `version` would be checked, then gives them at the current
    /// version. Throws `VaultFailure::invalidData()`.
    static VaultContents validated(std::int64_t version, std::vector<PrivateDocument> documents,
                                   std::vector<VaultCategory> categories);

    /// Throws `VaultFailure::invalidData()` at the first broken limit: version 1 to 3; at most 5000 documents with
    /// unique ids; at most 100 categories with unique ids, none "unclassified", each id of 1 to 80 characters, each
    /// name of at most 30 characters, not blank once trimmed, and unique once folded; each text's title at most 100
    /// characters, body at most 160,000, both dates finite, its category key "unclassified" or a category's id,
    /// and at most 20,000 style runs, in order, not overlapping, each of length at least 1, inside the body, on
    /// whole code points and of size 10 to 28. Names are folded without regard to case, diacritics and width by
    /// fixed rules, never the user's locale, so a vault that passes here passes on every machine.
    void validate() const;

    /// The form names are compared in: case, diacritics and width folded, independent of the locale. The model's
    /// category manager compares new names in the same form.
    static std::string foldedCategoryName(std::string_view name);

    /// Reads "version" (1 to 3, else `VaultFailure::invalidData()`), "documents", and "categories" (may be missing
    /// at version 1: the defaults). Keeps the version read and checks nothing more: that is `validate()`'s job.
    /// Other failures are `DecodingError`.
    static VaultContents fromJson(const Json &json, const std::string &path = {});
    /// Validates at the held version (`VaultFailure::invalidData()`), then writes version 3.
    Json toJson() const;

    /// `fromJson` of a document's bytes (`DecodingError` when they are not JSON).
    static VaultContents decode(std::string_view bytes);
    /// The compact JSON the vault seals.
    std::string encode() const;

    friend bool operator==(const VaultContents &, const VaultContents &) = default;
};

} // namespace ZazovoruVoda
