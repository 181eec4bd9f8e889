#pragma once

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningPathView.h"

#include <atomic>
#include <compare>
#include <cstdint>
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

    bool isFileURL() const { return m_text.isFile(); }
    /// Made with a trailing slash (a directory URL).
    bool hasDirectoryPath() const { return m_text.isFile() && m_text.isDirectory(); }
    /// The decoded path of a file URL, without a trailing slash ("/" for the root); empty for other URLs. Read in
    /// place: valid while this URL (or a copy of it) lives.
    SpaceCleaningPathView path() const { return m_text.isFile() ? m_text.view() : SpaceCleaningPathView(); }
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

    /// Makes the URLs of the entries of one folder, their texts packed together in a few allocations instead of one
    /// each: a scan makes one for every entry it lists. Each URL made keeps its allocation alive, so a URL kept
    /// long after its siblings holds their texts too; only a listing that keeps most of what it makes should use
    /// it.
    class Siblings;

    static SpaceCleaningURL fromJson(const Json &json, const std::string &path);
    Json toJson() const { return absoluteString(); }

    friend bool operator==(const SpaceCleaningURL &left, const SpaceCleaningURL &right)
    {
        return left.m_text == right.m_text ||
               (left.m_text.isFile() == right.m_text.isFile() &&
                left.m_text.isDirectory() == right.m_text.isDirectory() && left.text() == right.text());
    }
    friend std::strong_ordering operator<=>(const SpaceCleaningURL &left, const SpaceCleaningURL &right)
    {
        return left.absoluteString() <=> right.absoluteString();
    }

private:
    /// An unchanging text shared by the copies of a URL, with the two marks of its kind, in place after a small
    /// header: one allocation (or a share of one made for a folder's entries) for the count, the marks and the
    /// characters, and one pointer in each copy. A scan holds a URL for each of hundreds of thousands of items.
    class SharedText
    {
    public:
        /// Where an allocation starts: the count of the URLs that point into it.
        struct Owner
        {
            std::atomic<std::uint32_t> references;
        };
        /// The header before the characters (and their terminating NUL byte) of one text.
        struct Entry
        {
            /// Bytes from the start of the allocation to this header.
            std::uint32_t ownerOffset;
            /// The size in bytes, shifted left by 2, with `kFile` and `kDirectory` below.
            std::uint32_t sizeAndMarks;
        };
        static constexpr std::uint32_t kFile = 1;
        static constexpr std::uint32_t kDirectory = 2;
        /// The longest text one holds.
        static constexpr std::size_t kMaximumSize = (std::size_t{1} << 30) - 1;

        SharedText() = default;
        /// A text of its own allocation.
        SharedText(std::string_view text, bool isFile, bool isDirectory);
        /// Takes one reference of `entry`'s allocation, already counted.
        explicit SharedText(const Entry *entry) noexcept : m_entry(entry) {}
        SharedText(const SharedText &other) noexcept : m_entry(other.m_entry)
        {
            if (m_entry != nullptr)
                owner()->references.fetch_add(1, std::memory_order_relaxed);
        }
        SharedText(SharedText &&other) noexcept : m_entry(std::exchange(other.m_entry, nullptr)) {}
        SharedText &operator=(SharedText other) noexcept
        {
            std::swap(m_entry, other.m_entry);
            return *this;
        }
        ~SharedText()
        {
            if (m_entry != nullptr && owner()->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
                ::operator delete(owner());
        }

        explicit operator bool() const { return m_entry != nullptr; }
        SpaceCleaningPathView view() const
        {
            return m_entry != nullptr
                       ? SpaceCleaningPathView(reinterpret_cast<const char *>(m_entry + 1), m_entry->sizeAndMarks >> 2)
                       : SpaceCleaningPathView();
        }
        bool isFile() const { return m_entry != nullptr && (m_entry->sizeAndMarks & kFile) != 0; }
        bool isDirectory() const { return m_entry != nullptr && (m_entry->sizeAndMarks & kDirectory) != 0; }
        friend bool operator==(const SharedText &left, const SharedText &right)
        {
            return left.m_entry == right.m_entry;
        }

        /// Writes an entry for `size` characters at `at`, `ownerOffset` bytes into its allocation; the characters
        /// go after it, and the NUL byte after them is written here.
        static Entry *place(unsigned char *at, std::size_t ownerOffset, std::size_t size, bool isFile,
                            bool isDirectory);

    private:
        Owner *owner() const
        {
            return reinterpret_cast<Owner *>(
                const_cast<unsigned char *>(reinterpret_cast<const unsigned char *>(m_entry) - m_entry->ownerOffset));
        }

        const Entry *m_entry = nullptr;
    };

    SpaceCleaningPathView text() const { return m_text.view(); }

    /// The decoded path of a file URL, or the whole text of another URL, with its kind; none for the empty non-file
    /// URL. Never changed once made, so copies of a URL share it: a scan holds the same root and item paths in
    /// several places.
    SharedText m_text;
};

class SpaceCleaningURL::Siblings
{
public:
    /// For `count` entries of `directory` (a file URL) whose names take `nameBytes` together.
    Siblings(const SpaceCleaningURL &directory, std::size_t count, std::size_t nameBytes);
    ~Siblings();
    Siblings(const Siblings &) = delete;
    Siblings &operator=(const Siblings &) = delete;

    /// `directory.appendingPathComponent(name, isDirectory)` for a plain name (no "/", not empty); any other
    /// name is appended as `appendingPathComponent` does.
    SpaceCleaningURL child(std::string_view name, bool isDirectory);

private:
    /// Gives up the reference this maker holds on `m_block`.
    void releaseBlock();

    std::string_view m_parent;
    SpaceCleaningURL m_directory;
    std::size_t m_remainingCount;
    std::size_t m_remainingBytes;
    unsigned char *m_block = nullptr;
    std::size_t m_used = 0;
    std::size_t m_capacity = 0;
};

} // namespace ZazovoruVoda

template <> struct std::hash<ZazovoruVoda::SpaceCleaningURL>
{
    std::size_t operator()(const ZazovoruVoda::SpaceCleaningURL &url) const noexcept
    {
        return std::hash<std::string>{}(url.absoluteString());
    }
};
