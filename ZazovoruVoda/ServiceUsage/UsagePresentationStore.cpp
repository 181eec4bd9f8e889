#include "ZazovoruVoda/ServiceUsage/UsagePresentationStore.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/FileDescriptor.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationError.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <vector>

namespace ZazovoruVoda {
namespace {

namespace fs = std::filesystem;

void appendPretty(std::string &out, const Json &value, std::size_t indent)
{
    const auto newline = [&](std::size_t depth) {
        out += '\n';
        out.append(depth, ' ');
    };
    switch (value.type()) {
    case Json::value_t::object: {
        if (value.empty()) {
            out += "{}";
            return;
        }
        out += '{';
        bool first = true;
        for (const auto &[key, element] : value.items()) {
            if (!first)
                out += ',';
            first = false;
            newline(indent + 2);
            out += Json(key).dump(-1, ' ', false, Json::error_handler_t::strict);
            out += " : ";
            appendPretty(out, element, indent + 2);
        }
        newline(indent);
        out += '}';
        return;
    }
    case Json::value_t::array: {
        if (value.empty()) {
            out += "[]";
            return;
        }
        out += '[';
        bool first = true;
        for (const auto &element : value) {
            if (!first)
                out += ',';
            first = false;
            newline(indent + 2);
            appendPretty(out, element, indent + 2);
        }
        newline(indent);
        out += ']';
        return;
    }
    case Json::value_t::number_float:
        if (!std::isfinite(value.get<double>()))
            throw EncodingError("数值不是有限数。");
        [[fallthrough]];
    default:
        out += value.dump(-1, ' ', false, Json::error_handler_t::strict);
        return;
    }
}

} // namespace

fs::path UsagePresentationStore::previousURL() const
{
    fs::path previous = url;
    previous += ".previous";
    return previous;
}

std::optional<std::string> UsagePresentationStore::readData() const
{
    struct stat folderInfo
    {
    };
    if (::lstat(url.parent_path().c_str(), &folderInfo) == 0 && !S_ISDIR(folderInfo.st_mode))
        throw UsagePresentationError::storage();

    // O_NONBLOCK so that a named pipe at the document's path cannot hang the program in open; the descriptor
    // check below refuses it.
    FileDescriptor fd(::open(url.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw UsagePresentationError::storage();
    }
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > kMaximumBytes)
        throw UsagePresentationError::storage();

    // One byte past the limit, so a file that grew after fstat is still refused.
    std::string bytes;
    std::vector<char> buffer(kMaximumBytes + 1);
    while (bytes.size() <= kMaximumBytes) {
        const ssize_t n = ::read(fd.get(), buffer.data(), kMaximumBytes + 1 - bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(FileError::Kind::read, errno, url);
        }
        if (n == 0)
            break;
        bytes.append(buffer.data(), static_cast<std::size_t>(n));
    }
    if (bytes.size() > kMaximumBytes)
        throw UsagePresentationError::storage();
    return bytes;
}

UsagePresentationPreferences UsagePresentationStore::load() const
{
    const auto bytes = readData();
    if (!bytes)
        return UsagePresentationPreferences();
    UsagePresentationPreferences preferences = decode(*bytes);
    preferences.validate();
    return preferences;
}

void UsagePresentationStore::save(const UsagePresentationPreferences &preferences) const
{
    preferences.validate();
    const fs::path folder = url.parent_path();
    ProtectedAtomicFile::createFolders(folder);
    struct stat folderInfo
    {
    };
    if (::lstat(folder.c_str(), &folderInfo) != 0)
        throw FileError(FileError::Kind::attributes, errno, folder);
    if (!S_ISDIR(folderInfo.st_mode))
        throw UsagePresentationError::storage();

    if (const auto current = readData()) {
        decode(*current).validate();
        struct stat previousInfo
        {
        };
        if (::lstat(previousURL().c_str(), &previousInfo) == 0 && !S_ISREG(previousInfo.st_mode))
            throw UsagePresentationError::storage();
        writeAtomically(*current, previousURL());
    }

    const std::string bytes = encode(preferences);
    if (bytes.size() > kMaximumBytes)
        throw UsagePresentationError::storage();
    writeAtomically(bytes, url);
}

void UsagePresentationStore::writeAtomically(std::string_view bytes, const fs::path &target)
{
    // No folder is made here: the store saves only into the folder `save` created and checked.
    FileDescriptor folderFd(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folderFd.valid())
        throw UsagePresentationError::storage();
    const std::string temporaryName =
        std::string(kTemporaryPrefix) + Uuid::random().text() + std::string(kTemporarySuffix);
    try {
        ProtectedAtomicFile::writeInFolder(bytes, folderFd.get(), target, temporaryName);
    } catch (const FileError &error) {
        // A temporary file that cannot be made and a rename that fails mean the store's folder is unusable; a failed
        // write, flush or close keeps the platform's own error.
        if (error.kind() == FileError::Kind::noPermission || error.kind() == FileError::Kind::rename ||
            error.kind() == FileError::Kind::unsupportedLocation)
            throw UsagePresentationError::storage();
        throw;
    }
}

std::string UsagePresentationStore::encode(const UsagePresentationPreferences &preferences)
{
    std::string out;
    try {
        appendPretty(out, preferences.toJson(), 0);
    } catch (const Json::type_error &) {
        throw EncodingError("文字不是有效的 UTF-8。");
    }
    return out;
}

UsagePresentationPreferences UsagePresentationStore::decode(std::string_view bytes)
{
    return UsagePresentationPreferences::fromJson(JsonDocument::parse(bytes));
}

} // namespace ZazovoruVoda
