#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

struct BundleInfo;

/// Everything the choice of the data directory depends on, gathered once at start.
struct DarireriDataDirectoryInputs
{
    /// A directory of its own, given by a self-check suite.
    std::optional<std::filesystem::path> explicitDirectory;
    /// `$XDG_DATA_HOME` (the Linux place of the per-user application data).
    std::filesystem::path applicationSupport;
    /// `QUORVEL_DATA_DIRECTORY` when the variable is set, whatever its value.
    std::optional<std::string> environmentDirectory;
    /// The process's arguments, the program path first.
    std::vector<std::string> arguments;
};

/// Where the launcher keeps its documents, and whether the earlier identity's data may be migrated into it.
struct DarireriDataDirectory
{
    std::filesystem::path dataDirectory;
    std::optional<std::filesystem::path> reviewDirectory;
    std::optional<std::filesystem::path> testProfileDirectory;
    /// True only for the production identity with no override of any kind and no check argument.
    bool migratesLegacyIdentity = false;

    /// The profile name for the test-profile directory: "QuorvelDeviceAcceptanceProfile" when it is a text of
    /// ASCII letters, digits, "_" and "-", else "DeviceStatus".
    static std::string testProfileName(const BundleInfo &bundle);
    /// Folder name of the review directory when the program has no identifier.
    static constexpr const char *kReviewFallbackName = "QuorvelUIReview";

    /// The first present of: the explicit directory, the review directory, `QUORVEL_DATA_DIRECTORY`, the
    /// test-profile directory, `<application support>/Quorvel/Darireri`.
    static DarireriDataDirectory choose(const DarireriDataDirectoryInputs &inputs, const BundleInfo &bundle);
};

} // namespace QuorvelDarireri
