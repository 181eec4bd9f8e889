#include "ZazovoruVoda/Device/DeviceDashboardLayout.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"

#include <algorithm>
#include <set>

namespace ZazovoruVoda {
namespace {

using Card = DeviceCardID;
using Meter = DeviceMeterStyle;

DeviceCardPreference shown(Card id, std::int64_t columns, std::int64_t rows)
{
    return {id, columns, rows, true, Meter::bar};
}

DeviceCardPreference hidden(Card id, std::int64_t columns, std::int64_t rows)
{
    return {id, columns, rows, false, Meter::bar};
}

/// The default list each earlier version shipped; a document still holding it exactly was never customised and
/// takes today's default instead.
std::vector<DeviceCardPreference> earlierDefault(std::int64_t version)
{
    switch (version) {
    case 1:
        return {shown(Card::cpu, 7, 3),      shown(Card::thermal, 5, 6), shown(Card::network, 7, 3),
                shown(Card::profile, 3, 3),  shown(Card::memory, 3, 3),  shown(Card::storage, 3, 3),
                shown(Card::processes, 3, 3)};
    case 2:
        return {shown(Card::profile, 12, 2), shown(Card::memory, 3, 4),   shown(Card::storage, 3, 4),
                shown(Card::thermal, 3, 4),  shown(Card::traffic, 3, 4),  shown(Card::cpu, 4, 4),
                shown(Card::network, 4, 4),  shown(Card::processes, 4, 4)};
    case 3:
        return {shown(Card::profile, 4, 8), shown(Card::memory, 4, 4),   shown(Card::storage, 4, 4),
                shown(Card::thermal, 4, 4), shown(Card::traffic, 4, 4),  shown(Card::cpu, 4, 4),
                shown(Card::network, 4, 4), shown(Card::processes, 4, 4)};
    case 4:
        return {shown(Card::profile, 12, 3), shown(Card::memory, 4, 4),  shown(Card::storage, 4, 4),
                shown(Card::thermal, 4, 4),  shown(Card::cpu, 6, 4),     shown(Card::processes, 6, 4),
                hidden(Card::traffic, 4, 4), hidden(Card::network, 4, 4)};
    default:
        return {};
    }
}

[[noreturn]] void fail(std::string_view message)
{
    throw DarireriError::storage(std::string(message));
}

/// Version 1 had no traffic card and no two-row cards.
void checkVersionOneCards(const std::vector<DeviceCardPreference> &cards)
{
    if (cards.size() != 7)
        fail(DeviceDashboardLayout::kInvalidLegacyMessage);
    std::set<Card> ids;
    for (const auto &card : cards) {
        ids.insert(card.id);
        if (card.columns < 3 || card.columns > 12 || card.rows < 3 || card.rows > 9)
            fail(DeviceDashboardLayout::kInvalidLegacyMessage);
    }
    if (ids.size() != 7 || ids.contains(Card::traffic))
        fail(DeviceDashboardLayout::kInvalidLegacyMessage);
}

} // namespace

DeviceDashboardLayout::DeviceDashboardLayout() : DeviceDashboardLayout(defaultCards()) {}

DeviceDashboardLayout::DeviceDashboardLayout(std::vector<DeviceCardPreference> cards) : cards(std::move(cards)) {}

std::vector<DeviceCardPreference> DeviceDashboardLayout::defaultCards()
{
    return {shown(Card::profile, 12, 2), shown(Card::memory, 4, 4),  shown(Card::storage, 4, 4),
            shown(Card::thermal, 4, 4),  shown(Card::cpu, 6, 4),     shown(Card::processes, 6, 4),
            hidden(Card::traffic, 4, 4), hidden(Card::network, 4, 4)};
}

void DeviceDashboardLayout::validate() const
{
    if (schemaVersion != kCurrentSchemaVersion || cards.size() != allCases<Card>().size())
        fail(kInvalidMessage);
    std::set<Card> ids;
    for (const auto &card : cards) {
        if (!ids.insert(card.id).second)
            fail(kInvalidMessage);
        if (card.columns < 3 || card.columns > 12 || card.rows < 2 || card.rows > 9)
            fail(kInvalidMessage);
    }
}

void DeviceDashboardLayout::move(DeviceCardID moved, DeviceCardID target, bool after)
{
    if (moved == target)
        return;
    const auto from = std::ranges::find(cards, moved, &DeviceCardPreference::id);
    if (from == cards.end())
        return;
    const auto originalIndex = from - cards.begin();
    const DeviceCardPreference card = *from;
    cards.erase(from);
    const auto to = std::ranges::find(cards, target, &DeviceCardPreference::id);
    if (to == cards.end()) {
        cards.insert(cards.begin() + originalIndex, card);
        return;
    }
    cards.insert(after ? to + 1 : to, card);
}

void DeviceDashboardLayout::update(DeviceCardID id, const std::function<void(DeviceCardPreference &)> &change)
{
    const auto found = std::ranges::find(cards, id, &DeviceCardPreference::id);
    if (found == cards.end())
        return;
    DeviceCardPreference &card = *found;
    const std::int64_t oldColumns = card.columns;
    const std::int64_t oldRows = card.rows;
    change(card);
    if (card.columns == oldColumns && card.rows == oldRows)
        return;

    // 128-bit distances: the change may set any 64-bit value, and the snap must not overflow on it.
    const auto distance = [&card](const DeviceCardSize &size) {
        const __int128 columns = static_cast<__int128>(card.columns) - size.columns;
        const __int128 rows = static_cast<__int128>(card.rows) - size.rows;
        return (columns < 0 ? -columns : columns) + 2 * (rows < 0 ? -rows : rows);
    };
    const auto allowed = sizes(id);
    const DeviceCardSize *nearest = &allowed.front();
    for (const DeviceCardSize &size : allowed)
        if (distance(size) < distance(*nearest))
            nearest = &size;
    card.columns = nearest->columns;
    card.rows = nearest->rows;
}

DeviceDashboardLayout DeviceDashboardLayout::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    const auto version = reader.required<std::int64_t>("schemaVersion");
    auto cards = reader.required<std::vector<DeviceCardPreference>>("cards");

    if (version == 1) {
        checkVersionOneCards(cards);
        if (cards == earlierDefault(1))
            cards = defaultCards();
        else
            cards.push_back(hidden(Card::traffic, 3, 4));
    } else if (version >= 2 && version <= 4) {
        if (cards == earlierDefault(version))
            cards = defaultCards();
    } else if (version != kCurrentSchemaVersion) {
        fail(kUnsupportedVersionMessage);
    }

    DeviceDashboardLayout layout(std::move(cards));
    layout.validate();
    return layout;
}

Json DeviceDashboardLayout::toJson() const
{
    Json json = Json::object();
    json["schemaVersion"] = schemaVersion;
    json["cards"] = encodeJson(cards);
    return json;
}

} // namespace ZazovoruVoda
