// Puts arbitrary bytes in place of the cleaning history's archive `history-archive.jsonl`, a real file in a real
// folder, and has a store with small bounds archive one settled operation onto it. The archive is never read back,
// so whatever it held must survive byte for byte with the batch after it (one line feed between when the old bytes
// lack a last one), and the next start must read the history without the archived records. A failure, any
// exception, a sanitizer report or an archive that lost or changed a byte is a fault.

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryCoding.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

using namespace ZazovoruVoda;

namespace {

/// A real folder that lives as long as the fuzzing run and is removed at its end.
class FuzzFolder
{
public:
    FuzzFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-archive-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_path = pattern;
    }
    ~FuzzFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

Uuid uuidNumber(unsigned number)
{
    std::array<std::uint8_t, 16> bytes{};
    bytes[14] = static_cast<std::uint8_t>(number >> 8);
    bytes[15] = static_cast<std::uint8_t>(number);
    bytes[6] = 0x40;
    bytes[8] = 0x80;
    return Uuid(bytes);
}

SpaceCleaningRecord makeRecord(unsigned id, unsigned operation, SpaceCleaningRecordState state)
{
    SpaceCleaningCandidate candidate;
    candidate.id = uuidNumber(1000 + id);
    candidate.scopeID = candidate.id;
    candidate.url = SpaceCleaningURL::fileURL("/home/dev/.cache/item" + std::to_string(id), true);
    candidate.rootURL = SpaceCleaningURL::fileURL("/home/dev/.cache", true);
    candidate.identity.inode = id;
    candidate.identity.mode = 040755;
    candidate.title = "缓存";
    SpaceCleaningRecord record = SpaceCleaningRecord::make(uuidNumber(id), uuidNumber(500 + operation), candidate,
                                                           SpaceCleaningMethod::trash, Date{1000.0 + id});
    record.state = state;
    return record;
}

std::string contents(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const FuzzFolder root;
    const std::string_view old(reinterpret_cast<const char *>(data), size);
    const std::filesystem::path folder = root.path() / "SpaceCleaning";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    const SpaceCleaningURL url = SpaceCleaningURL::fileURL((folder / "history.json").string());

    SpaceCleaningHistoryStore::Limits limits;
    limits.liveRecords = 3;
    limits.archiveTarget = 1;
    const SpaceCleaningRecord first = makeRecord(1, 1, SpaceCleaningRecordState::failed);
    const SpaceCleaningRecord second = makeRecord(2, 1, SpaceCleaningRecordState::failed);
    const SpaceCleaningRecord pending = makeRecord(3, 2, SpaceCleaningRecordState::prepared);
    const SpaceCleaningRecord fresh = makeRecord(4, 3, SpaceCleaningRecordState::prepared);
    try {
        SpaceCleaningHistoryStore store(url, limits);
        for (const auto &record : {first, second, pending})
            store.record(record);
        {
            const auto archive = folder / "history-archive.jsonl";
            const int fd = ::open(archive.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0 || (!old.empty() && ::write(fd, old.data(), old.size()) != static_cast<ssize_t>(old.size())))
                std::abort();
            ::close(fd);
        }
        store.record(fresh);
        const std::vector<SpaceCleaningRecord> live{fresh, pending};
        if (store.records() != live || SpaceCleaningHistoryStore(url).records() != live)
            std::abort();
    } catch (const Error &) {
        std::abort();
    }
    namespace Coding = SpaceCleaningHistoryCoding;
    const std::string batch = Coding::encodeLine(first) + Coding::encodeLine(second);
    const std::string expected = std::string(old) + (!old.empty() && old.back() != '\n' ? "\n" : "") + batch;
    if (contents(folder / "history-archive.jsonl") != expected)
        std::abort();
    return 0;
}
