#pragma once

#include <memory>
#include <ostream>
#include <string>

namespace ZazovoruVoda {

/// A sentence that many findings of one scan carry (why an item is listed, what removing it means). Copies share
/// one immutable string, so a scan of a few hundred thousand items keeps each sentence once instead of per item.
/// Reads and compares like the `std::string` it holds.
class SpaceCleaningSharedText
{
public:
    SpaceCleaningSharedText() = default;
    SpaceCleaningSharedText(const char *text) : SpaceCleaningSharedText(std::string(text)) {}
    SpaceCleaningSharedText(std::string text)
        : m_text(text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text)))
    {
    }

    const std::string &str() const { return m_text ? *m_text : emptyText(); }
    operator const std::string &() const { return str(); }
    bool empty() const { return !m_text; }
    std::size_t size() const { return str().size(); }
    const char *c_str() const { return str().c_str(); }

    friend bool operator==(const SpaceCleaningSharedText &left, const SpaceCleaningSharedText &right)
    {
        return left.m_text == right.m_text || left.str() == right.str();
    }
    friend bool operator==(const SpaceCleaningSharedText &left, const std::string &right)
    {
        return left.str() == right;
    }
    friend bool operator==(const SpaceCleaningSharedText &left, const char *right) { return left.str() == right; }
    friend std::ostream &operator<<(std::ostream &stream, const SpaceCleaningSharedText &text)
    {
        return stream << text.str();
    }

private:
    static const std::string &emptyText()
    {
        static const std::string text;
        return text;
    }

    /// Null for the empty text.
    std::shared_ptr<const std::string> m_text;
};

} // namespace ZazovoruVoda
