#include "ZazovoruVoda/Workbench/WorkbenchTopEntryPreferences.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"

#include <algorithm>
#include <unordered_set>

namespace ZazovoruVoda {
namespace WorkbenchTopEntryPreferencesDetail {

using CardList = std::vector<WorkbenchMiniCardID>;

bool contains(const CardList &list, const WorkbenchMiniCardID &card)
{
    return std::find(list.begin(), list.end(), card) != list.end();
}

bool hasDuplicates(const CardList &list)
{
    std::unordered_set<WorkbenchMiniCardID> seen;
    for (const WorkbenchMiniCardID &card : list)
        if (!seen.insert(card).second)
            return true;
    return false;
}

[[noreturn]] void fail(std::string_view message)
{
    throw DarireriError::storage(std::string(message));
}

bool sameSet(const CardList &a, const CardList &b)
{
    const std::unordered_set<WorkbenchMiniCardID> left(a.begin(), a.end());
    const std::unordered_set<WorkbenchMiniCardID> right(b.begin(), b.end());
    return left == right;
}

/// Versions 2 and 3 kept disk and memory apart and had no processor card; both become the one capacity card in
/// the place of the first of them, and the processor card joins hidden at the end.
void migrateLegacyCards(WorkbenchTopEntryPreferences &preferences)
{
    const WorkbenchMiniCardID disk("disk");
    const WorkbenchMiniCardID memory("memory");
    CardList order;
    bool capacityPlaced = false;
    for (const WorkbenchMiniCardID &card : preferences.cardOrder) {
        if (card == disk || card == memory) {
            if (!capacityPlaced)
                order.push_back(WorkbenchMiniCardID::capacity);
            capacityPlaced = true;
            continue;
        }
        order.push_back(card);
    }
    order.push_back(WorkbenchMiniCardID::cpu);

    const CardList &oldVisible = preferences.visibleCards;
    CardList visible;
    for (const WorkbenchMiniCardID &card : order) {
        const bool shown = card == WorkbenchMiniCardID::capacity
                               ? contains(oldVisible, disk) || contains(oldVisible, memory)
                               : card != WorkbenchMiniCardID::cpu && contains(oldVisible, card);
        if (shown)
            visible.push_back(card);
    }
    preferences.cardOrder = std::move(order);
    preferences.visibleCards = std::move(visible);
}

/// The default layout, keeping the cards of usage sources the document already knew (and which of them showed).
void applyDefaultLayoutKeepingSources(WorkbenchTopEntryPreferences &preferences)
{
    CardList kept;
    for (const WorkbenchMiniCardID &card : preferences.cardOrder)
        if (card.hasSourceID())
            kept.push_back(card);
    CardList order = WorkbenchMiniCardID::builtIn();
    order.insert(order.end(), kept.begin(), kept.end());
    CardList visible = WorkbenchMiniCardID::defaultVisible();
    for (const WorkbenchMiniCardID &card : preferences.visibleCards)
        if (contains(kept, card))
            visible.push_back(card);
    preferences.cardOrder = std::move(order);
    preferences.visibleCards = std::move(visible);
}

} // namespace WorkbenchTopEntryPreferencesDetail

using namespace WorkbenchTopEntryPreferencesDetail;

WorkbenchTopEntryPreferences WorkbenchTopEntryPreferences::fromJson(const Json &json, const std::string &path)
{
    if (!json.is_object())
        JsonDetail::throwTypeMismatch(path, "object", json);
    const JsonObjectReader reader(json, path);
    WorkbenchTopEntryPreferences result;

    const auto version = reader.required<std::int64_t>("schemaVersion");
    if (version < 1 || version > kSchemaVersion)
        fail(kVersionMessage);
    result.enabled = reader.required<bool>("enabled");
    result.mode = reader.required<WorkbenchTopEntryMode>("mode");

    if (version >= 2) {
        result.cardOrder = reader.required<CardList>("cardOrder");
        result.visibleCards = reader.required<CardList>("visibleCards");
        result.showDate = reader.required<bool>("showDate");
        result.showWeather = reader.required<bool>("showWeather");
    } else {
        const auto sections = reader.optional<std::vector<WorkbenchMiniSection>>("visibleSections")
                                  .value_or(allCases<WorkbenchMiniSection>());
        const std::set<WorkbenchMiniSection> distinct(sections.begin(), sections.end());
        if (distinct.size() != sections.size())
            fail(kCardListMessage);
        result.setVisibleSections(sections);
    }

    result.showSeconds = reader.valueOr<bool>("showSeconds", false);
    if (const auto stated = reader.optional<bool>("usesDefaultLayout"))
        result.usesDefaultLayout = *stated;
    else if (version == 1)
        result.usesDefaultLayout = result.visibleSections().size() == allCases<WorkbenchMiniSection>().size();
    else
        result.usesDefaultLayout = result.cardOrder == WorkbenchMiniCardID::legacyBuiltIn() &&
                                   sameSet(result.visibleCards, WorkbenchMiniCardID::legacyBuiltIn());

    if (version == kSchemaVersion) {
        const auto providers = reader.required<std::vector<Uuid>>("optedInProviders");
        result.optedInProviders = std::set<Uuid>(providers.begin(), providers.end());
        return result;
    }
    if (version >= 2) {
        result.validateCards(WorkbenchMiniCardID::legacyBuiltIn());
        migrateLegacyCards(result);
    }
    if (result.usesDefaultLayout)
        applyDefaultLayoutKeepingSources(result);
    return result;
}

Json WorkbenchTopEntryPreferences::toJson() const
{
    Json json = Json::object();
    json["schemaVersion"] = schemaVersion;
    json["enabled"] = enabled;
    json["mode"] = encodeJson(mode);
    json["cardOrder"] = encodeJson(cardOrder);
    json["visibleCards"] = encodeJson(visibleCards);
    // A set of UUIDs orders by bytes, which is the order of their upper-case text.
    json["optedInProviders"] = encodeJson(std::vector<Uuid>(optedInProviders.begin(), optedInProviders.end()));
    json["usesDefaultLayout"] = usesDefaultLayout;
    json["showDate"] = showDate;
    json["showWeather"] = showWeather;
    json["showSeconds"] = showSeconds;
    return json;
}

void WorkbenchTopEntryPreferences::validateCards(const std::vector<WorkbenchMiniCardID> &builtIn) const
{
    if (cardOrder.size() > WorkbenchMiniCardID::maximumCount || hasDuplicates(cardOrder) || hasDuplicates(visibleCards))
        fail(kCardListMessage);
    for (const WorkbenchMiniCardID &card : cardOrder)
        if (!contains(builtIn, card) && !card.isCanonicalSource())
            fail(kCardListMessage);
    for (const WorkbenchMiniCardID &card : builtIn)
        if (!contains(cardOrder, card))
            fail(kCardListMessage);
    for (const WorkbenchMiniCardID &card : visibleCards)
        if (!contains(cardOrder, card))
            fail(kCardListMessage);
}

void WorkbenchTopEntryPreferences::validate() const
{
    if (schemaVersion != kSchemaVersion)
        fail(kVersionMessage);
    validateCards(WorkbenchMiniCardID::builtIn());
    for (const Uuid &provider : optedInProviders)
        if (!contains(cardOrder, WorkbenchMiniCardID::provider(provider)))
            fail(kUnknownSourceMessage);
}

std::vector<WorkbenchMiniSection> WorkbenchTopEntryPreferences::visibleSections() const
{
    std::vector<WorkbenchMiniSection> sections;
    const auto shows = [this](auto predicate) {
        return std::any_of(visibleCards.begin(), visibleCards.end(), predicate);
    };
    if (showDate || showWeather)
        sections.push_back(WorkbenchMiniSection::context);
    if (shows([](const WorkbenchMiniCardID &card) { return card == WorkbenchMiniCardID::todo; }))
        sections.push_back(WorkbenchMiniSection::agenda);
    if (shows([](const WorkbenchMiniCardID &card) {
            return card == WorkbenchMiniCardID::traffic || card == WorkbenchMiniCardID::capacity ||
                   card == WorkbenchMiniCardID::cpu || card == WorkbenchMiniCardID::network ||
                   card == WorkbenchMiniCardID::thermal;
        }))
        sections.push_back(WorkbenchMiniSection::device);
    if (shows([](const WorkbenchMiniCardID &card) {
            return card == WorkbenchMiniCardID::codex || card == WorkbenchMiniCardID::claude ||
                   card.providerID().has_value();
        }))
        sections.push_back(WorkbenchMiniSection::ai);
    return sections;
}

void WorkbenchTopEntryPreferences::setVisibleSections(const std::vector<WorkbenchMiniSection> &sections)
{
    const auto includes = [&sections](WorkbenchMiniSection section) {
        return std::find(sections.begin(), sections.end(), section) != sections.end();
    };
    usesDefaultLayout = false;
    showDate = showWeather = includes(WorkbenchMiniSection::context);
    std::erase_if(visibleCards, [&](const WorkbenchMiniCardID &card) { return !includes(sectionOf(card)); });
}

} // namespace ZazovoruVoda
