#include "ZazovoruVoda/AIUsage/AIQuotaFileCheck.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/FileError.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

namespace ZazovoruVoda::AIQuotaFileCheck {

namespace {

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

constexpr std::array<std::string_view, 5> kRefusedNames{"auth.json", "credentials.json", ".credentials.json",
                                                        "settings.json", "config.json"};

} // namespace

void check(const std::filesystem::path &file)
{
    const std::string name = lowered(file.filename().string());
    // ".json" alone is a hidden file without an extension, as the file system names it.
    const bool json = name.size() > 5 && name.ends_with(".json");
    if (!json || std::find(kRefusedNames.begin(), kRefusedNames.end(), name) != kRefusedNames.end())
        throw AIUsageError::invalid("请选择额度快照 JSON，不读取认证文件或应用配置。");
    struct stat info
    {
    };
    if (::lstat(file.c_str(), &info) != 0)
        throw FileError::fromErrno(FileError::Kind::attributes, errno, file);
    if (!S_ISREG(info.st_mode) || static_cast<std::uint64_t>(info.st_size) > kMaximumBytes)
        throw AIUsageError::invalid("请选择不超过 256 KB 的普通额度 JSON 文件。");
}

} // namespace ZazovoruVoda::AIQuotaFileCheck
