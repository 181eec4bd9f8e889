#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// A web address whose path, query or fragment may hold named placeholders in braces ("{ID}", "{名字}"). The
/// scheme and host never hold one, so a filled address always goes to the site the user configured.
/// Every failure throws `DarireriError::invalidTarget`.
class WebURLTemplate
{
public:
    struct Segment
    {
        enum class Kind { literal, variable };
        Kind kind = Kind::literal;
        std::string text; // the literal text, or the variable's name

        friend bool operator==(const Segment &, const Segment &) = default;
    };

    /// Parses and validates a template text (trimmed at both ends first).
    explicit WebURLTemplate(std::string_view text);

    /// The template text, trimmed.
    const std::string &source() const { return m_source; }
    /// The distinct variable names in order of first appearance, at most 16.
    const std::vector<std::string> &variables() const { return m_variables; }
    const std::vector<Segment> &segments() const { return m_segments; }

    /// The filled address: each variable's value percent-encoded outside the unreserved characters.
    std::string resolvedURL(const std::map<std::string, std::string> &values) const;
    /// Scheme, host and port of the site followed by "/".
    std::string originURL() const;

    friend bool operator==(const WebURLTemplate &, const WebURLTemplate &) = default;

private:
    std::string m_source;
    std::vector<std::string> m_variables;
    std::vector<Segment> m_segments;
};

} // namespace ZazovoruVoda
