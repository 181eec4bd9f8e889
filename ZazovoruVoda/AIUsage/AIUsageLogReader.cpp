#include "ZazovoruVoda/AIUsage/AIUsageLogReader.h"

#include "ZazovoruVoda/AIUsage/AIUsageAggregation.h"
#include "ZazovoruVoda/AIUsage/AIUsageLogKeyBytes.h"
#include "ZazovoruVoda/AIUsage/AIUsageLogLine.h"
#include "ZazovoruVoda/AIUsage/AIUsageLogParser.h"
#include "ZazovoruVoda/Foundation/FileDescriptor.h"
#include "ZazovoruVoda/Foundation/FileError.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace ZazovoruVoda {

namespace {

// Collects what the parser yields, line by line, so that the parser's own arrays never grow past one line's worth.
// Claude writes one exchange over several lines that each repeat its usage; merging them here by the rule of the
// later de-duplication (larger counts, later time) keeps a long session's records to one per exchange. Past the
// caps the earliest records and readings give way, so a long session still shows its latest use. The repeats of an
// exchange are merged before the parser builds a record of them: only the first line of each exchange pays for one.
class Collector final : public AIUsageLogParser::RecordMerging
{
public:
    explicit Collector(const AIUsageLogReader::Options &options) : m_options(options) {}

    bool merged(std::string_view id, Date timestamp, const AITokenCounts &tokens) override
    {
        if (!isWanted(timestamp))
            return true;
        const auto found = m_recordIndex.find(id);
        if (found == m_recordIndex.end())
            return false;
        AITokenRecord &kept = m_result.records[found->second];
        kept.tokens = kept.tokens.componentwiseMax(tokens);
        kept.timestamp = std::max(kept.timestamp, timestamp);
        return true;
    }

    void take(AIUsageLogParser &parser)
    {
        for (auto &record : parser.records) {
            if (!isWanted(record.timestamp))
                continue;
            const auto [found, inserted] = m_recordIndex.try_emplace(record.id, m_result.records.size());
            if (inserted) {
                m_result.records.push_back(std::move(record));
                continue;
            }
            AITokenRecord &kept = m_result.records[found->second];
            kept.tokens = kept.tokens.componentwiseMax(record.tokens);
            kept.timestamp = std::max(kept.timestamp, record.timestamp);
        }
        for (auto &snapshot : parser.snapshots)
            if (isWanted(snapshot.observedAt))
                m_result.snapshots.push_back(std::move(snapshot));
        parser.records.clear();
        parser.snapshots.clear();
        if (m_result.records.size() > AIUsageLogReader::kRecordsBeforeCut)
            keepNewestRecords();
        if (m_result.snapshots.size() > AIUsageLogReader::kReadingsBeforeCut)
            keepNewestReadings();
    }

    AIUsageParsedFile finish()
    {
        keepNewestRecords(false);
        keepNewestReadings();
        return std::move(m_result);
    }

private:
    bool isWanted(Date date) const
    {
        return (!m_options.earliest || *m_options.earliest <= date) && (!m_options.latest || date <= *m_options.latest);
    }

    // Oldest first; beyond the cap the earliest go. A later line of a dropped exchange starts it again. The index
    // is built again only while lines follow: at the end of the file nothing looks it up.
    void keepNewestRecords(bool linesFollow = true)
    {
        auto &records = m_result.records;
        AIUsageAggregation::sortByTime(records);
        if (records.size() > AIUsageLogReader::kMaximumRecords) {
            records.erase(records.begin(),
                          records.end() - static_cast<std::ptrdiff_t>(AIUsageLogReader::kMaximumRecords));
            m_result.capacityLimited = true;
        }
        m_recordIndex.clear();
        if (!linesFollow)
            return;
        for (std::size_t i = 0; i < records.size(); ++i)
            m_recordIndex.emplace(records[i].id, i);
    }

    void keepNewestReadings()
    {
        auto &snapshots = m_result.snapshots;
        std::stable_sort(snapshots.begin(), snapshots.end(), [](const AIQuotaSnapshot &a, const AIQuotaSnapshot &b) {
            return a.observedAt < b.observedAt;
        });
        if (snapshots.size() > AIUsageLogReader::kMaximumReadings)
            snapshots.erase(snapshots.begin(),
                            snapshots.end() - static_cast<std::ptrdiff_t>(AIUsageLogReader::kMaximumReadings));
    }

