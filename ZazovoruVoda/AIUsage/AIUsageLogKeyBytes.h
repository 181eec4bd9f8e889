#pragma once

#include "ZazovoruVoda/Foundation/AIProvider.h"

#include <cstddef>
#include <string_view>

namespace ZazovoruVoda {

/// The bytes without which a session-log line cannot be one the usage parse recognizes, found before the line is
/// parsed: most of a log is conversation, and a line that lacks them is passed over on its bytes alone.
///
/// A Claude line is recognized only with a "usage" member, a Codex line only with a "type" of "turn_context" or
/// "token_count". In JSON such a name or text is either written as it reads, quotes included, or spelled with an
/// escape `\u00XX` of a letter or the underscore (`XX` from 40 to 7F). A line holding neither form cannot be
/// recognized by any reader of JSON, whatever else it holds; the search is therefore allowed to answer a false
/// "maybe" (the word inside a text, an escape of another letter), never a false "no".
class AIUsageLogKeyBytes
{
public:
    explicit AIUsageLogKeyBytes(AIProvider provider);

    /// The first position in [`from`, `to`) where one of the provider's key forms starts; `to` when there is none.
    /// Reads no byte outside the range.
    const char *find(const char *from, const char *to) const;

    /// Whether `text` holds one of the key forms, with the same answer as `find`. Asked of one line at a time: a
    /// Claude line is searched from its end back, since its usage member follows the message's content, which is
    /// most of the line.
    bool occursIn(std::string_view text) const;

    /// Whether a line (without its line feed and carriage return) is shaped as a JSON object: a brace first and last,
    /// apart from white space and a byte-order mark. A passed-over line that is not counts as damaged, as a parsed
    /// one would: lines cut short and lines of another kind of value are told from lines the parse only has no use
    /// for.
    static bool hasObjectOutline(std::string_view line);

private:
    AIProvider m_provider;
};

} // namespace ZazovoruVoda
