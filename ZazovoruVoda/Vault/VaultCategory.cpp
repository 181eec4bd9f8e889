/*
 * Supplies the starting categories and converts a category to and from JSON; lengths and
 * uniqueness are left to VaultContents::validate.
 */
#include "ZazovoruVoda/Vault/VaultCategory.h"

namespace ZazovoruVoda {

const std::vector<VaultCategory> &VaultCategory::defaults()
{
    // The ids equal the raw values of the built-in categories, so a text with no categoryID and
    // the category `work` finds its category here.
    static const std::vector<VaultCategory> categories{{"work", "工作"}, {"personal", "个人"}};
    return categories;
}

VaultCategory VaultCategory::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    VaultCategory category;
    category.id = reader.required<std::string>("id");
    category.name = reader.required<std::string>("name");
    return category;
}

Json VaultCategory::toJson() const
{
    Json json = Json::object();
    json["id"] = id;
    json["name"] = name;
    return json;
}

} // namespace ZazovoruVoda
