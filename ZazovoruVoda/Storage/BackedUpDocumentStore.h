#pragma once

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// The backed-up document-store pattern: one versioned JSON document with a size cap, a `.previous` copy of the
/// last good file, and a preserved copy of any file that a recovery replaces.
///
/// `Policy` supplies the store's parameters:
///   using Document = ...;
///   static constexpr std::size_t kCapBytes;
///   [[noreturn]] static void throwTooLargeToRead();   // the file was kept
///   [[noreturn]] static void throwTooLargeToWrite();  // the existing file was not changed
///   static Document fromJson(const Json &);           // decodes and validates (refusing unsupported versions)
///   static void validate(const Document &);
///   static Json toJson(const Document &);
///   static std::filesystem::path preservedPath(const std::filesystem::path &url, const Uuid &uuid);
/// and may supply, when its document is not written with `JsonDocument::encode` of `toJson`:
///   static std::string encode(const Document &);       // the bytes to write
///
/// A document the program cannot read is never overwritten by a save; every failure is thrown to the caller and
/// leaves the files as they were, except for copies already completed.
template <class Policy> class BackedUpDocumentStore
{
public:
    using Document = typename Policy::Document;

    explicit BackedUpDocumentStore(std::filesystem::path url) : m_url(std::move(url)) {}

    const std::filesystem::path &url() const { return m_url; }
    /// The location with ".previous" appended to the file name.
    std::filesystem::path backupURL() const
    {
        std::filesystem::path backup = m_url;
        backup += ".previous";
        return backup;
    }

    /// The document, or none when no file exists at the location.
    std::optional<Document> load() const
    {
        if (!DocumentFile::exists(m_url))
            return std::nullopt;
        return readAndDecode(m_url);
    }

    /// Checks and decodes a block of bytes into a validated document.
    static Document decode(std::string_view bytes)
    {
        if (bytes.size() > Policy::kCapBytes)
            Policy::throwTooLargeToRead();
        return Policy::fromJson(JsonDocument::parse(bytes));
    }

    /// Validates and writes a document, first copying the current good file to `.previous`.
    void save(const Document &document) const
    {
        Policy::validate(document);
        const std::string encoded = encode(document);
        if (encoded.size() > Policy::kCapBytes)
            Policy::throwTooLargeToWrite();
        ProtectedAtomicFile::createFolders(m_url.parent_path());
        if (DocumentFile::exists(m_url)) {
            const std::string current = readCheckedBytes(m_url);
            ProtectedAtomicFile::keepAsBackup(current, m_url, backupURL());
        }
        ProtectedAtomicFile::writeDocument(encoded, m_url);
    }

    /// Replaces the document with its `.previous` copy (after copying the current file aside) and returns the
    /// restored document. The `.previous` file stays.
    Document restorePrevious() const
    {
        const std::string previous = readWithinCap(backupURL());
        Document document = decode(previous);
        if (DocumentFile::exists(m_url))
            DocumentFile::copy(m_url, Policy::preservedPath(m_url, Uuid::random()), UINT64_MAX);
        ProtectedAtomicFile::writeDocument(previous, m_url);
        return document;
    }

    /// The bytes `save` writes for a document (before the size check).
    static std::string encode(const Document &document)
    {
        if constexpr (requires { Policy::encode(document); })
            return Policy::encode(document);
        else
            return JsonDocument::encode(Policy::toJson(document));
    }

private:
    /// The whole file; a file above the cap is refused before its bytes are read.
    static std::string readWithinCap(const std::filesystem::path &path)
    {
        DocumentFile::Contents contents = DocumentFile::read(path, Policy::kCapBytes);
        if (contents.exceedsCap)
            Policy::throwTooLargeToRead();
        return std::move(contents.bytes);
    }

    static Document readAndDecode(const std::filesystem::path &path) { return decode(readWithinCap(path)); }

    /// The file's bytes after they passed every read check.
    static std::string readCheckedBytes(const std::filesystem::path &path)
    {
        std::string bytes = readWithinCap(path);
        (void)decode(bytes);
        return bytes;
    }

    std::filesystem::path m_url;
};

} // namespace ZazovoruVoda
