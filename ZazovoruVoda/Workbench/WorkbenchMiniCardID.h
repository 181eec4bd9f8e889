#pragma once

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Workbench/WorkbenchDestination.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ZazovoruVoda {

/// One card of the Mini panel and the island: a built-in card ("network", "cpu", ...) or the card of one usage
/// source, "provider:" or "balance:" followed by the source's lower-case UUID. Any text reads; which ids a document
/// may hold is decided by the preference checks.
struct WorkbenchMiniCardID
{
    WorkbenchMiniCardID() = default;
    explicit WorkbenchMiniCardID(std::string text) : rawValue(std::move(text)) {}

    std::string rawValue;

    static const WorkbenchMiniCardID network;
    static const WorkbenchMiniCardID thermal;
    static const WorkbenchMiniCardID capacity;
    static const WorkbenchMiniCardID todo;
    static const WorkbenchMiniCardID codex;
    static const WorkbenchMiniCardID claude;
    static const WorkbenchMiniCardID cpu;
    static const WorkbenchMiniCardID traffic;

    /// The built-in cards, which are also the default order.
    static const std::vector<WorkbenchMiniCardID> &builtIn();
    /// The first seven built-ins; "traffic" starts hidden.
    static const std::vector<WorkbenchMiniCardID> &defaultVisible();
    /// The built-in set and default order of documents of versions 2 and 3, with "disk" and "memory" where the
    /// current set has "capacity" and without "cpu".
    static const std::vector<WorkbenchMiniCardID> &legacyBuiltIn();
    /// The most ids a card order may hold.
    static constexpr std::size_t maximumCount = 256;

    static WorkbenchMiniCardID provider(const Uuid &uuid);
    static WorkbenchMiniCardID apiBalance(const Uuid &uuid);

    /// The UUID after "provider:", in either case; none without the prefix or with text that is no UUID.
    std::optional<Uuid> providerID() const;
    /// The UUID after "balance:", read the same way.
    std::optional<Uuid> apiBalanceID() const;
    bool hasSourceID() const { return providerID() || apiBalanceID(); }
    /// A source id whose UUID is written in lower case, as `provider` and `apiBalance` write it.
    bool isCanonicalSource() const;
    /// A built-in id or a canonical source id. Legacy ids ("disk", "memory") and every other text are not.
    bool isRecognized() const;
    bool isBuiltIn() const;
    /// Where a click on the card leads: the network monitor, the device page or one of its readings, the calendar,
    /// an AI provider's page, or the usage the AI page shows on one source or balance. None for any other id.
    std::optional<WorkbenchDestination> destination() const;

    static WorkbenchMiniCardID fromJson(const Json &json, const std::string &path);
    Json toJson() const { return rawValue; }

    friend bool operator==(const WorkbenchMiniCardID &, const WorkbenchMiniCardID &) = default;
    friend auto operator<=>(const WorkbenchMiniCardID &, const WorkbenchMiniCardID &) = default;
};

/// The groups of the older, section-based card choice. `context` holds no card: it stands for the date and weather
/// of the panel's header.
enum class WorkbenchMiniSection { context, agenda, device, ai };

template <> struct EnumCases<WorkbenchMiniSection>
{
    static constexpr std::array<std::pair<WorkbenchMiniSection, std::string_view>, 4> values{{
        {WorkbenchMiniSection::context, "context"},
        {WorkbenchMiniSection::agenda, "agenda"},
        {WorkbenchMiniSection::device, "device"},
        {WorkbenchMiniSection::ai, "ai"},
    }};
};

/// The section a card counts in for the section view: "todo" is agenda; "codex", "claude" and every provider card
/// are ai; every other id (balance cards, legacy and unknown ids included) is device.
WorkbenchMiniSection sectionOf(const WorkbenchMiniCardID &card);

} // namespace ZazovoruVoda

template <> struct std::hash<ZazovoruVoda::WorkbenchMiniCardID>
{
    std::size_t operator()(const ZazovoruVoda::WorkbenchMiniCardID &id) const noexcept
    {
        return std::hash<std::string>{}(id.rawValue);
    }
};
