#pragma once

#include "ZazovoruVoda/Launcher/DarireriConfiguration.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// Writes a configuration as the bytes of `configuration.json`: exactly `JsonDocument::encode(configuration.toJson())`,
/// throwing what that throws. The application order and metadata grow with every installed application and make
/// up most of the document, yet a commit rarely changes them; their encoded text is kept and written again while
/// they stay equal, so a commit pays for the members it changed. Used from one thread at a time.
class ConfigurationEncoder
{
public:
    std::string encode(const DarireriConfiguration &configuration);

private:
    /// One member's text as it stands inside the document, and what it was made from.
    template <class Value> struct Kept
    {
        std::optional<Value> from;
        std::string text;
    };

    Kept<std::vector<std::string>> m_order;
    Kept<std::map<std::string, ApplicationMetadata>> m_metadata;
};

} // namespace ZazovoruVoda
