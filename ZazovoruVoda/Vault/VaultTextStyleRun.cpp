#include "ZazovoruVoda/Vault/VaultTextStyleRun.h"

namespace ZazovoruVoda {

VaultTextStyleRun VaultTextStyleRun::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    return VaultTextStyleRun(reader.required<std::int64_t>("location"), reader.required<std::int64_t>("length"),
                             reader.required<VaultFontFamily>("family"), reader.required<double>("size"),
                             reader.required<bool>("bold"), reader.required<bool>("italic"),
                             reader.required<bool>("underline"), reader.valueOr<bool>("strikethrough", false),
                             reader.valueOr("textColor", VaultTextColor::automatic),
                             reader.valueOr("highlightColor", VaultHighlightColor::none));
}

Json VaultTextStyleRun::toJson() const
{
    Json json = Json::object();
    json["location"] = m_location;
    json["length"] = m_length;
    json["family"] = encodeJson(m_family);
    json["size"] = m_size;
    json["bold"] = m_bold;
    json["italic"] = m_italic;
    json["underline"] = m_underline;
    json["strikethrough"] = m_strikethrough;
    json["textColor"] = encodeJson(m_textColor);
    json["highlightColor"] = encodeJson(m_highlightColor);
    return json;
}

} // namespace ZazovoruVoda