    const AIUsageLogReader::Options &m_options;
    AIUsageParsedFile m_result;
    // Looked up by the views the parser hands over, without a string made of each.
    struct IdHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view id) const { return std::hash<std::string_view>()(id); }
    };
    std::unordered_map<std::string, std::size_t, IdHash, std::equal_to<>> m_recordIndex;
};

} // namespace

std::string AIUsageLogReader::sourceKey(const std::filesystem::path &file)
{
    const std::string name = file.filename().string();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Fetched once for the process: a digest given `EVP_sha256()` looks the algorithm up among OpenSSL's providers
    // again, at the cost of hundreds of small allocations, and a scan takes one digest per file.
    static EVP_MD *const kSha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    EVP_Digest(name.data(), name.size(), digest, &length, kSha256 != nullptr ? kSha256 : EVP_sha256(), nullptr);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0x0f];
    }
    return text;
}

AIUsageLogFileReading AIUsageLogReader::read(const std::filesystem::path &file, AIProvider provider,
                                             const Options &options)
{
    // A log the user linked reads as the file it names (only usage metadata is taken from it, and only from a
    // regular file); non-blocking so that a FIFO in its place cannot stall the scan before the type check below
    // refuses it.
    FileDescriptor descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (descriptor.get() < 0)
        throw FileError::fromErrno(FileError::Kind::read, errno, file);
    struct stat status
    {
    };
    if (::fstat(descriptor.get(), &status) != 0)
        throw FileError::fromErrno(FileError::Kind::attributes, errno, file);
    if (!S_ISREG(status.st_mode))
        throw FileError(FileError::Kind::read, EINVAL, file);

    AIUsageLogFileReading reading;
    reading.sizeBytes = static_cast<std::int64_t>(status.st_size);
    reading.modified = Date::fromUnixSeconds(static_cast<double>(status.st_mtim.tv_sec) +
                                             static_cast<double>(status.st_mtim.tv_nsec) / 1e9);

    // Only Codex records carry the key in their identities: a Claude log goes without the digest.
    const std::string key = provider == AIProvider::claude ? std::string() : sourceKey(file);
    AIUsageLogParser parser;
    Collector collector(options);
    parser.merging = &collector;
    const AIUsageLogKeyBytes keyBytes(provider);
    // One buffer for the whole file. Each read appends a chunk after the start of the line the previous chunk cut
    // (moved to the front first), so that every line is parsed where it lies, never copied out, with room after it
    // for the parser's vector reads. It grows only for a line longer than a chunk.
    // Each chunk is read to a cache-line boundary of the buffer: the kernel's copy into an unaligned destination
    // costs a good part of the whole read.
    constexpr std::size_t kAlignment = 64;
    constexpr std::size_t kInitialBufferBytes = 2 * kChunkBytes + AIUsageLogLine::kPaddingBytes + 2 * kAlignment;
    constexpr std::size_t kLargestBufferBytes =
        AIUsageLogParser::kMaximumLineBytes + 1 + kChunkBytes + AIUsageLogLine::kPaddingBytes + 2 * kAlignment;
    // Where the next chunk goes when `held` bytes of a line wait in front of it.
    const auto readOffset = [](const std::vector<char> &in, std::size_t held) {
        const auto address = reinterpret_cast<std::uintptr_t>(in.data());
        const std::size_t origin = (kAlignment - address % kAlignment) % kAlignment;
        return origin + (held + kAlignment - 1) / kAlignment * kAlignment;
    };
    // One buffer per thread, kept from file to file: a scan reads hundreds of files one after another, and a buffer
    // of its own for each would cost an allocation, a fill and the faults of its fresh pages every time. What the
    // previous file left in it is never read as this file's: only bytes read from this file lie before `end`.
    thread_local std::vector<char> buffer;
    if (buffer.size() != kInitialBufferBytes)
        std::vector<char>(kInitialBufferBytes, ' ').swap(buffer);
    // A line longer than a chunk grew it: it goes back to its ordinary size once the file is read, whatever way
    // the reading ends.
    struct Shrink
    {
        std::vector<char> &buffer;
        ~Shrink()
        {
            if (buffer.size() > kInitialBufferBytes)
                std::vector<char>(kInitialBufferBytes, ' ').swap(buffer);
        }
    } shrink{buffer};
    reading.peakLineBufferBytes = buffer.size();
    std::size_t held = 0;      // bytes just before the next chunk: the start of a line that continues in it
    bool skippingLine = false; // the current line already exceeds the limit: pass over it to its line feed
    std::int64_t totalRead = 0;

    // `readableBytes`: how much of the buffer from the line's start may be read, at least 64 bytes past its end.
    // Only a line that holds one of the key forms the parse needs is parsed.
    const auto feed = [&](std::string_view line, std::size_t readableBytes) {
        ++reading.lineCount;
        if (line.size() > AIUsageLogParser::kMaximumLineBytes) {
            ++reading.oversizedLineCount;
            return;
        }
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            return;
        if (!keyBytes.occursIn(line)) {
            if (!AIUsageLogKeyBytes::hasObjectOutline(line))
                ++reading.malformedLineCount;
            return;
        }
        switch (parser.consumePadded(line, readableBytes, provider, key)) {
        case AIUsageLogParser::LineOutcome::malformed:
            ++reading.malformedLineCount;
            break;
        case AIUsageLogParser::LineOutcome::oversized:
            ++reading.oversizedLineCount;
            break;
        default:
            break;
        }
        collector.take(parser);
    };

    for (;;) {
        if (options.stop.stop_requested()) {
            reading.cancelled = true;
            break;
        }
        std::size_t request = kChunkBytes;
        if (options.maximumBytes) {
            const std::int64_t remaining = std::max<std::int64_t>(*options.maximumBytes - totalRead, 0);
            request = static_cast<std::size_t>(std::min<std::int64_t>(remaining, kChunkBytes));
            if (request == 0)
                break;
        }
        if (readOffset(buffer, held) + request + AIUsageLogLine::kPaddingBytes > buffer.size()) {
            // A line longer than what the buffer holds: room for it and one more chunk, never past the longest line.
            std::vector<char> grown(
                std::min(std::max(2 * buffer.size(), held + request + AIUsageLogLine::kPaddingBytes + 2 * kAlignment),
                         kLargestBufferBytes),
                ' ');
            std::memcpy(grown.data() + readOffset(grown, held) - held, buffer.data() + readOffset(buffer, held) - held,
                        held);
            buffer.swap(grown);
            reading.peakLineBufferBytes = std::max(reading.peakLineBufferBytes, buffer.size());
        }
        const std::size_t offset = readOffset(buffer, held);
        const ssize_t count = ::read(descriptor.get(), buffer.data() + offset, request);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw FileError::fromErrno(FileError::Kind::read, errno, file);
        }
        if (count == 0)
            break;
        totalRead += count;
        if (options.bytesRead != nullptr)
            options.bytesRead->fetch_add(count, std::memory_order_relaxed);

        char *const data = buffer.data();
        const char *const end = data + offset + static_cast<std::size_t>(count);
        const char *at = data + offset - held;
        if (skippingLine) {
            const auto *lineFeed = static_cast<const char *>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
            if (lineFeed == nullptr) {
                held = 0;
                continue;
            }
            skippingLine = false;
            ++reading.lineCount;
            ++reading.oversizedLineCount;
            at = lineFeed + 1;
        }
        // The whole lines of the buffer.
        const auto *lastLineFeed = static_cast<const char *>(::memrchr(at, '\n', static_cast<std::size_t>(end - at)));
        const char *const wholeLinesEnd = lastLineFeed != nullptr ? lastLineFeed + 1 : at;
        while (at < wholeLinesEnd) {
            const auto *lineFeed =
                static_cast<const char *>(std::memchr(at, '\n', static_cast<std::size_t>(wholeLinesEnd - at)));
            feed(std::string_view(at, static_cast<std::size_t>(lineFeed - at)),
                 buffer.size() - static_cast<std::size_t>(at - data));
            at = lineFeed + 1;
        }
        held = static_cast<std::size_t>(end - at);
        if (held > AIUsageLogParser::kMaximumLineBytes) {
            // Too long to be read whatever follows: drop what is held instead of growing towards the line's full
            // length.
            held = 0;
            skippingLine = true;
            if (buffer.size() > kInitialBufferBytes)
                std::vector<char>(kInitialBufferBytes, ' ').swap(buffer);
        } else {
            std::memmove(data + readOffset(buffer, held) - held, at, held);
        }
    }

    if (reading.cancelled) {
        reading.parsed = collector.finish();
        return reading;
    }
    if (skippingLine) {
        ++reading.lineCount;
        ++reading.oversizedLineCount;
    } else if (std::string_view(buffer.data() + readOffset(buffer, held) - held, held).find_first_not_of(" \t\r") !=
               std::string_view::npos) {
        // A last line without its line feed may be one the assistant is still writing: it is left for the read that
        // follows the file's next change, which takes it whole.
        reading.truncatedLastLine = true;
    }
    reading.parsed = collector.finish();
    return reading;
}

} // namespace ZazovoruVoda
