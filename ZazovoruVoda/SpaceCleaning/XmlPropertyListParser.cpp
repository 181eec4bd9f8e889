#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/SpaceCleaning/PropertyListReader.h"

#include <charconv>
#include <cmath>
#include <limits>

// The XML form: an optional declaration and document type, then <plist> holding one value of <dict>, <array>,
// <string>, <key>, <integer>, <real>, <date>, <data>, <true/> or <false/>. Only the predefined and numeric
// character references are understood: a document type that declares its own entities gets no expansion, which
// also keeps entity-expansion attacks out.

namespace ZazovoruVoda::PropertyListReader {

void appendUtf8(std::string &out, char32_t scalar)
{
    if (scalar < 0x80) {
        out.push_back(static_cast<char>(scalar));
    } else if (scalar < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (scalar >> 6)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else if (scalar < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (scalar >> 12)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (scalar >> 18)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    }
}

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ':';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

/// Days from 1970-01-01 to a proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

std::optional<unsigned> digits(std::string_view text, std::size_t position, std::size_t count)
{
    if (position + count > text.size())
        return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[position + i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

/// "YYYY-MM-DDTHH:MM:SSZ", optionally with a fraction of a second before the "Z".
std::optional<Date> parseDate(std::string_view text)
{
    const auto year = digits(text, 0, 4);
    const auto month = digits(text, 5, 2);
    const auto day = digits(text, 8, 2);
    const auto hour = digits(text, 11, 2);
    const auto minute = digits(text, 14, 2);
    const auto second = digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 60)
        return std::nullopt;
    std::string_view rest = text.substr(19);
    double fraction = 0;
    if (rest.starts_with(".")) {
        std::size_t end = 1;
        double scale = 0.1;
        while (end < rest.size() && rest[end] >= '0' && rest[end] <= '9') {
            fraction += (rest[end] - '0') * scale;
            scale /= 10;
            ++end;
        }
        if (end == 1)
            return std::nullopt;
        rest.remove_prefix(end);
    }
    if (rest != "Z")
        return std::nullopt;
    const std::int64_t days = daysFromCivil(*year, *month, *day);
    const double unixSeconds =
        static_cast<double>(days) * 86400.0 + *hour * 3600.0 + *minute * 60.0 + *second + fraction;
    return Date::fromUnixSeconds(unixSeconds);
}

std::optional<PropertyListNode::Integer> parseInteger(std::string_view text)
{
    PropertyListNode::Integer value;
    if (text.starts_with("-")) {
        value.negative = true;
        text.remove_prefix(1);
    } else if (text.starts_with("+")) {
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value.magnitude, base);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (value.magnitude == 0)
        value.negative = false;
    // The form allows any signed 64-bit value and unsigned values above it; nothing below the signed minimum.
    if (value.negative && value.magnitude > std::uint64_t{1} << 63)
        return std::nullopt;
    return value;
}

std::optional<double> parseReal(std::string_view text)
{
    std::string lower;
    for (char c : text)
        lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    bool negative = false;
    std::string_view body = lower;
    if (body.starts_with("+") || body.starts_with("-")) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body == "nan")
        return std::numeric_limits<double>::quiet_NaN();
    if (body == "inf" || body == "infinity")
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    if (body.empty() || body.front() == '+' || body.front() == '-')
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (error != std::errc() || end != body.data() + body.size())
        return std::nullopt;
    return negative ? -value : value;
}

class XmlParser
{
public:
    explicit XmlParser(std::string_view bytes) : m_text(bytes) {}

    std::optional<PropertyListNode> run()
    {
        if (m_text.starts_with("\xEF\xBB\xBF"))
            m_position = 3;
        if (!skipMisc(true))
            return std::nullopt;
        std::string name;
        bool empty = false;
        if (!openTag(name, empty))
            return std::nullopt;
        std::optional<PropertyListNode> result;
        if (name == "plist") {
            if (empty || !skipMisc(false))
                return std::nullopt;
            std::string valueName;
            bool valueEmpty = false;
            if (!openTag(valueName, valueEmpty))
                return std::nullopt;
            result = value(valueName, valueEmpty, 0);
            if (!result || !skipMisc(false) || !closeTag("plist"))
                return std::nullopt;
        } else {
            result = value(name, empty, 0);
            if (!result)
                return std::nullopt;
        }
        if (!skipMisc(false) || m_position != m_text.size())
            return std::nullopt;
        return result;
    }

private:
    bool atEnd() const { return m_position >= m_text.size(); }
    bool lookingAt(std::string_view token) const { return m_text.substr(m_position).starts_with(token); }

    bool skipPast(std::string_view terminator)
    {
        const std::size_t found = m_text.find(terminator, m_position);
        if (found == std::string_view::npos)
            return false;
        m_position = found + terminator.size();
        return true;
    }

    bool skipDocumentType()
    {
        // "<!DOCTYPE" ... ">", with an optional internal subset in brackets that may itself hold ">".
        int brackets = 0;
        while (!atEnd()) {
            const char c = m_text[m_position++];
            if (c == '[')
                ++brackets;
            else if (c == ']')
                --brackets;
            else if (c == '>' && brackets <= 0)
                return true;
        }
        return false;
    }

    /// White space, comments and (before the root only) processing instructions and the document type.
    bool skipMisc(bool prolog)
    {
        while (!atEnd()) {
            if (isSpace(m_text[m_position])) {
                ++m_position;
            } else if (lookingAt("<!--")) {
                m_position += 4;
                if (!skipPast("-->"))
                    return false;
            } else if (lookingAt("<?")) {
                m_position += 2;
                if (!skipPast("?>"))
                    return false;
            } else if (prolog && lookingAt("<!DOCTYPE")) {
                if (!skipDocumentType())
                    return false;
            } else {
                break;
            }
        }
        return true;
    }

    bool openTag(std::string &name, bool &empty)
    {
        if (!lookingAt("<") || lookingAt("</"))
            return false;
        ++m_position;
        const std::size_t start = m_position;
        while (!atEnd() && isNameCharacter(m_text[m_position]))
            ++m_position;
        if (m_position == start)
            return false;
        name = std::string(m_text.substr(start, m_position - start));
        // Attributes (such as version="1.0") are skipped, honouring quotes so that a ">" inside one is not the end.
        char quote = 0;
        while (!atEnd()) {
            const char c = m_text[m_position++];
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                empty = m_text[m_position - 2] == '/';
                return true;
            }
        }
        return false;
    }

    bool closeTag(std::string_view name)
    {
        if (!lookingAt("</"))
            return false;
        m_position += 2;
        if (!lookingAt(name))
            return false;
        m_position += name.size();
        while (!atEnd() && isSpace(m_text[m_position]))
            ++m_position;
        if (!lookingAt(">"))
            return false;
        ++m_position;
        return true;
    }

    bool reference(std::string &out)
    {
        const std::size_t end = m_text.find(';', m_position);
        if (end == std::string_view::npos || end - m_position > 12)
            return false;
        const std::string_view name = m_text.substr(m_position + 1, end - m_position - 1);
        m_position = end + 1;
        if (name == "lt")
            out.push_back('<');
        else if (name == "gt")
            out.push_back('>');
        else if (name == "amp")
            out.push_back('&');
        else if (name == "quot")
            out.push_back('"');
        else if (name == "apos")
            out.push_back('\'');
        else if (name.starts_with("#")) {
            std::string_view number = name.substr(1);
            int base = 10;
            if (number.starts_with("x") || number.starts_with("X")) {
                base = 16;
                number.remove_prefix(1);
            }
            std::uint32_t scalar = 0;
            const auto [ptr, error] = std::from_chars(number.data(), number.data() + number.size(), scalar, base);
            if (number.empty() || error != std::errc() || ptr != number.data() + number.size() || scalar == 0 ||
                scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF))
                return false;
            appendUtf8(out, scalar);
        } else {
            return false;
        }
        return true;
    }

