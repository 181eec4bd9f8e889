#pragma once

#include "ZazovoruVoda/AIUsage/AIUsageParsedFile.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// What reading one session log gave, with the counts of what it had to pass over.
struct AIUsageLogFileReading
{
    /// The records (repeats of one exchange already merged), oldest first, at most the newest 20,000; the readings
    /// oldest first, at most the newest 8,000. `capacityLimited` tells that records were dropped for that cap.
    AIUsageParsedFile parsed;
    /// Size and modification date of the file when it was opened: the key of the parse cache.
    std::int64_t sizeBytes = 0;
    Date modified;
    std::int64_t lineCount = 0;
    /// Lines that were not JSON objects.
    std::int64_t malformedLineCount = 0;
    /// Lines longer than the parser reads, passed over without being held.
    std::int64_t oversizedLineCount = 0;
    /// The file ended in a line without a line feed, left unread: an assistant may still be writing it, and the
    /// next read of the grown file takes it whole.
    bool truncatedLastLine = false;
    /// The most memory the reading's buffer held at once: two chunks, more only for a line longer than a chunk.
    std::size_t peakLineBufferBytes = 0;
    /// Reading stopped on request before the end of the file: what it holds is incomplete and must not be kept.
    bool cancelled = false;
};

/// Reads one session log through `AIUsageLogParser` in chunks of 64 KiB, never holding more of the file than one
/// line of at most 2 MiB and one chunk, so that a log of any size reads in bounded memory. Only lines that hold the
/// key bytes of a recognized line (`AIUsageLogKeyBytes`) are parsed; the others are counted, and a passed-over line
/// not shaped as an object counts as malformed. A log of one long
/// session may hold more than is kept: the newest records and readings are kept, the earliest give way.
class AIUsageLogReader
{
public:
    static constexpr std::size_t kChunkBytes = 65536;
    /// Records kept of one file, the newest; and how many more may gather before the earliest are dropped, so that
    /// the cut is not made on every line.
    static constexpr std::size_t kMaximumRecords = 20000;
    static constexpr std::size_t kRecordsBeforeCut = 20256;
    /// Readings kept of one file, the newest; the same slack before a cut.
    static constexpr std::size_t kMaximumReadings = 8000;
    static constexpr std::size_t kReadingsBeforeCut = 8256;

    struct Options
    {
        /// Records and readings dated outside [`earliest`, `latest`] are dropped as they are read.
        std::optional<Date> earliest;
        std::optional<Date> latest;
        /// Asked before each chunk: once it says stop, reading ends there and the result says it was cancelled.
        std::stop_token stop;
        /// When set, no more than this many bytes of the file are read: a log that grows while the scan reads it
        /// stays within the size the scan chose it for.
        std::optional<std::int64_t> maximumBytes;
        /// When set, grows by the bytes of each chunk read, for a progress display on another thread.
        std::atomic<std::int64_t> *bytesRead = nullptr;
    };

    /// The key that prefixes the identities of a file's Codex records: the lower-case hexadecimal SHA-256 of the
    /// file's name, so that reading the same file again yields the same identities.
    static std::string sourceKey(const std::filesystem::path &file);

    /// Throws `FileError` when the file cannot be opened or read, or is a symbolic link or not a regular file.
    static AIUsageLogFileReading read(const std::filesystem::path &file, AIProvider provider, const Options &options);
    static AIUsageLogFileReading read(const std::filesystem::path &file, AIProvider provider)
    {
        return read(file, provider, Options{});
    }
};

} // namespace ZazovoruVoda
