#include "ZazovoruVoda/AIUsage/ClaudeQuotaSyncInstaller.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/FileError.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>

namespace ZazovoruVoda::ClaudeQuotaSyncInstaller {
namespace {

/// The item's own attributes, a link not followed; none when nothing stands there (or a folder above is missing).
std::optional<struct stat> existingItemAttributes(const std::filesystem::path &path)
{
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) == 0)
        return info;
    if (errno == ENOENT || errno == ENOTDIR)
        return std::nullopt;
    throw FileError::fromErrno(FileError::Kind::attributes, errno, path);
}

} // namespace

void validateSyncFile(const std::filesystem::path &file)
{
    const std::string &text = file.native();
    if (text.empty() || text.front() != '/' || file.filename() != kSyncFileName)
        throw AIUsageError::invalid("额度同步文件位置无效。");
    validateSyncFolder(file.parent_path());
    const auto attributes = existingItemAttributes(file);
    if (attributes && !S_ISREG(attributes->st_mode))
        throw AIUsageError::invalid("额度同步文件不能是符号链接或文件夹。");
}

void validateSyncFolder(const std::filesystem::path &folder)
{
    const auto attributes = existingItemAttributes(folder);
    if (attributes && !S_ISDIR(attributes->st_mode))
        throw AIUsageError::invalid("同步目录应为普通文件夹，不能是符号链接。");
}

} // namespace ZazovoruVoda::ClaudeQuotaSyncInstaller
