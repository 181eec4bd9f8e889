#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

#include "ZazovoruVoda/Foundation/Json.h"

#include <algorithm>
#include <cctype>

namespace ZazovoruVoda::UsagePresentationSourceID {
namespace {

constexpr std::string_view kAIPrefix = "ai.";
constexpr std::string_view kServicePrefix = "service.";
constexpr std::string_view kAPIPrefix = "api.";

std::string lowerCaseText(const Uuid &uuid)
{
    std::string text = uuid.text();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isPrefixedUuid(std::string_view identifier, std::string_view prefix)
{
    if (!identifier.starts_with(prefix))
        return false;
    const std::string_view rest = identifier.substr(prefix.size());
    const auto uuid = Uuid::parse(rest);
    return uuid && lowerCaseText(*uuid) == rest;
}

} // namespace

std::string ai(AIProvider provider)
{
    return std::string(kAIPrefix) + std::string(rawValue(provider));
}

std::string service(const Uuid &configurationID)
{
    return std::string(kServicePrefix) + lowerCaseText(configurationID);
}

std::string api(const Uuid &configurationID)
{
    return std::string(kAPIPrefix) + lowerCaseText(configurationID);
}

bool isValid(std::string_view identifier)
{
    for (const AIProvider provider : allCases<AIProvider>())
        if (identifier == ai(provider))
            return true;
    return isPrefixedUuid(identifier, kServicePrefix) || isPrefixedUuid(identifier, kAPIPrefix);
}

} // namespace ZazovoruVoda::UsagePresentationSourceID
