#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// Text rules shared by the whole core, all on UTF-8 and all through ICU. A "character" is a user-perceived
/// character (an extended grapheme cluster), never a byte or a code unit.
namespace Text {

/// Number of user-perceived characters.
std::size_t characterCount(std::string_view text);
/// The text split into user-perceived characters.
std::vector<std::string> characters(std::string_view text);
/// The first `count` user-perceived characters (all of the text when it is shorter).
std::string prefixCharacters(std::string_view text, std::size_t count);

/// The text without white space and line breaks (Unicode White_Space) at either end.
std::string trimmed(std::string_view text);
/// True when any scalar is a control character (general category Cc).
bool containsControlCharacter(std::string_view text);
bool isValidUtf8(std::string_view text);
/// True when the text is not UTF-8 or holds a control or format scalar (general categories Cc and Cf): line
/// breaks and tabs, but also invisible marks such as a zero-width space or a direction override that make text
/// read differently from what it does.
bool containsControlOrFormatCharacter(std::string_view text);

/// The text made safe to print on a terminal, every byte of the original still readable from it: C0 controls
/// and DEL as `\x1b`, C1 controls and the marks that reorder or break displayed text (direction controls, line
/// and paragraph separators) as `\u202e`, bytes that are not UTF-8 as `\xff`, and the backslash as `\\`, so that
/// an escape written by the text itself cannot pass for one made here. Everything else, Chinese included, stays as
/// it is. A terminal takes ESC, CSI and the other controls as commands (a new title, a cleared screen, colours, a
/// line that was never printed); text from a document never gets to give them.
std::string escapedForTerminal(std::string_view text);

/// The canonically composed form (NFC). Text that is not UTF-8 comes back unchanged.
std::string canonicallyComposed(std::string_view text);
/// True when the two texts are canonically equivalent: the same characters, however they are composed
/// ("é" as one scalar or as "e" and a combining accent).
bool canonicallyEqual(std::string_view a, std::string_view b);

/// Locale-independent full lower-casing.
std::string lowercased(std::string_view text);
/// Case-, diacritic- and width-insensitive folding with the fixed locale en_US_POSIX, then lower-cased: the form
/// searches compare, whatever the user's locale.
std::string folded(std::string_view text);
/// Transliteration to Latin script ("Any-Latin"): Chinese becomes pinyin syllables with tone marks, separated by
/// spaces. Gives the empty text when the transform gives nothing.
std::string toLatin(std::string_view text);

/// Finder-style comparison for sorting names: case-blind, runs of digits compared by numeric value, Chinese by
/// pinyin. Negative, zero or positive.
int localizedStandardCompare(std::string_view a, std::string_view b);
/// The bytes that order as `localizedStandardCompare` orders: comparing two keys bytewise gives the sign that
/// comparing their names gives. For sorting many names, where making each key once costs far less than comparing
/// the names again at every step.
std::string localizedStandardSortKey(std::string_view text);

} // namespace Text
} // namespace ZazovoruVoda
