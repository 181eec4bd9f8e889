/*
 * Reads what the developer tools record about a device, and finds out which devices a process is
 * working with. deviceRecord opens device.plist and has deviceFromDescription validate it; a
 * folder that fails any check yields nothing rather than a partly filled device. references turns
 * a command line into a set of upper-case UDIDs and "name=" entries, the same form that a device
 * is later matched against. proof condenses the device's data and the identity of its folder into
 * a digest that changes when one of them does.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulators.h"

#include "ZazovoruVoda/Foundation/FileDescriptor.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/PropertyListReader.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemHelpers.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSha256.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>

namespace ZazovoruVoda::SpaceCleaningSimulators {
namespace {

// ASCII only and independent of the locale, which is enough for hexadecimal identifiers and gives
// the same result on every system.
char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string uppercased(std::string_view text)
{
    std::string out(text);
    for (char &c : out)
        c = upper(c);
    return out;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

/// A date the rest of the cleaner can store and compute with. A damaged description may hold a date that is
/// not finite or lies absurdly far away; it is treated as absent rather than carried into ages and records.
std::optional<Date> usableDate(const PropertyListNode *value)
{
    if (value == nullptr || value->date() == nullptr)
        return std::nullopt;
    const Date date = *value->date();
    // 1e11 seconds is roughly 3,170 years on either side of 1970.
    if (!std::isfinite(date.unixSeconds()) || std::fabs(date.unixSeconds()) >= 1e11)
        return std::nullopt;
    return date;
}

/// The integer value of a number: an integer as it is, a real truncated toward zero. None for anything else, and
/// for a number no 64-bit integer can hold.
std::optional<std::int64_t> integerValue(const PropertyListNode *value)
{
    if (value == nullptr)
        return std::nullopt;
    if (const auto *integer = value->integer()) {
        if (integer->negative)
            return integer->magnitude <= std::uint64_t{1} << 63
                       ? std::optional(static_cast<std::int64_t>(0 - integer->magnitude))
                       : std::nullopt;
        return integer->magnitude <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::optional(static_cast<std::int64_t>(integer->magnitude))
                   : std::nullopt;
    }
    if (const auto *real = value->real()) {
        // The bound lies just under 2^63 (about 9.22e18), so the cast below stays defined. 3.9
        // gives 3 and -3.9 gives -3.
        if (!std::isfinite(*real) || std::fabs(*real) >= 9.2e18)
            return std::nullopt;
        return static_cast<std::int64_t>(std::trunc(*real));
    }
    return std::nullopt;
}

/// Seconds written as the shortest decimal that reads back as the same value, with at least one digit after the
/// point ("1700000000.0", "1700000000.25").
std::string secondsText(double seconds)
{
    // The largest double has 309 digits before the point in fixed notation, so the buffer holds
    // any finite value.
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    std::string text(buffer, error == std::errc() ? end : buffer);
    if (text.find('.') == std::string::npos)
        text += ".0";
    return text;
}

} // namespace

std::optional<SpaceCleaningSimulatorDevice> deviceFromDescription(std::string_view bytes, std::string_view folderName)
{
    const auto root = PropertyListReader::parse(bytes);
    if (!root || root->dictionary() == nullptr)
        return std::nullopt;
    const auto *udid = root->find("UDID");
    const auto *name = root->find("name");
    const auto *runtime = root->find("runtime");
    const auto *deviceType = root->find("deviceType");
    const auto state = integerValue(root->find("state"));
    // The description must belong to the folder it lies in. A copied folder with a new name still
    // carries the old UDID, and deleting by that UDID would hit the other device.
    if (udid == nullptr || udid->text() == nullptr || !equalIgnoringCase(*udid->text(), folderName))
        return std::nullopt;
    if (name == nullptr || name->text() == nullptr || name->text()->empty())
        return std::nullopt;
    if (runtime == nullptr || runtime->text() == nullptr || deviceType == nullptr || deviceType->text() == nullptr ||
        !state)
        return std::nullopt;
    // A device the developer tools have marked deleted is on its way out already.
    if (const auto *deleted = root->find("isDeleted"); deleted != nullptr && deleted->boolean() && *deleted->boolean())
        return std::nullopt;

    SpaceCleaningSimulatorDevice device;
    device.udid = uppercased(*udid->text());
    device.name = *name->text();
    device.runtime = *runtime->text();
    device.deviceType = *deviceType->text();
    device.state = *state;
    device.lastUsedAt = usableDate(root->find("lastUsedAt"));
    // The last boot stands in when no usable last use is recorded. If both are missing,
    // simulatorClassification treats the device as never started.
    if (!device.lastUsedAt)
        device.lastUsedAt = usableDate(root->find("lastBootedAt"));
    return device;
}

std::optional<DeviceRecord> deviceRecord(const SpaceCleaningURL &folder)
{
    if (!folder.isFileURL())
        return std::nullopt;
    const std::string folderName = folder.lastPathComponent();
    // Turns away other folders by name, before any file is opened.
    if (!Uuid::parse(folderName))
        return std::nullopt;
    const std::string path = folder.path() == "/" ? "/device.plist" : folder.path() + "/device.plist";
    // O_NONBLOCK keeps the open from hanging if the name belongs to a FIFO, and O_NOFOLLOW refuses
    // a link; the fstat below then insists on a regular file.
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY));
    if (file.get() < 0)
        return std::nullopt;
    struct stat status
    {
    };
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 1 ||
        status.st_size > kMaximumDescriptionBytes)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    ssize_t count = 0;
    do {
        count = ::read(file.get(), bytes.data(), bytes.size());
    } while (count < 0 && errno == EINTR);
    // A short read means that the file shrank after fstat; the description is rejected rather than
    // parsed with zero bytes at its end.
    if (count != static_cast<ssize_t>(bytes.size()))
        return std::nullopt;
    auto device = deviceFromDescription(bytes, folderName);
    if (!device)
        return std::nullopt;
    // Taken from the same fstat as the size, so date and content come from one opened file.
    const double modified =
        static_cast<double>(status.st_mtim.tv_sec) + static_cast<double>(status.st_mtim.tv_nsec) / 1e9;
    return DeviceRecord{std::move(*device), Date::fromUnixSeconds(modified)};
}

std::optional<SpaceCleaningSimulatorDevice> device(const SpaceCleaningURL &folder)
{
    auto record = deviceRecord(folder);
    if (!record)
        return std::nullopt;
    return std::move(record->device);
}

std::vector<std::string> identifiers(std::string_view text)
{
    std::vector<std::string> found;
    std::size_t start = 0;
    // Slides a window of 36 characters (8-4-4-4-12) over the text, so identifiers are found inside
    // paths and key=value arguments. After a match it moves on by 36, otherwise by 1; a text of 40
    // characters without a match is tried at offsets 0 to 4.
    while (start + 36 <= text.size()) {
        bool match = true;
        for (std::size_t i = 0; i < 36 && match; ++i) {
            const char c = text[start + i];
            match = (i == 8 || i == 13 || i == 18 || i == 23) ? c == '-' : isHexDigit(c);
        }
        if (match) {
            found.push_back(uppercased(text.substr(start, 36)));
            start += 36;
        } else {
            ++start;
        }
    }
    return found;
}

namespace {

/// Spaces and tabs only: a line break inside an argument is part of it.
std::string_view trimmedBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string_view lastSegment(std::string_view text)
{
    const std::size_t slash = text.rfind('/');
    return slash == std::string_view::npos ? text : text.substr(slash + 1);
}

} // namespace

std::set<std::string> references(std::string_view executable, const std::vector<std::string> &arguments)
{
    std::set<std::string> found;
    // Every argument is searched, whatever the program, since a UDID may be part of a path. An
    // extra match merely protects a device in isReferenced.
    for (const auto &argument : arguments)
        for (auto &identifier : identifiers(argument))
            found.insert(std::move(identifier));

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        // Accepts the value after "-destination" as well as any argument containing "platform=".
        // "platform=iOS Simulator,name=iPhone 15,OS=17.2" yields "name=iPhone 15".
        if (argument.find("platform=") == std::string::npos && !(i > 0 && arguments[i - 1] == "-destination"))
            continue;
        for (const auto &segment : SpaceCleaningText::splitDroppingEmpty(argument, ',')) {
            const std::string_view trimmed = trimmedBlanks(segment);
            if (trimmed.starts_with("name="))
                found.insert("name=" + std::string(trimmedBlanks(trimmed.substr(5))));
        }
    }

    // Finds where the tool's own arguments begin. For "xcrun simctl boot MyPhone" simctl is at
    // index 1, so the scan starts at 2.
    std::optional<std::size_t> start;
    for (std::size_t i = 0; i < arguments.size(); ++i)
        if (lastSegment(arguments[i]) == "simctl") {
            start = i + 1;
            break;
        }
    // The program can be simctl while its first argument says otherwise; index 0 is then skipped
    // as the program name.
    if (!start && lastSegment(executable) == "simctl")
        start = 1;
    if (!start)
        return found;
    // Subcommands are not told apart from device names: the example above adds both "name=boot"
    // and "name=MyPhone". The surplus entry matters only for a device that really has that name.
    for (std::size_t i = *start; i < arguments.size(); ++i)
        if (!arguments[i].starts_with("-"))
            found.insert("name=" + arguments[i]);
    return found;
}

SpaceCleaningTreeProof proof(const SpaceCleaningSimulatorDevice &device, const SpaceCleaningFileIdentity &identity,
                             std::uint64_t logicalBytes)
{
    // A missing date and one that is not finite give the same "-", so the digest survives toJson,
    // which leaves out the latter.
    std::string lastUsed = "-";
    if (device.lastUsedAt && std::isfinite(device.lastUsedAt->unixSeconds()))
        lastUsed = secondsText(device.lastUsedAt->unixSeconds());
    // Text, order and separators all enter the digest; changing any of them makes every proof
    // computed earlier differ. Booting the device changes its state and so the digest, and a
    // replaced folder shows up through its inode. The byte count is not hashed, only carried along
    // in the result.
    const std::string description = "quorvel-simulator-1\n" + device.udid + "\n" + device.name + "\n" + device.runtime +
                                    "\n" + device.deviceType + "\n" + std::to_string(device.state) + "\n" + lastUsed +
                                    "\n" + std::to_string(identity.device) + ":" + std::to_string(identity.inode);
    SpaceCleaningTreeProof result;
    result.sha256 = SpaceCleaningFilesystem::hexDigest(SpaceCleaningSha256::digest(description));
    // The device folder counts as a single entry, no matter how many files it holds.
    result.entryCount = 1;
    result.logicalBytes = logicalBytes;
    result.rootIdentity = identity;
    return result;
}

} // namespace ZazovoruVoda::SpaceCleaningSimulators
