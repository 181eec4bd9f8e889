#include "ZazovoruVoda/Foundation/Text.h"

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace ZazovoruVoda::Text {
namespace {

icu::UnicodeString toUnicode(std::string_view text)
{
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString &text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

// ICU services are expensive to create and not safe to share between threads, so each thread keeps its own.
icu::BreakIterator &characterIterator()
{
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            throw std::runtime_error("ICU character break iterator unavailable");
        return made;
    }();
    return *iterator;
}

icu::Transliterator &latinTransliterator()
{
    thread_local std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(
            icu::Transliterator::createInstance("Any-Latin", UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            throw std::runtime_error("ICU Any-Latin transliterator unavailable");
        return made;
    }();
    return *transliterator;
}

icu::Collator &standardCollator()
{
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(icu::Locale("zh", "CN"), status));
        if (U_FAILURE(status))
            throw std::runtime_error("ICU collator unavailable");
        made->setStrength(icu::Collator::SECONDARY);
        made->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        return made;
    }();
    return *collator;
}

template <class Visit> void forEachBoundary(const icu::UnicodeString &text, Visit visit)
{
    icu::BreakIterator &iterator = characterIterator();
    iterator.setText(text);
    int32_t start = iterator.first();
    for (int32_t end = iterator.next(); end != icu::BreakIterator::DONE; start = end, end = iterator.next())
        visit(start, end);
}

} // namespace

std::size_t characterCount(std::string_view text)
{
    if (text.empty())
        return 0;
    std::size_t count = 0;
    forEachBoundary(toUnicode(text), [&](int32_t, int32_t) { ++count; });
    return count;
}

std::vector<std::string> characters(std::string_view text)
{
    std::vector<std::string> out;
    if (text.empty())
        return out;
    const icu::UnicodeString unicode = toUnicode(text);
    forEachBoundary(unicode, [&](int32_t start, int32_t end) {
        out.push_back(toUtf8(icu::UnicodeString(unicode, start, end - start)));
    });
    return out;
}

std::string prefixCharacters(std::string_view text, std::size_t count)
{
    if (text.empty() || count == 0)
        return {};
    // Every character takes at least one byte, so an ASCII text of at most `count` bytes is whole as it is. Model
    // names are such texts, one per record of a session log: the round trip through ICU would cost more than reading
    // the record's line.
    if (text.size() <= count &&
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(text);
    const icu::UnicodeString unicode = toUnicode(text);
    std::size_t taken = 0;
    int32_t cut = unicode.length();
    bool done = false;
    forEachBoundary(unicode, [&](int32_t, int32_t end) {
        if (done)
            return;
        if (++taken == count) {
            cut = end;
            done = true;
        }
    });
    return toUtf8(icu::UnicodeString(unicode, 0, cut));
}

std::string trimmed(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    // Walk scalars from the front and the back; only White_Space scalars are removed.
    while (begin < end) {
        int32_t offset = static_cast<int32_t>(begin);
        UChar32 c;
        U8_NEXT(text.data(), offset, static_cast<int32_t>(end), c);
        if (c < 0 || !u_isUWhiteSpace(c))
            break;
        begin = static_cast<std::size_t>(offset);
    }
    while (end > begin) {
        int32_t offset = static_cast<int32_t>(end);
        UChar32 c;
        U8_PREV(text.data(), static_cast<int32_t>(begin), offset, c);
        if (c < 0 || !u_isUWhiteSpace(c))
            break;
        end = static_cast<std::size_t>(offset);
    }
    return std::string(text.substr(begin, end - begin));
}

bool containsControlCharacter(std::string_view text)
{
    int32_t offset = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (offset < length) {
        UChar32 c;
        U8_NEXT(text.data(), offset, length, c);
        if (c >= 0 && u_charType(c) == U_CONTROL_CHAR)
            return true;
    }
    return false;
}

bool containsControlOrFormatCharacter(std::string_view text)
{
    int32_t offset = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (offset < length) {
        UChar32 c;
        U8_NEXT(text.data(), offset, length, c);
        if (c < 0)
            return true;
        const auto type = u_charType(c);
        if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR)
            return true;
    }
    return false;
}

bool isValidUtf8(std::string_view text)
{
    int32_t offset = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (offset < length) {
        UChar32 c;
        U8_NEXT(text.data(), offset, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

namespace {

/// Scalars outside Cc that still change what a terminal shows: the bidirectional controls and the line and
/// paragraph separators.
bool reordersOrBreaksDisplay(UChar32 c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           c == 0x2028 || c == 0x2029;
}

void appendHex(std::string &out, std::string_view prefix, unsigned value, int digits)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    out += prefix;
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out.push_back(kDigits[(value >> shift) & 0xF]);
}

} // namespace

std::string escapedForTerminal(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    int32_t offset = 0;
    const auto length = static_cast<int32_t>(text.size());
    while (offset < length) {
        const int32_t start = offset;
        UChar32 c;
        U8_NEXT(text.data(), offset, length, c);
        if (c < 0) {
            for (int32_t i = start; i < offset; ++i)
                appendHex(out, "\\x", static_cast<unsigned char>(text[static_cast<std::size_t>(i)]), 2);
        } else if (c < 0x20 || c == 0x7F) {
            appendHex(out, "\\x", static_cast<unsigned>(c), 2);
        } else if ((c >= 0x80 && c <= 0x9F) || reordersOrBreaksDisplay(c)) {
            appendHex(out, "\\u", static_cast<unsigned>(c), 4);
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)));
        }
    }
    return out;
}

