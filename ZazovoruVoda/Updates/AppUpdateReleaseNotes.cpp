/*
 * Turns a release description into a list of titled notes. `releaseNotes` cuts the text to its
 * limit, unifies line ends, removes markup unless the format is plain text, and then walks the
 * lines. It gathers them in `pending` until a blank line or a new list or heading marker ends the
 * paragraph, when `flushNoteBlock` appends one note and empties `pending`. The regular expressions
 * are compiled once, on first use, and shared by later calls.
 */
#include "ZazovoruVoda/Updates/AppUpdateReleaseNotes.h"

#include "ZazovoruVoda/Foundation/Text.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>

namespace ZazovoruVoda::AppUpdateReleaseNotes {

namespace {

/// One compiled pattern; the patterns are constants, so a failure to compile is a programming error that leaves
/// the text unchanged rather than stopping the program.
class Pattern
{
public:
    explicit Pattern(const char *pattern)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_pattern.reset(icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), 0, status));
        if (U_FAILURE(status))
            m_pattern.reset();
    }

    icu::UnicodeString replaceAll(const icu::UnicodeString &text, const icu::UnicodeString &replacement) const
    {
        return replace(text, replacement, true);
    }
    icu::UnicodeString replaceFirst(const icu::UnicodeString &text) const { return replace(text, {}, false); }
    // `lookingAt` anchors the match at the start but does not require it to cover the whole text.
    bool matchesAtStart(const icu::UnicodeString &text) const
    {
        if (!m_pattern)
            return false;
        UErrorCode status = U_ZERO_ERROR;
        // An ICU matcher refers to its input instead of copying it and carries match state, so a
        // new one is made for each call and dropped before `text` can go away. The compiled
        // pattern itself is not altered by matching.
        std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(text, status));
        return U_SUCCESS(status) && matcher->lookingAt(status) && U_SUCCESS(status);
    }

private:
    icu::UnicodeString replace(const icu::UnicodeString &text, const icu::UnicodeString &replacement, bool all) const
    {
        if (!m_pattern)
            return text;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> matcher(m_pattern->matcher(text, status));
        if (U_FAILURE(status))
            return text;
        const icu::UnicodeString result =
            all ? matcher->replaceAll(replacement, status) : matcher->replaceFirst(replacement, status);
        return U_SUCCESS(status) ? result : text;
    }

    std::unique_ptr<icu::RegexPattern> m_pattern;
};

const Pattern &listOrHeadingStart()
{
    // White space must follow the marker: "- Faster", "2) Faster" and "## Faster" match, but "-5
    // dB" and "2.5 times faster" stay ordinary text.
    static const Pattern pattern("^(?:[-*\\u2022]\\s+|[0-9]+[.)]\\s+|#{1,6}\\s+)");
    return pattern;
}

