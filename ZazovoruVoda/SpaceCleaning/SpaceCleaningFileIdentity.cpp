/*
 * Turns status records into identity values that can be compared, hashed and stored as JSON. A
 * stat record goes through one shared mapping; the ways in differ in what they do with negative
 * figures, which are either refused or taken as 0. The path lookups end in the refusing form, so a
 * caller gets no identity rather than a doubtful one. Reading and writing JSON use the same ten
 * keys, and the hash covers the same ten fields as equality.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFileIdentity.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

namespace ZazovoruVoda {

namespace {

// Expects size and blocks to be non-negative already, since a negative size would become a huge
// unsigned number. 8 blocks give 4096 bytes; 2^55 blocks would need 2^64 bytes, one more than
// fits, so that count and larger ones saturate.
SpaceCleaningFileIdentity mapped(const struct ::stat &status, std::int64_t size, std::int64_t blocks)
{
    SpaceCleaningFileIdentity identity;
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.inode = static_cast<std::uint64_t>(status.st_ino);
    identity.sizeBytes = static_cast<std::uint64_t>(size);
    identity.allocatedBytes = blocks >= SpaceCleaningFileIdentity::kSaturatingBlockCount
                                  ? SpaceCleaningFileIdentity::kSaturatedBytes
                                  : static_cast<std::uint64_t>(blocks) * 512U;
    identity.modifiedSeconds = static_cast<std::int64_t>(status.st_mtim.tv_sec);
    identity.modifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    identity.changedSeconds = static_cast<std::int64_t>(status.st_ctim.tv_sec);
    identity.changedNanoseconds = static_cast<std::int64_t>(status.st_ctim.tv_nsec);
    identity.linkCount = static_cast<std::uint64_t>(status.st_nlink);
    identity.mode = static_cast<std::uint32_t>(status.st_mode) & 0xFFFFU;
    return identity;
}

} // namespace

std::optional<SpaceCleaningFileIdentity> SpaceCleaningFileIdentity::fromStatus(const struct ::stat &status)
{
    if (status.st_size < 0 || status.st_blocks < 0)
        return std::nullopt;
    return mapped(status, status.st_size, status.st_blocks);
}

SpaceCleaningFileIdentity SpaceCleaningFileIdentity::fromStatusClamped(const struct ::stat &status)
{
    return mapped(status, status.st_size < 0 ? 0 : status.st_size, status.st_blocks < 0 ? 0 : status.st_blocks);
}

std::optional<SpaceCleaningFileIdentity> SpaceCleaningFileIdentity::at(const SpaceCleaningURL &url)
{
    if (!url.isFileURL())
        return std::nullopt;
    return atPath(url.path());
}

std::optional<SpaceCleaningFileIdentity> SpaceCleaningFileIdentity::atPath(const std::string &path)
{
    struct ::stat status
    {
    };
    if (path.empty() || ::lstat(path.c_str(), &status) != 0)
        return std::nullopt;
    return fromStatus(status);
}

// The colon keeps keys distinct: device 1 with inode 23 and device 12 with inode 3 would otherwise
// both read 123.
std::string SpaceCleaningFileIdentity::fileKey() const
{
    return std::to_string(device) + ":" + std::to_string(inode);
}

// Only the type bits of the mode are compared, so a change from 0644 to 0600 still matches, while
// a write that moves the modification time or a new hard link does not.
bool SpaceCleaningFileIdentity::matchesMovedResource(const SpaceCleaningFileIdentity &other) const
{
    return device == other.device && inode == other.inode && sizeBytes == other.sizeBytes &&
           modifiedSeconds == other.modifiedSeconds && modifiedNanoseconds == other.modifiedNanoseconds &&
           linkCount == other.linkCount && fileType() == other.fileType();
}

SpaceCleaningFileIdentity SpaceCleaningFileIdentity::fromJson(const Json &json, const std::string &path)
{
    if (!json.is_object())
        JsonDetail::throwTypeMismatch(path, "object", json);
    const JsonObjectReader reader(json, path);
    SpaceCleaningFileIdentity identity;
    identity.device = reader.required<std::uint64_t>("device");
    identity.inode = reader.required<std::uint64_t>("inode");
    identity.sizeBytes = reader.required<std::uint64_t>("sizeBytes");
    identity.allocatedBytes = reader.required<std::uint64_t>("allocatedBytes");
    identity.modifiedSeconds = reader.required<std::int64_t>("modifiedSeconds");
    identity.modifiedNanoseconds = reader.required<std::int64_t>("modifiedNanoseconds");
    identity.changedSeconds = reader.required<std::int64_t>("changedSeconds");
    identity.changedNanoseconds = reader.required<std::int64_t>("changedNanoseconds");
    identity.linkCount = reader.required<std::uint64_t>("linkCount");
    identity.mode = reader.required<std::uint32_t>("mode");
    return identity;
}

// A key renamed here must be renamed in fromJson too, or identities written by one can no longer
// be read by the other.
Json SpaceCleaningFileIdentity::toJson() const
{
    Json json = Json::object();
    json["device"] = device;
    json["inode"] = inode;
    json["sizeBytes"] = sizeBytes;
    json["allocatedBytes"] = allocatedBytes;
    json["modifiedSeconds"] = modifiedSeconds;
    json["modifiedNanoseconds"] = modifiedNanoseconds;
    json["changedSeconds"] = changedSeconds;
    json["changedNanoseconds"] = changedNanoseconds;
    json["linkCount"] = linkCount;
    json["mode"] = mode;
    return json;
}

} // namespace ZazovoruVoda

// A file written to between two looks gets a different identity and normally a different hash, so
// sets meant to recognise the same file again need the device and inode Key instead.
std::size_t std::hash<ZazovoruVoda::SpaceCleaningFileIdentity>::operator()(
    const ZazovoruVoda::SpaceCleaningFileIdentity &identity) const noexcept
{
    // Feeds all ten fields in declaration order.
    std::size_t seed = 0;
    // Each step mixes in the seed built so far, so the order of the calls matters: swapping the
    // values of device and inode normally gives another hash.
    const auto combine = [&seed](std::uint64_t value) {
        seed ^= std::hash<std::uint64_t>{}(value) + 0x9E3779B97F4A7C15ULL + (seed << 6) + (seed >> 2);
    };
    combine(identity.device);
    combine(identity.inode);
    combine(identity.sizeBytes);
    combine(identity.allocatedBytes);
    // Casting a negative time wraps modulo 2^64, so times before 1970 stay distinct from one
    // another.
    combine(static_cast<std::uint64_t>(identity.modifiedSeconds));
    combine(static_cast<std::uint64_t>(identity.modifiedNanoseconds));
    combine(static_cast<std::uint64_t>(identity.changedSeconds));
    combine(static_cast<std::uint64_t>(identity.changedNanoseconds));
    combine(identity.linkCount);
    combine(identity.mode);
    return seed;
}
