#pragma once

#include "ZazovoruVoda/Launcher/ConfigurationEncoder.h"
#include "ZazovoruVoda/Launcher/DarireriConfiguration.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// Reads, writes and recovers the launcher configuration `configuration.json`, keeping the last good document
/// in `configuration.json.previous` and any document a recovery replaced in `configuration.preserved-<UUID>.json`.
/// Every failure is thrown (`DarireriError`, `DecodingError`, `FileError`) and leaves the files as they were.
class ConfigurationStore
{
public:
    /// 8 MiB, for reading and for writing.
    static constexpr std::size_t kCapBytes = 8388608;

    explicit ConfigurationStore(std::filesystem::path url);

    const std::filesystem::path &url() const;
    /// `url` with ".previous" appended.
    std::filesystem::path backupURL() const;

    /// The configuration, or none when no file exists at the location.
    std::optional<DarireriConfiguration> load() const;
    /// The validated configuration of a document's bytes.
    static DarireriConfiguration decode(std::string_view bytes);
    /// Validates and writes a configuration, first copying the current good file to `.previous`.
    void save(const DarireriConfiguration &configuration) const;
    /// Replaces the document with its `.previous` copy and returns the configuration read from it.
    DarireriConfiguration recoverPrevious() const;

private:
    std::filesystem::path m_url;
    /// The bytes this store last read and decoded or wrote itself. A save finding exactly these in the file does
    /// not decode them again before keeping them as `.previous`: decoding a configuration of thousands of
    /// applications costs a commit more than the rest of the save. Any other bytes are checked in full.
    mutable std::optional<std::string> m_knownGoodBytes;
    /// Keeps the text of the large members between saves.
    mutable ConfigurationEncoder m_encoder;
};

} // namespace ZazovoruVoda
