#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The three floating desktop cards. Stored by raw value.
enum class DesktopCardKind { ai, today, device };

template <> struct EnumCases<DesktopCardKind>
{
    static constexpr std::array<std::pair<DesktopCardKind, std::string_view>, 3> values{{
        {DesktopCardKind::ai, "ai"},
        {DesktopCardKind::today, "today"},
        {DesktopCardKind::device, "device"},
    }};
};

/// The card's user-interface name ("AI 用量", "今日安排", "这台电脑").
std::string_view title(DesktopCardKind kind);
/// The name of the symbol image that stands for the card.
std::string_view symbol(DesktopCardKind kind);

/// A desktop card's size in points.
struct DesktopCardPanelSize
{
    double width = 0;
    double height = 0;

    friend bool operator==(const DesktopCardPanelSize &, const DesktopCardPanelSize &) = default;
};

/// Placement and behaviour of one desktop card. A list of cards is keyed by `id`.
struct DesktopCardPreference
{
    DesktopCardPreference() = default;
    /// A new card: hidden, every flag off, both AI providers, never placed.
    explicit DesktopCardPreference(DesktopCardKind kind) : id(kind) {}

    DesktopCardKind id = DesktopCardKind::ai;
    bool visible = false;
    /// Stays above ordinary windows instead of lying on the desktop.
    bool floating = false;
    /// Uses the compact size.
    bool small = false;
    /// Cannot be moved.
    bool locked = false;
    /// Pointer clicks pass through the card, so it cannot be moved either.
    bool clickThrough = false;
    /// Provider selection of the AI card: "both", "codex" or "claude".
    std::string source = "both";
    /// Lower-left corner in points, in global screen coordinates with y pointing up (origin at the bottom left of
    /// the main screen). Absent until the card has been placed once.
    std::optional<double> x;
    std::optional<double> y;

    /// The card panel's size: 220 points wide when small, else 260; the height follows the kind, and for the AI
    /// card whether it shows both providers.
    DesktopCardPanelSize panelSize() const;

    /// Reads every key but `x` and `y` as required; checks nothing beyond the types (see
    /// `WorkbenchPreferences::validate()`).
    static DesktopCardPreference fromJson(const Json &json, const std::string &path);
    /// Leaves out `x` and `y` when they are absent.
    Json toJson() const;

    friend bool operator==(const DesktopCardPreference &, const DesktopCardPreference &) = default;
};

} // namespace ZazovoruVoda
