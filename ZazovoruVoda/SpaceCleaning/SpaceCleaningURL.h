#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <atomic>
#include <compare>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ZazovoruVoda {

/// A location as the space cleaner stores and compares it: a file URL (an absolute path, marked as a directory
/// when it was made with a trailing slash) or any other absolute URL, kept as its text. Stored documents hold
/// `absoluteString()` ("file:///home/dev/.npm/_cacache/", "https://example.com/x"); the path is percent-encoded
/// there, so any byte sequence survives a round trip through JSON.
///
/// Equality compares the absolute text, so "file:///a" and "file:///a/" are two different URLs, as a stored
/// document wrote them.
class SpaceCleaningURL
{
public:
    /// An empty non-file URL; only useful as a placeholder before assignment.
    SpaceCleaningURL() = default;

    /// The file URL of `path`. A path that does not start with "/" is taken from the root; repeated slashes are
    /// collapsed; a trailing slash marks a directory, as does `isDirectory`. "." and ".." stay as written
    /// (see `standardized()`).
    static SpaceCleaningURL fileURL(std::string_view path, bool isDirectory = false);
    /// Reads absolute URL text. A "file:" URL must name an absolute path ("file:///...", or "file://localhost/...")
    /// without a query, a fragment or an encoded NUL byte; any other text must start with a scheme. Anything else
    /// gives none.
    static std::optional<SpaceCleaningURL> parse(std::string_view text);

    bool isFileURL() const { return m_isFile; }
    /// Made with a trailing slash (a directory URL).
    bool hasDirectoryPath() const { return m_isFile && m_isDirectory; }
    /// The decoded path of a file URL, without a trailing slash ("/" for the root); empty for other URLs.
    const std::string &path() const { return m_isFile ? text() : emptyText(); }
    /// The URL as stored: "file://" and the percent-encoded path (with "/" appended for a directory URL), or the
    /// text of another URL unchanged.
    std::string absoluteString() const;

    /// The last component of the path ("/" for the root, empty for other URLs).
    std::string lastPathComponent() const;
    /// The text after the last "." of the last component, when that "." is neither its first nor its last
    /// character; empty otherwise.
    std::string pathExtension() const;
    /// The parent folder as a directory URL; the root stays the root. Other URLs are returned unchanged.
    SpaceCleaningURL deletingLastPathComponent() const;
    /// The URL of `component` inside this folder; `component` may hold further "/"-separated components.
    SpaceCleaningURL appendingPathComponent(std::string_view component, bool isDirectory = false) const;
    /// The path with "." components dropped and each ".." removing the component before it (never above "/").
    SpaceCleaningURL standardized() const;
    /// The components of the path, without empty ones ("/" gives none).
    std::vector<std::string> pathComponents() const;

    static SpaceCleaningURL fromJson(const Json &json, const std::string &path);
    Json toJson() const { return absoluteString(); }

    friend bool operator==(const SpaceCleaningURL &left, const SpaceCleaningURL &right)
    {
        return left.m_isFile == right.m_isFile && left.m_isDirectory == right.m_isDirectory &&
               (left.m_text == right.m_text || left.text() == right.text());
    }
    friend std::strong_ordering operator<=>(const SpaceCleaningURL &left, const SpaceCleaningURL &right)
    {
        return left.absoluteString() <=> right.absoluteString();
    }

private:
    /// An unchanging text shared by the copies of a URL: one allocation for the count and the string, and one
    /// pointer in each copy. A scan holds a URL for each of hundreds of thousands of items, most of them twice.
    class SharedText
    {
    public:
        SharedText() = default;
        explicit SharedText(std::string text) : m_block(new Block{{1}, std::move(text)}) {}
        SharedText(const SharedText &other) noexcept : m_block(other.m_block)
        {
            if (m_block != nullptr)
                m_block->references.fetch_add(1, std::memory_order_relaxed);
        }
        SharedText(SharedText &&other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
        SharedText &operator=(SharedText other) noexcept
        {
            std::swap(m_block, other.m_block);
            return *this;
        }
        ~SharedText()
        {
            if (m_block != nullptr && m_block->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
                delete m_block;
        }

        explicit operator bool() const { return m_block != nullptr; }
        const std::string &operator*() const { return m_block->text; }
        friend bool operator==(const SharedText &left, const SharedText &right)
        {
            return left.m_block == right.m_block;
        }

    private:
        struct Block
        {
            std::atomic<std::size_t> references;
            const std::string text;
        };
        Block *m_block = nullptr;
    };

    static const std::string &emptyText();
    const std::string &text() const { return m_text ? *m_text : emptyText(); }

    bool m_isFile = false;
    bool m_isDirectory = false;
    /// The decoded path of a file URL, or the whole text of another URL; none for the empty text. Never changed
    /// once made, so copies of a URL share it: a scan holds the same root and item paths in several places.
    SharedText m_text;
};

} // namespace ZazovoruVoda

template <> struct std::hash<ZazovoruVoda::SpaceCleaningURL>
{
    std::size_t operator()(const ZazovoruVoda::SpaceCleaningURL &url) const noexcept
    {
        return std::hash<std::string>{}(url.absoluteString());
    }
};