    /// Character data up to the element's end tag: text, references, CDATA sections and comments; no elements.
    std::optional<std::string> content(std::string_view name)
    {
        std::string out;
        while (!atEnd()) {
            const char c = m_text[m_position];
            if (c == '&') {
                if (!reference(out))
                    return std::nullopt;
            } else if (lookingAt("<![CDATA[")) {
                m_position += 9;
                const std::size_t end = m_text.find("]]>", m_position);
                if (end == std::string_view::npos)
                    return std::nullopt;
                out.append(m_text.substr(m_position, end - m_position));
                m_position = end + 3;
            } else if (lookingAt("<!--")) {
                m_position += 4;
                if (!skipPast("-->"))
                    return std::nullopt;
            } else if (c == '<') {
                // A document that is not UTF-8 is damaged, as an XML reader must treat it.
                if (!closeTag(name) || !Text::isValidUtf8(out))
                    return std::nullopt;
                if (out.size() > kMaximumDecodedBytes - m_decodedBytes)
                    return std::nullopt;
                m_decodedBytes += out.size();
                return out;
            } else {
                out.push_back(c);
                ++m_position;
            }
        }
        return std::nullopt;
    }

    std::optional<PropertyListNode> value(const std::string &name, bool empty, std::size_t depth)
    {
        if (depth > kMaximumDepth || ++m_values > kMaximumValues)
            return std::nullopt;
        if (name == "true" || name == "false") {
            if (!empty && !closeTag(name))
                return std::nullopt;
            return PropertyListNode(name == "true");
        }
        if (name == "dict")
            return dictionary(empty, depth);
        if (name == "array")
            return array(empty, depth);
        if (name != "string" && name != "key" && name != "integer" && name != "real" && name != "date" &&
            name != "data")
            return std::nullopt;
        std::optional<std::string> text = empty ? std::optional<std::string>(std::string()) : content(name);
        if (!text)
            return std::nullopt;
        if (name == "string" || name == "key")
            return PropertyListNode(std::move(*text));
        if (name == "integer") {
            const auto parsed = parseInteger(trimmed(*text));
            return parsed ? std::optional(PropertyListNode(*parsed)) : std::nullopt;
        }
        if (name == "real") {
            const auto parsed = parseReal(trimmed(*text));
            return parsed ? std::optional(PropertyListNode(*parsed)) : std::nullopt;
        }
        if (name == "date") {
            const auto parsed = parseDate(trimmed(*text));
            return parsed ? std::optional(PropertyListNode(*parsed)) : std::nullopt;
        }
        std::string compact;
        for (char c : *text)
            if (!isSpace(c))
                compact.push_back(c);
        auto bytes = Base64::decode(compact);
        return bytes ? std::optional(PropertyListNode(std::move(*bytes))) : std::nullopt;
    }

