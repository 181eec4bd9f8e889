#include "ZazovoruVoda/Workbench/WorkbenchPreferences.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"

#include <cmath>
#include <set>

namespace ZazovoruVoda {
namespace {

[[noreturn]] void throwInvalidFormat()
{
    throw DarireriError::storage(std::string(WorkbenchPreferences::kInvalidFormatMessage));
}

bool isKnownSource(const std::string &source)
{
    return source == "both" || source == "codex" || source == "claude";
}

bool isAbsentOrFinite(const std::optional<double> &coordinate)
{
    return !coordinate || std::isfinite(*coordinate);
}

} // namespace

std::vector<DesktopCardPreference> WorkbenchPreferences::defaultCards()
{
    std::vector<DesktopCardPreference> cards;
    for (const DesktopCardKind kind : allCases<DesktopCardKind>())
        cards.emplace_back(kind);
    return cards;
}

void WorkbenchPreferences::validate() const
{
    if (schemaVersion != 1)
        throwInvalidFormat();
    // Exact comparison on purpose: the settings page offers only these three intervals.
    if (sampleInterval != 1.0 && sampleInterval != 2.0 && sampleInterval != 5.0)
        throwInvalidFormat();
    if (cards.size() != 3)
        throwInvalidFormat();
    std::set<DesktopCardKind> kinds;
    for (const auto &card : cards)
        kinds.insert(card.id);
    if (kinds.size() != 3)
        throwInvalidFormat();
    for (const auto &card : cards) {
        if (!isKnownSource(card.source) || !isAbsentOrFinite(card.x) || !isAbsentOrFinite(card.y))
            throwInvalidFormat();
    }
}

WorkbenchPreferences WorkbenchPreferences::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    WorkbenchPreferences preferences;
    preferences.schemaVersion = reader.required<std::int64_t>("schemaVersion");
    preferences.sampleInterval = reader.required<double>("sampleInterval");
    preferences.menuBarVisible = reader.required<bool>("menuBarVisible");
    preferences.cards = reader.required<std::vector<DesktopCardPreference>>("cards");
    return preferences;
}

Json WorkbenchPreferences::toJson() const
{
    return Json{
        {"schemaVersion", schemaVersion},
        {"sampleInterval", sampleInterval},
        {"menuBarVisible", menuBarVisible},
        {"cards", encodeJson(cards)},
    };
}

} // namespace ZazovoruVoda
