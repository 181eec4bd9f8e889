#include "ZazovoruVoda/ServiceUsage/APIBalanceStore.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceFailure.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string_view>

namespace ZazovoruVoda {
namespace {

namespace fs = std::filesystem;

/// The only symbolic links allowed on the document's path: system folders that some systems keep as links into
/// /private. Anything else could redirect the file somewhere the user never chose.
bool isSystemFolderLink(const fs::path &path)
{
    struct Allowed
    {
        std::string_view path;
        std::array<std::string_view, 2> targets;
    };
    static constexpr std::array<Allowed, 2> kAllowed{{
        {"/var", {"/private/var", "private/var"}},
        {"/tmp", {"/private/tmp", "private/tmp"}},
    }};
    for (const auto &allowed : kAllowed) {
        if (path.native() != allowed.path)
            continue;
        std::array<char, 64> buffer{};
        const ssize_t length = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size())
            return false;
        const std::string_view target(buffer.data(), static_cast<std::size_t>(length));
        return target == allowed.targets[0] || target == allowed.targets[1];
    }
    return false;
}

} // namespace

void APIBalanceStore::validateLocation() const
{
    if (url.empty() || !url.is_absolute() || !url.has_filename())
        throw APIBalanceFailure::storage();
    bool isFile = true;
    for (fs::path current = url; current != current.root_path(); current = current.parent_path()) {
        struct stat info
        {
        };
        if (::lstat(current.c_str(), &info) == 0) {
            const bool expected = isFile ? S_ISREG(info.st_mode) : S_ISDIR(info.st_mode);
            if (!expected && !(S_ISLNK(info.st_mode) && isSystemFolderLink(current)))
                throw APIBalanceFailure::storage();
        }
        isFile = false;
    }
}

APIBalanceDocument APIBalanceStore::load(Date now) const
{
    validateLocation();
    if (!DocumentFile::exists(url))
        return APIBalanceDocument();
    DocumentFile::Contents contents = DocumentFile::read(url, kMaximumBytes);
    if (contents.exceedsCap)
        throw APIBalanceFailure::storage();
    APIBalanceDocument document = decode(contents.bytes);
    document.validate(now);
    return document;
}

void APIBalanceStore::save(const APIBalanceDocument &document, Date now) const
{
    document.validate(now);
    validateLocation();
    if (DocumentFile::exists(url))
        (void)load(now);
    const std::string bytes = encode(document);
    if (bytes.size() > kMaximumBytes)
        throw APIBalanceFailure::storage();
    ProtectedAtomicFile::writeDocument(bytes, url);
}

std::string APIBalanceStore::encode(const APIBalanceDocument &document)
{
    return JsonDocument::encodeCompact(document.toJson());
}

APIBalanceDocument APIBalanceStore::decode(std::string_view bytes)
{
    return APIBalanceDocument::fromJson(JsonDocument::parse(bytes));
}

} // namespace ZazovoruVoda