    std::optional<PropertyListNode> array(bool empty, std::size_t depth)
    {
        PropertyListNode::Array values;
        if (empty)
            return PropertyListNode(std::move(values));
        while (true) {
            if (!skipMisc(false))
                return std::nullopt;
            if (lookingAt("</"))
                return closeTag("array") ? std::optional(PropertyListNode(std::move(values))) : std::nullopt;
            std::string name;
            bool childEmpty = false;
            if (!openTag(name, childEmpty))
                return std::nullopt;
            auto element = value(name, childEmpty, depth + 1);
            if (!element)
                return std::nullopt;
            values.push_back(std::move(*element));
        }
    }

    std::optional<PropertyListNode> dictionary(bool empty, std::size_t depth)
    {
        PropertyListNode::Dictionary entries;
        if (empty)
            return PropertyListNode(std::move(entries));
        while (true) {
            if (!skipMisc(false))
                return std::nullopt;
            if (lookingAt("</"))
                return closeTag("dict") ? std::optional(PropertyListNode(std::move(entries))) : std::nullopt;
            std::string name;
            bool childEmpty = false;
            if (!openTag(name, childEmpty) || name != "key")
                return std::nullopt;
            const auto key = value(name, childEmpty, depth + 1);
            if (!key || key->text() == nullptr)
                return std::nullopt;
            std::string keyText = *key->text();
            if (!skipMisc(false) || !openTag(name, childEmpty))
                return std::nullopt;
            auto element = value(name, childEmpty, depth + 1);
            if (!element)
                return std::nullopt;
            entries.emplace_back(std::move(keyText), std::move(*element));
        }
    }

    std::string_view m_text;
    std::size_t m_position = 0;
    std::size_t m_values = 0;
    std::size_t m_decodedBytes = 0;
};

} // namespace

std::optional<PropertyListNode> parseXml(std::string_view bytes)
{
    return XmlParser(bytes).run();
}

} // namespace ZazovoruVoda::PropertyListReader
