#pragma once

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Workbench/WorkbenchMiniCardID.h"

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ZazovoruVoda {

/// What resting the pointer at the top edge opens: the whole workbench window, or the quick summary (the Mini
/// panel in the island). Stored by case name.
enum class WorkbenchTopEntryMode { workbench, summary };

template <> struct EnumCases<WorkbenchTopEntryMode>
{
    static constexpr std::array<std::pair<WorkbenchTopEntryMode, std::string_view>, 2> values{{
        {WorkbenchTopEntryMode::workbench, "workbench"},
        {WorkbenchTopEntryMode::summary, "summary"},
    }};
};

/// The top-edge entry and the Mini panel's card choice, the document `Workbench/top-entry.json` (schema version
/// 4; versions 1 to 3 are read and migrated). Every value in memory has version 4.
struct WorkbenchTopEntryPreferences
{
    static constexpr std::int64_t kSchemaVersion = 4;

    static constexpr std::string_view kVersionMessage = "顶部入口设置版本无法读取，原文件已保留。";
    static constexpr std::string_view kCardListMessage = "迷你信息显示设置包含重复项目，原文件已保留。";
    static constexpr std::string_view kUnknownSourceMessage = "迷你信息显示设置引用了未知用量来源，原文件已保留。";

    std::int64_t schemaVersion = kSchemaVersion;
    bool enabled = true;
    WorkbenchTopEntryMode mode = WorkbenchTopEntryMode::summary;
    /// Every card the layout knows, shown or hidden, in display order.
    std::vector<WorkbenchMiniCardID> cardOrder = WorkbenchMiniCardID::builtIn();
    /// The cards shown; each is also in `cardOrder`, whose order the display follows.
    std::vector<WorkbenchMiniCardID> visibleCards = WorkbenchMiniCardID::defaultVisible();
    /// External usage providers whose cards the user chose to show.
    std::set<Uuid> optedInProviders;
    /// The layout is still the default one, so cards of newly configured sources join it by themselves.
    bool usesDefaultLayout = true;
    bool showDate = true;
    bool showWeather = true;
    bool showSeconds = false;

    static WorkbenchTopEntryPreferences defaults() { return {}; }

    /// Reads a document of any supported version, migrating the older ones; does not run `validate()` (the store
    /// does). Throws `DecodingError` and `DarireriError::storage`.
    static WorkbenchTopEntryPreferences fromJson(const Json &json, const std::string &path = {});
    /// Every key but the legacy "visibleSections"; provider UUIDs in upper case, sorted.
    Json toJson() const;

    /// Throws the card-list message when the lists break a structural rule against the built-in list `builtIn`.
    void validateCards(const std::vector<WorkbenchMiniCardID> &builtIn) const;
    /// Throws when the value may not be stored.
    void validate() const;

    /// The section view of the card choice, in the order context, agenda, device, ai.
    std::vector<WorkbenchMiniSection> visibleSections() const;
    /// Keeps the cards of the given sections only (never adds one, never reorders) and sets the header from
    /// context; the layout stops being the default one.
    void setVisibleSections(const std::vector<WorkbenchMiniSection> &sections);

    /// The cards to show now, in `cardOrder`'s order. `available` lists every card the system can show (built-ins,
    /// then provider cards, then balance cards); `providerCards` are the provider cards among them, which show only
    /// once their provider is opted in.
    std::vector<WorkbenchMiniCardID> displayedCards(const std::vector<WorkbenchMiniCardID> &available,
                                                    const std::unordered_set<WorkbenchMiniCardID> &providerCards) const;
    /// Freezes what is displayed into an explicit layout that gives every available card a place; run before
    /// every edit.
    void normalize(const std::vector<WorkbenchMiniCardID> &availableCards,
                   const std::unordered_set<WorkbenchMiniCardID> &providerCards);
    /// Shows or hides one recognised card; an unrecognised id changes nothing.
    void setVisible(const WorkbenchMiniCardID &card, bool visible, bool isProvider);
    /// Moves a card next to another one of the order; nothing changes when either is missing or both are one.
    void move(const WorkbenchMiniCardID &card, const WorkbenchMiniCardID &relativeTo, bool after);

    friend bool operator==(const WorkbenchTopEntryPreferences &, const WorkbenchTopEntryPreferences &) = default;
};

} // namespace ZazovoruVoda
