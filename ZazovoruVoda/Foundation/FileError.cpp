#include "ZazovoruVoda/Foundation/FileError.h"

#include <cerrno>
#include <cstring>

namespace ZazovoruVoda {
namespace {

std::string describe(FileError::Kind kind, int code, const std::filesystem::path &path)
{
    const std::string name = "“" + path.filename().string() + "”";
    std::string text;
    switch (kind) {
    case FileError::Kind::unsupportedLocation:
        return "无法写入" + name + "：位置不是本地文件路径。";
    case FileError::Kind::noPermission:
        text = "没有权限写入" + name;
        break;
    case FileError::Kind::notFound:
        return "找不到文件" + name + "。";
    case FileError::Kind::read:
        text = "无法读取" + name;
        break;
    case FileError::Kind::write:
        text = "无法写入" + name;
        break;
    case FileError::Kind::synchronize:
        text = "无法将" + name + "写入磁盘";
        break;
    case FileError::Kind::close:
        text = "无法关闭" + name;
        break;
    case FileError::Kind::copy:
        text = "无法复制" + name;
        break;
    case FileError::Kind::attributes:
        text = "无法设置" + name + "的权限";
        break;
    case FileError::Kind::createFolder:
        text = "无法创建文件夹" + name;
        break;
    case FileError::Kind::rename:
        text = "无法替换" + name;
        break;
    }
    if (code != 0)
        text += "（" + std::string(std::strerror(code)) + "）";
    return text + "。";
}

} // namespace

FileError::FileError(Kind kind, int code, std::filesystem::path path)
    : Error(describe(kind, code, path)), m_kind(kind), m_code(code), m_path(std::move(path))
{
}

FileError FileError::fromErrno(Kind kind, int code, const std::filesystem::path &path)
{
    if (code == ENOENT)
        return FileError(Kind::notFound, code, path);
    if ((code == EACCES || code == EPERM) && kind == Kind::write)
        return FileError(Kind::noPermission, code, path);
    return FileError(kind, code, path);
}

} // namespace ZazovoruVoda
