#include "ZazovoruVoda/DeviceReaders/MountVolumeName.h"

#include "ZazovoruVoda/DeviceReaders/SysfsFiles.h"

#include <algorithm>
#include <system_error>

namespace ZazovoruVoda {
namespace {

std::string unescapeMountPath(std::string_view text)
{
    // The mount table writes space, tab, newline and backslash as three octal digits after a backslash.
    std::string result;
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '\\' && index + 3 < text.size()) {
            const std::string_view digits = text.substr(index + 1, 3);
            if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '7'; })) {
                result.push_back(static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0')));
                index += 3;
                continue;
            }
        }
        result.push_back(text[index]);
    }
    return result;
}

bool holds(const std::string &mountPoint, const std::string &path)
{
    if (mountPoint == "/")
        return !path.empty() && path.front() == '/';
    return path == mountPoint || (path.starts_with(mountPoint) && path[mountPoint.size()] == '/');
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

/// Where a device path leads once every link is followed, or the path itself where it cannot be resolved.
std::filesystem::path resolved(const std::filesystem::path &path)
{
    std::error_code error;
    auto result = std::filesystem::weakly_canonical(path, error);
    return error ? path.lexically_normal() : result;
}

/// The label udev lists for the block device `source`, compared by where both lead, since a source may be named
/// through a link of its own (/dev/mapper/…, /dev/disk/by-uuid/…).
std::optional<std::string> labelOf(const std::string &source, const std::filesystem::path &root)
{
    if (!source.starts_with("/dev/"))
        return std::nullopt;
    const auto device = resolved(root / source.substr(1));
    const auto folder = root / "dev/disk/by-label";
    for (const auto &name : SysfsFiles::list(folder)) {
        if (resolved(folder / name) != device)
            continue;
        auto label = MountVolumeName::decodeLabel(name);
        if (!label.empty())
            return label;
    }
    return std::nullopt;
}

} // namespace

std::optional<MountVolumeName::Mount> MountVolumeName::mountOf(std::string_view mountinfo, const std::string &path)
{
    std::optional<Mount> best;
    SysfsFiles::forEachLine(mountinfo, [&](std::string_view line) {
        // id parent major:minor root mount-point options [optional fields...] - type source super-options
        const auto parts = SysfsFiles::fields(line);
        const auto separator = std::find(parts.begin(), parts.end(), std::string_view("-"));
        if (parts.size() < 7 || separator == parts.end() || separator + 1 == parts.end() ||
            separator - parts.begin() < 6)
            return;
        std::string mountPoint = unescapeMountPath(parts[4]);
        if (!holds(mountPoint, path))
            return;
        if (best && mountPoint.size() < best->mountPoint.size())
            return;
        std::string source = separator + 2 < parts.end() ? unescapeMountPath(*(separator + 2)) : std::string();
        best = Mount{std::move(mountPoint), std::string(*(separator + 1)), std::move(source)};
    });
    return best;
}

std::string MountVolumeName::decodeLabel(std::string_view udevName)
{
    std::string label;
    for (std::size_t index = 0; index < udevName.size(); ++index) {
        if (udevName[index] == '\\' && index + 3 < udevName.size() && udevName[index + 1] == 'x') {
            const int high = hexDigit(udevName[index + 2]);
            const int low = hexDigit(udevName[index + 3]);
            if (high >= 0 && low >= 0) {
                label.push_back(static_cast<char>(high * 16 + low));
                index += 3;
                continue;
            }
        }
        label.push_back(udevName[index]);
    }
    return label;
}

std::optional<std::string> MountVolumeName::read(const std::filesystem::path &location,
                                                 const std::filesystem::path &root)
{
    if (!location.is_absolute())
        return std::nullopt;
    const auto mountinfo = SysfsFiles::read(root / "proc/self/mountinfo", 4 << 20);
    if (!mountinfo)
        return std::nullopt;
    const auto mount = mountOf(*mountinfo, location.lexically_normal().string());
    if (!mount)
        return std::nullopt;
    return nameOf(*mount, root);
}

std::optional<std::string> MountVolumeName::nameOf(const Mount &mount, const std::filesystem::path &root)
{
    if (auto label = labelOf(mount.source, root))
        return label;
    auto name = std::filesystem::path(mount.mountPoint).filename().string();
    if (name.empty())
        return std::nullopt;
    return name;
}

std::optional<DeviceStorageCapacity> MountVolumeName::capacity(const std::filesystem::path &location,
                                                               const std::filesystem::path &root)
{
    auto capacity = DeviceStorageCapacity::read(location);
    if (capacity)
        capacity->volumeName = read(location, root);
    return capacity;
}

} // namespace ZazovoruVoda
