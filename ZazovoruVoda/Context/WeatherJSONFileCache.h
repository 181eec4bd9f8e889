#pragma once

#include "ZazovoruVoda/Context/WeatherCachePersisting.h"
#include "ZazovoruVoda/Context/WeatherSnapshot.h"

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The snapshot cache `weather-cache.json`: {"schema":1,"snapshots":[...]}, written compactly and atomically with
/// no copy of the previous document. It stores, bounds and checks what it is given; which readings to keep is the
/// caller's choice (see `retained`). Operations of one instance run one at a time.
class WeatherJSONFileCache final : public WeatherCachePersisting
{
public:
    static constexpr std::int64_t kSchema = 1;
    static constexpr std::size_t kMaximumSnapshots = 20;
    /// 512 KiB: the largest document read or written.
    static constexpr std::size_t kCapBytes = 524288;

    /// A cache for one file; touches nothing on disk.
    explicit WeatherJSONFileCache(std::filesystem::path fileURL) : m_fileURL(std::move(fileURL)) {}

    const std::filesystem::path &fileURL() const { return m_fileURL; }

    /// The stored snapshots in document order; none when no file exists (nothing is created then). A file above
    /// the cap is `WeatherServiceError::tooLarge` (read no further than one byte past it); a document that is not
    /// the layout, `DecodingError`; another schema or more than 20 snapshots, `invalidResponse`; the first snapshot
    /// that fails its rules, that rule's error. The file is never changed.
    std::vector<WeatherSnapshot> load() override;
    /// Replaces the document. A location that is not an absolute path or more than 20 snapshots is
    /// `invalidResponse`, a snapshot that fails its rules that rule's error, a document above the cap `tooLarge`,
    /// and a failed write the writer's `FileError`; every failure leaves the previous document as it was.
    void save(const std::vector<WeatherSnapshot> &snapshots) override;

    /// The bytes `save` writes for the snapshots (no checks).
    static std::string encode(const std::vector<WeatherSnapshot> &snapshots);
    /// The checked snapshots of a document's bytes, as `load` reads them.
    static std::vector<WeatherSnapshot> decode(std::string_view bytes);
    /// The readings worth keeping: latest `receivedAt` first, one per provider and city (the later one), at most 20.
    static std::vector<WeatherSnapshot> retained(std::vector<WeatherSnapshot> snapshots);

private:
    std::filesystem::path m_fileURL;
    std::mutex m_operation;
};

} // namespace ZazovoruVoda
