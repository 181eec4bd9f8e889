#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// Font family of a stretch of private text. The pages give the families their names and faces.
enum class VaultFontFamily { system, serif, monospaced, pingFang, kaiti, heiti, helvetica, georgia, menlo };

/// Ink of a stretch of private text; `automatic` is the page's normal ink.
enum class VaultTextColor { automatic, red, orange, green, blue, purple, gray };

/// Background of a stretch of private text; `none` is no background.
enum class VaultHighlightColor { none, yellow, green, blue, pink, purple };

template <> struct EnumCases<VaultFontFamily>
{
    static constexpr std::array<std::pair<VaultFontFamily, std::string_view>, 9> values{{
        {VaultFontFamily::system, "system"},
        {VaultFontFamily::serif, "serif"},
        {VaultFontFamily::monospaced, "monospaced"},
        {VaultFontFamily::pingFang, "pingFang"},
        {VaultFontFamily::kaiti, "kaiti"},
        {VaultFontFamily::heiti, "heiti"},
        {VaultFontFamily::helvetica, "helvetica"},
        {VaultFontFamily::georgia, "georgia"},
        {VaultFontFamily::menlo, "menlo"},
    }};
};

template <> struct EnumCases<VaultTextColor>
{
    static constexpr std::array<std::pair<VaultTextColor, std::string_view>, 7> values{{
        {VaultTextColor::automatic, "automatic"},
        {VaultTextColor::red, "red"},
        {VaultTextColor::orange, "orange"},
        {VaultTextColor::green, "green"},
        {VaultTextColor::blue, "blue"},
        {VaultTextColor::purple, "purple"},
        {VaultTextColor::gray, "gray"},
    }};
};

template <> struct EnumCases<VaultHighlightColor>
{
    static constexpr std::array<std::pair<VaultHighlightColor, std::string_view>, 6> values{{
        {VaultHighlightColor::none, "none"},
        {VaultHighlightColor::yellow, "yellow"},
        {VaultHighlightColor::green, "green"},
        {VaultHighlightColor::blue, "blue"},
        {VaultHighlightColor::pink, "pink"},
        {VaultHighlightColor::purple, "purple"},
    }};
};

/// The style of one stretch of a private text's body. Positions count UTF-16 code units from the start of the body,
/// the measure the editor's text system uses. A run is made with all ten fields; afterwards only strikethrough, text
/// colour and highlight can change.
class VaultTextStyleRun
{
public:
    /// Smallest and largest point size a stored run may carry.
    static constexpr double kMinimumSize = 10;
    static constexpr double kMaximumSize = 28;

    VaultTextStyleRun(std::int64_t location, std::int64_t length, VaultFontFamily family, double size, bool bold,
                      bool italic, bool underline, bool strikethrough = false,
                      VaultTextColor textColor = VaultTextColor::automatic,
                      VaultHighlightColor highlightColor = VaultHighlightColor::none)
        : m_location(location), m_length(length), m_family(family), m_size(size), m_bold(bold), m_italic(italic),
          m_underline(underline), m_strikethrough(strikethrough), m_textColor(textColor),
          m_highlightColor(highlightColor)
    {
    }

    /// Start of the stretch, in UTF-16 code units.
    std::int64_t location() const { return m_location; }
    /// Length of the stretch, in UTF-16 code units.
    std::int64_t length() const { return m_length; }
    VaultFontFamily family() const { return m_family; }
    /// Point size.
    double size() const { return m_size; }
    bool bold() const { return m_bold; }
    bool italic() const { return m_italic; }
    bool underline() const { return m_underline; }
    bool strikethrough() const { return m_strikethrough; }
    VaultTextColor textColor() const { return m_textColor; }
    VaultHighlightColor highlightColor() const { return m_highlightColor; }

    void setStrikethrough(bool strikethrough) { m_strikethrough = strikethrough; }
    void setTextColor(VaultTextColor color) { m_textColor = color; }
    void setHighlightColor(VaultHighlightColor color) { m_highlightColor = color; }

    /// Reads the ten keys: "location", "length", "family", "size", "bold", "italic" and "underline" are required;
    /// "strikethrough" (false), "textColor" (`automatic`) and "highlightColor" (`none`) may be missing. Throws
    /// `DecodingError`.
    static VaultTextStyleRun fromJson(const Json &json, const std::string &path = {});
    /// All ten keys.
    Json toJson() const;

    /// All ten fields equal; the size compares as a number, so a run whose size is not a number equals nothing.
    friend bool operator==(const VaultTextStyleRun &, const VaultTextStyleRun &) = default;

private:
    std::int64_t m_location;
    std::int64_t m_length;
    VaultFontFamily m_family;
    double m_size;
    bool m_bold;
    bool m_italic;
    bool m_underline;
    bool m_strikethrough;
    VaultTextColor m_textColor;
    VaultHighlightColor m_highlightColor;
};

} // namespace ZazovoruVoda
