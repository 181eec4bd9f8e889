#include "ZazovoruVoda/ServiceUsage/UsageCardIcon.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationError.h"

#include <algorithm>
#include <array>

namespace ZazovoruVoda {
namespace {

constexpr std::string_view kManagedImageExtension = ".png";
constexpr std::size_t kManagedImageNameLength = 40;
constexpr std::size_t kUuidTextLength = 36;

constexpr std::array<std::pair<UsageCardIcon::Kind, std::string_view>, 4> kCaseKeys{{
    {UsageCardIcon::Kind::automatic, "automatic"},
    {UsageCardIcon::Kind::brand, "brand"},
    {UsageCardIcon::Kind::symbol, "symbol"},
    {UsageCardIcon::Kind::image, "image"},
}};

std::string_view caseKey(UsageCardIcon::Kind kind)
{
    for (const auto &[candidate, key] : kCaseKeys)
        if (candidate == kind)
            return key;
    return {};
}

} // namespace

UsageCardIcon UsageCardIcon::brand(UsageBrandIcon brand)
{
    return UsageCardIcon(Kind::brand, brand, {});
}

UsageCardIcon UsageCardIcon::symbol(std::string name)
{
    return UsageCardIcon(Kind::symbol, UsageBrandIcon::chatgpt, std::move(name));
}

UsageCardIcon UsageCardIcon::image(std::string fileName)
{
    return UsageCardIcon(Kind::image, UsageBrandIcon::chatgpt, std::move(fileName));
}

std::optional<UsageBrandIcon> UsageCardIcon::brandIcon() const
{
    if (m_kind != Kind::brand)
        return std::nullopt;
    return m_brand;
}

const std::vector<std::string> &UsageCardIcon::symbolChoices()
{
    static const std::vector<std::string> choices{"sparkles", "terminal",          "server.rack", "globe",
                                                  "network",  "externaldrive",     "cpu",         "bolt",
                                                  "cloud",    "square.stack.3d.up"};
    return choices;
}

bool UsageCardIcon::isManagedImageName(std::string_view name)
{
    if (name.size() != kManagedImageNameLength || !name.ends_with(kManagedImageExtension))
        return false;
    const std::string_view uuidText = name.substr(0, kUuidTextLength);
    const auto uuid = Uuid::parse(uuidText);
    return uuid && Text::lowercased(uuid->text()) == uuidText;
}

void UsageCardIcon::validate() const
{
    switch (m_kind) {
    case Kind::automatic:
    case Kind::brand:
        return;
    case Kind::symbol: {
        const auto &choices = symbolChoices();
        if (std::find(choices.begin(), choices.end(), m_name) == choices.end())
            throw UsagePresentationError::invalid();
        return;
    }
    case Kind::image:
        if (!isManagedImageName(m_name))
            throw UsagePresentationError::invalid();
        return;
    }
}

UsageCardIcon UsageCardIcon::fromJson(const Json &json, const std::string &path)
{
    if (!json.is_object())
        JsonDetail::throwTypeMismatch(path, "object", json);
    std::optional<Kind> found;
    std::size_t count = 0;
    for (const auto &[kind, key] : kCaseKeys) {
        if (json.contains(key)) {
            found = kind;
            ++count;
        }
    }
    if (count != 1)
        throw DecodingError(DecodingError::Kind::typeMismatch, path, "Invalid number of keys found, expected one.");

    const std::string key(caseKey(*found));
    const Json &payload = json.at(key);
    const JsonObjectReader reader(payload, path.empty() ? key : path + "." + key);
    switch (*found) {
    case Kind::automatic:
        return automatic();
    case Kind::brand:
        return brand(reader.required<UsageBrandIcon>("_0"));
    case Kind::symbol:
        return symbol(reader.required<std::string>("_0"));
    case Kind::image:
        return image(reader.required<std::string>("_0"));
    }
    return automatic();
}

Json UsageCardIcon::toJson() const
{
    Json payload = Json::object();
    if (m_kind == Kind::brand)
        payload["_0"] = encodeJson(m_brand);
    else if (m_kind != Kind::automatic)
        payload["_0"] = m_name;
    Json json = Json::object();
    json[std::string(caseKey(m_kind))] = std::move(payload);
    return json;
}

} // namespace ZazovoruVoda