std::string canonicallyComposed(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !isValidUtf8(text))
        return std::string(text);
    const icu::StringPiece piece(text.data(), static_cast<int32_t>(text.size()));
    if (nfc->isNormalizedUTF8(piece, status) && U_SUCCESS(status))
        return std::string(text);
    status = U_ZERO_ERROR;
    std::string composed;
    icu::StringByteSink<std::string> sink(&composed);
    nfc->normalizeUTF8(0, piece, sink, nullptr, status);
    return U_SUCCESS(status) ? composed : std::string(text);
}

bool canonicallyEqual(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    // Pure ASCII texts are already composed, so unequal bytes mean unequal text; most comparisons end here.
    const auto isAscii = [](std::string_view text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    if (isAscii(a) && isAscii(b))
        return false;
    return canonicallyComposed(a) == canonicallyComposed(b);
}

std::string lowercased(std::string_view text)
{
    // Plain ASCII lowers byte by byte to what ICU gives, without two conversions: paths and names mostly are.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string lowered(text);
        for (char &c : lowered)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return lowered;
    }
    icu::UnicodeString unicode = toUnicode(text);
    unicode.toLower(icu::Locale::getRoot());
    return toUtf8(unicode);
}

std::string folded(std::string_view text)
{
    // Plain ASCII has no wide forms, marks or compositions, and folds its case to lower case letter for letter:
    // the same result without the Unicode passes, for the paths and names that are most of what is folded.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string result(text);
        for (char &c : result)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return result;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *nfkd = icu::Normalizer2::getNFKDInstance(status);
    const icu::Normalizer2 *nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2 *nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        throw std::runtime_error("ICU normalizer unavailable");

    // Width: only the wide and narrow compatibility forms are replaced (full-width Latin, half-width kana).
    const icu::UnicodeString source = toUnicode(text);
    icu::UnicodeString widthFolded;
    for (int32_t i = 0; i < source.length();) {
        const UChar32 c = source.char32At(i);
        const auto type = static_cast<UDecompositionType>(u_getIntPropertyValue(c, UCHAR_DECOMPOSITION_TYPE));
        icu::UnicodeString decomposition;
        if ((type == U_DT_WIDE || type == U_DT_NARROW) && nfkd->getDecomposition(c, decomposition))
            widthFolded.append(decomposition);
        else
            widthFolded.append(c);
        i += U16_LENGTH(c);
    }

    widthFolded.foldCase(U_FOLD_CASE_DEFAULT);
    icu::UnicodeString decomposed = nfd->normalize(widthFolded, status);
    icu::UnicodeString withoutMarks;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            withoutMarks.append(c);
        i += U16_LENGTH(c);
    }
    icu::UnicodeString composed = nfc->normalize(withoutMarks, status);
    if (U_FAILURE(status))
        return lowercased(text);
    composed.toLower(icu::Locale::getRoot());
    return toUtf8(composed);
}

std::string toLatin(std::string_view text)
{
    icu::UnicodeString unicode = toUnicode(text);
    latinTransliterator().transliterate(unicode);
    return toUtf8(unicode);
}

std::string localizedStandardSortKey(std::string_view text)
{
    const icu::UnicodeString unicode =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::Collator &collator = standardCollator();
    // A key takes a few bytes per UTF-16 unit; a buffer of that size holds nearly every key in one pass, where a
    // fixed small one made long texts (paths) compute their key twice. The buffer stays with the thread, so each
    // key costs one allocation of its own length.
    thread_local std::vector<uint8_t> buffer;
    const std::size_t expected = std::size_t(unicode.length()) * 4 + 16;
    if (buffer.size() < expected)
        buffer.resize(expected);
    int32_t length = collator.getSortKey(unicode, buffer.data(), int32_t(buffer.size()));
    if (length > int32_t(buffer.size())) {
        buffer.resize(std::size_t(length));
        length = collator.getSortKey(unicode, buffer.data(), int32_t(buffer.size()));
    }
    return std::string(reinterpret_cast<const char *>(buffer.data()), std::size_t(std::max(length, int32_t(0))));
}

int localizedStandardCompare(std::string_view a, std::string_view b)
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        standardCollator().compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                       icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
    if (U_FAILURE(status))
        return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
    return result == UCOL_LESS ? -1 : (result == UCOL_EQUAL ? 0 : 1);
}

} // namespace ZazovoruVoda::Text
