#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// A search text of the process lists, prepared once per search: trimmed of white space and line breaks at both
/// ends, and folded for the case- and diacritic-insensitive containment test that names are searched with.
class DeviceProcessQuery
{
public:
    explicit DeviceProcessQuery(std::string_view text);

    /// True when nothing but white space was typed: such a query keeps everything.
    bool isEmpty() const { return m_trimmed.empty(); }
    const std::string &trimmed() const { return m_trimmed; }

    /// Whether `text` contains the query, ignoring case and diacritics.
    bool isContained(std::string_view text) const;
    /// Whether the decimal text of `pid` contains the query as a plain substring.
    bool isContainedInPID(std::int32_t pid) const;

private:
    std::string m_trimmed;
    std::string m_folded;
    bool m_foldedIsAscii = true;
};

} // namespace ZazovoruVoda
