#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Vault/VaultTextStyleRun.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ZazovoruVoda {

/// The built-in category of a private text: the older way of classifying, before custom categories.
enum class PrivateDocumentCategory { unclassified, work, personal };

template <> struct EnumCases<PrivateDocumentCategory>
{
    static constexpr std::array<std::pair<PrivateDocumentCategory, std::string_view>, 3> values{{
        {PrivateDocumentCategory::unclassified, "unclassified"},
        {PrivateDocumentCategory::work, "work"},
        {PrivateDocumentCategory::personal, "personal"},
    }};
};

/// "未分类", "工作" or "个人".
std::string_view title(PrivateDocumentCategory category);

/// One private text.
struct PrivateDocument
{
    /// The category key of a text that is in no category.
    static constexpr std::string_view kUnclassifiedKey = "unclassified";

    /// Never changes after creation.
    Uuid id;
    std::string title;
    /// The plain text of the body.
    std::string body;
    Date createdAt;
    /// Time of the last change.
    Date updatedAt;
    PrivateDocumentCategory category = PrivateDocumentCategory::unclassified;
    /// The id of a `VaultCategory`, or "unclassified"; when absent, `category` says where the text is filed.
    std::optional<std::string> categoryID;
    /// Style runs of the body in ascending order; absent when the body carries no stored styles.
    std::optional<std::vector<VaultTextStyleRun>> formatting;

    /// A new text created at `date` (both dates), without a category id or styles.
    static PrivateDocument make(const Uuid &id, std::string title, std::string body, PrivateDocumentCategory category,
                                Date date);

    /// The key the text is filed under: `categoryID`, else the raw value of `category`.
    std::string categoryKey() const;

    /// Reads "id", "title", "body", "createdAt" and "updatedAt" (required), "category" (missing: unclassified),
    /// "categoryID" and "formatting" (optional). Throws `DecodingError`.
    static PrivateDocument fromJson(const Json &json, const std::string &path = {});
    /// "categoryID" and "formatting" only when present.
    Json toJson() const;

    friend bool operator==(const PrivateDocument &, const PrivateDocument &) = default;
};

} // namespace ZazovoruVoda
