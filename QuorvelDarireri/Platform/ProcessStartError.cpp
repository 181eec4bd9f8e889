/*
 * Turns the errno value of a failed start into a Chinese message naming the program, and keeps
 * both values for callers.
 */
#include "QuorvelDarireri/Platform/ProcessStartError.h"

#include <cerrno>

namespace QuorvelDarireri {
namespace {

std::string reason(int code)
{
    switch (code) {
    case ENOENT:
        return "找不到这个程序或工作文件夹。";
    case EACCES:
    case EPERM:
        return "没有运行它的权限。";
    case ENOEXEC:
        return "它不是可以运行的程序。";
    case ENOTDIR:
        return "路径中有一段不是文件夹。";
    case E2BIG:
        return "参数过长。";
    case EAGAIN:
    case ENOMEM:
        return "系统资源不足。";
    default:
        return "系统错误 " + std::to_string(code) + "。";
    }
}

} // namespace

// The base is initialised before the members, so the message is built before executable is moved
// from.
ProcessStartError::ProcessStartError(std::string executable, int code)
    : Error("无法启动“" + executable + "”：" + reason(code)), m_executable(std::move(executable)), m_code(code)
{
}

} // namespace QuorvelDarireri