std::string utf8(const icu::UnicodeString &text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

void replaceLiteral(icu::UnicodeString &text, const char *from, const char *to)
{
    text.findAndReplace(icu::UnicodeString::fromUTF8(from), icu::UnicodeString::fromUTF8(to));
}

/// The HTML clean-up, in its order: script and style blocks go with their content, block ends become blank lines,
/// list items bullets, line breaks line feeds, every other tag nothing; then the six entities, "&amp;" last so
/// that an escaped entity stays escaped once.
icu::UnicodeString withoutMarkup(icu::UnicodeString text)
{
    // The back-reference makes a script block end at a script closing tag and not at a style one.
    // The flags ignore case and let the dot cross line ends, and the lazy match stops at the first
    // closing tag, so text between two blocks survives.
    static const Pattern scripts("(?is)<(script|style)[^>]*>.*?</\\1\\s*>");
    static const Pattern blockEnds("(?i)</(?:p|div|h[1-6])\\s*>");
    static const Pattern listItems("(?i)<li(?:\\s[^>]*)?>");
    static const Pattern lineBreaks("(?i)</li\\s*>|<br\\s*/?>");
    static const Pattern tags("<[^>]+>");
    text = scripts.replaceAll(text, {});
    text = blockEnds.replaceAll(text, icu::UnicodeString::fromUTF8("\n\n"));
    // "$" and "\" are special in an ICU replacement; the bullet text holds neither.
    text = listItems.replaceAll(text, icu::UnicodeString::fromUTF8("\n\u2022 "));
    text = lineBreaks.replaceAll(text, icu::UnicodeString::fromUTF8("\n"));
    // Has to come after the specific patterns, because it would remove the very tags they look
    // for.
    text = tags.replaceAll(text, {});
    // Entities are decoded after the tags are gone, so "&lt;b&gt;" ends up as the visible text
    // "<b>" instead of being stripped as a tag.
    replaceLiteral(text, "&lt;", "<");
    replaceLiteral(text, "&gt;", ">");
    replaceLiteral(text, "&quot;", "\"");
    replaceLiteral(text, "&#39;", "'");
    replaceLiteral(text, "&nbsp;", " ");
    replaceLiteral(text, "&amp;", "&");
    return text;
}

bool isNewline(UChar32 c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

std::vector<icu::UnicodeString> lines(const icu::UnicodeString &text)
{
    std::vector<icu::UnicodeString> out;
    icu::UnicodeString current;
    for (int32_t index = 0; index < text.length();) {
        const UChar32 c = text.char32At(index);
        // Moves on by one or two UTF-16 units, so a character stored as a surrogate pair is never
        // split.
        index += U16_LENGTH(c);
        if (isNewline(c)) {
            out.push_back(current);
            current.remove();
        } else {
            current.append(c);
        }
    }
    // The last line needs no line end of its own. An empty text therefore gives one empty line,
    // which `releaseNotes` treats as blank.
    out.push_back(current);
    return out;
}

std::string joined(const std::vector<std::string> &parts, std::size_t from)
{
    std::string out;
    for (std::size_t index = from; index < parts.size(); ++index) {
        if (index > from)
            out += '\n';
        out += parts[index];
    }
    return out;
}

} // namespace

// Only the first line loses its marker. For example, "## Fixes", "Faster start", "Less memory"
// becomes the title "Fixes" with the detail "Faster start\nLess memory". If the first line had 61
// characters after its marker was removed, all three lines would form the title and there would be
// no detail.
void flushNoteBlock(std::vector<std::string> &pending, std::vector<AppUpdateReleaseNote> &into)
{
    if (pending.empty())
        return;
    const std::string head = utf8(listOrHeadingStart().replaceFirst(icu::UnicodeString::fromUTF8(pending.front())));
    if (pending.size() == 1 || Text::characterCount(head) > kMaximumHeadingCharacters) {
        std::string title = head;
        if (pending.size() > 1)
            title += "\n" + joined(pending, 1);
        into.push_back({std::move(title), std::nullopt});
    } else {
        into.push_back({head, joined(pending, 1)});
    }
    pending.clear();
}

std::vector<AppUpdateReleaseNote> releaseNotes(std::string_view description, std::optional<std::string_view> format)
{
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(Text::prefixCharacters(description, kMaximumDescriptionCharacters));
    // `lines` ends a line at a carriage return and again at a line feed. Left as a pair, they
    // would put an empty line after every line and so break each paragraph apart.
    replaceLiteral(text, "\r\n", "\n");
    // An absent format compares unequal to the text, so it takes the HTML path, as does any other
    // value; the comparison is case-sensitive.
    if (format != std::string_view("plain-text"))
        text = withoutMarkup(std::move(text));

    std::vector<AppUpdateReleaseNote> notes;
    std::vector<std::string> pending;
    for (const auto &line : lines(text)) {
        // Trimming comes before the marker test because the pattern is anchored at the start,
        // where the indent of a nested list item would hide its marker.
        const std::string trimmed = Text::trimmed(utf8(line));
        if (trimmed.empty()) {
            flushNoteBlock(pending, notes);
            continue;
        }
        // The flush runs before the line is added, so a marked line is always the first of its
        // paragraph, which is the one place where `flushNoteBlock` removes a marker.
        if (listOrHeadingStart().matchesAtStart(icu::UnicodeString::fromUTF8(trimmed)))
            flushNoteBlock(pending, notes);
        pending.push_back(trimmed);
    }
    // Emits the final paragraph when no blank line follows it; with nothing pending it does
    // nothing.
    flushNoteBlock(pending, notes);
    return notes;
}

} // namespace ZazovoruVoda::AppUpdateReleaseNotes
