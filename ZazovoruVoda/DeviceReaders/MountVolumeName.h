#pragma once

#include "ZazovoruVoda/Device/DeviceStorageCapacity.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The name a volume goes by on Linux, from the mount table: the file system's label where udev lists one in
/// /dev/disk/by-label, else the name of the folder it is mounted on. The root file system without a label has no
/// name of its own ("/" names nothing), so the pages keep their own wording for it.
class MountVolumeName
{
public:
    /// One line of /proc/self/mountinfo, its escapes undone.
    struct Mount
    {
        std::string mountPoint;
        std::string fileSystem;
        std::string source;

        friend bool operator==(const Mount &, const Mount &) = default;
    };

    /// The mount whose mount point holds `path` most closely (of equal mount points the later one, which covers the
    /// earlier); none when no line holds it.
    static std::optional<Mount> mountOf(std::string_view mountinfo, const std::string &path);
    /// A name of /dev/disk/by-label as the label it stands for: udev writes "/", white space and other unsafe bytes
    /// as "\xHH".
    static std::string decodeLabel(std::string_view udevName);
    /// The name of the mounted volume: its label from `root`/dev/disk/by-label, else its mount point's last name.
    static std::optional<std::string> nameOf(const Mount &mount, const std::filesystem::path &root = "/");
    /// The name of the volume holding `location` (an absolute path as the mount table writes it), with /proc and /dev
    /// read under `root`; none when the mount table cannot be read or the volume has no name.
    static std::optional<std::string> read(const std::filesystem::path &location,
                                           const std::filesystem::path &root = "/");
    /// `DeviceStorageCapacity::read` with the volume's name filled in.
    static std::optional<DeviceStorageCapacity> capacity(const std::filesystem::path &location,
                                                         const std::filesystem::path &root = "/");
};

} // namespace ZazovoruVoda
