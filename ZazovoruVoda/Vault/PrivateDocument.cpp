/*
 * Builds private texts, names their built-in categories and converts texts to and from JSON.
 * Reading applies no length limits and does not check that the category exists;
 * VaultContents::validate does that later, using categoryKey to find where a text is filed.
 */
#include "ZazovoruVoda/Vault/PrivateDocument.h"

namespace ZazovoruVoda {

std::string_view title(PrivateDocumentCategory category)
{
    switch (category) {
    case PrivateDocumentCategory::unclassified:
        return "未分类";
    case PrivateDocumentCategory::work:
        return "工作";
    case PrivateDocumentCategory::personal:
        return "个人";
    }
    return {};
}

PrivateDocument PrivateDocument::make(const Uuid &id, std::string title, std::string body,
                                      PrivateDocumentCategory category, Date date)
{
    PrivateDocument document;
    document.id = id;
    document.title = std::move(title);
    document.body = std::move(body);
    document.createdAt = date;
    document.updatedAt = date;
    document.category = category;
    return document;
}

std::string PrivateDocument::categoryKey() const
{
    // Only absence falls back: a categoryID of "c1" wins over the category `work`. An empty
    // categoryID is returned as it is, and vault validation then refuses it, because no category
    // may have an empty id.
    return categoryID ? *categoryID : std::string(rawValue(category));
}

PrivateDocument PrivateDocument::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    PrivateDocument document;
    document.id = reader.required<Uuid>("id");
    document.title = reader.required<std::string>("title");
    document.body = reader.required<std::string>("body");
    document.createdAt = reader.required<Date>("createdAt");
    document.updatedAt = reader.required<Date>("updatedAt");
    // A text without this member still loads, and its key becomes "unclassified" unless a
    // categoryID is given.
    document.category = reader.valueOr("category", PrivateDocumentCategory::unclassified);
    document.categoryID = reader.optional<std::string>("categoryID");
    document.formatting = reader.optional<std::vector<VaultTextStyleRun>>("formatting");
    return document;
}

Json PrivateDocument::toJson() const
{
    Json json = Json::object();
    json["id"] = id.text();
    json["title"] = title;
    json["body"] = body;
    json["createdAt"] = createdAt.secondsSinceReferenceDate;
    json["updatedAt"] = updatedAt.secondsSinceReferenceDate;
    json["category"] = encodeJson(category);
    // Leaving an absent id out, rather than writing a substitute, lets the text read back as equal
    // and keeps `category` deciding its key.
    setIfPresent(json, "categoryID", categoryID);
    setIfPresent(json, "formatting", formatting);
    return json;
}

} // namespace ZazovoruVoda
