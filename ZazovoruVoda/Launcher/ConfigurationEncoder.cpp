#include "ZazovoruVoda/Launcher/ConfigurationEncoder.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {
namespace {

/// The document's indentation below its top level.
constexpr std::string_view kMemberIndent = "  ";

/// `value` as the pretty printer writes it one level into the document. The printer escapes every line break
/// inside strings, so each raw line break is layout and takes the one level of indentation more.
std::string configurationEncoderMemberText(const Json &value)
{
    std::string standalone = JsonDocument::encode(value);
    standalone.pop_back(); // the document's final newline
    std::string text;
    text.reserve(standalone.size() + standalone.size() / 8);
    for (const char character : standalone) {
        text += character;
        if (character == '\n')
            text += kMemberIndent;
    }
    return text;
}

template <class Value, class Kept> const std::string &configurationEncoderKeptText(const Value &value, Kept &kept)
{
    if (!kept.from || *kept.from != value) {
        // Forget the old text first: an encoding error must not leave it standing for the new value.
        kept.from.reset();
        kept.text = configurationEncoderMemberText(encodeJson(value));
        kept.from = value;
    }
    return kept.text;
}

} // namespace

std::string ConfigurationEncoder::encode(const DarireriConfiguration &configuration)
{
    const Json rest = configuration.toJsonWithoutApplicationLists();
    std::vector<std::pair<std::string, std::string>> ownTexts;
    ownTexts.reserve(rest.size());
    for (const auto &[key, value] : rest.items())
        ownTexts.emplace_back(key, configurationEncoderMemberText(value));

    std::vector<std::pair<std::string_view, const std::string *>> members;
    members.reserve(ownTexts.size() + 2);
    for (const auto &[key, text] : ownTexts)
        members.emplace_back(key, &text);
    members.emplace_back("applicationOrder", &configurationEncoderKeptText(configuration.applicationOrder, m_order));
    members.emplace_back("applicationMetadata",
                         &configurationEncoderKeptText(configuration.applicationMetadata, m_metadata));
    // The printer writes an object's keys in the order of its map: byte order.
    std::sort(members.begin(), members.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    std::size_t size = 4;
    for (const auto &[key, text] : members)
        size += key.size() + text->size() + 10;
    std::string document;
    document.reserve(size);
    document += "{\n";
    for (std::size_t index = 0; index < members.size(); ++index) {
        if (index > 0)
            document += ",\n";
        document += kMemberIndent;
        document += JsonDocument::encodeCompact(Json(std::string(members[index].first)));
        document += ": ";
        document += *members[index].second;
    }
    document += "\n}\n";
    return document;
}

} // namespace ZazovoruVoda
