/*
 * Spells digests as hexadecimal text and reads the status of a name relative to an open folder;
 * both digest functions share one byte-to-digits conversion.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemHelpers.h"

#include <fcntl.h>

namespace ZazovoruVoda::SpaceCleaningFilesystem {

std::vector<std::string> hexString(const SpaceCleaningSha256::Digest &digest)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::vector<std::string> bytes;
    bytes.reserve(digest.size());
    // The high four bits come first: byte 0xa7 gives the indexes 10 and 7, so "a7". A small byte
    // keeps its leading zero: 0x05 gives "05".
    for (const std::uint8_t byte : digest)
        bytes.push_back(std::string{kDigits[byte >> 4], kDigits[byte & 0x0f]});
    return bytes;
}

std::string hexDigest(const SpaceCleaningSha256::Digest &digest)
{
    std::string text;
    text.reserve(digest.size() * 2);
    for (const auto &byte : hexString(digest))
        text += byte;
    return text;
}

int statEntry(std::string_view name, int directoryDescriptor, struct stat &status)
{
    // The name goes to the kernel as a NUL-terminated copy: a view need not be terminated.
    const std::string terminated(name);
    return ::fstatat(directoryDescriptor, terminated.c_str(), &status, AT_SYMLINK_NOFOLLOW);
}

} // namespace ZazovoruVoda::SpaceCleaningFilesystem
