#include "ZazovoruVoda/Launcher/DarireriError.h"

namespace ZazovoruVoda {
namespace {

std::string describe(DarireriError::Kind kind, std::string message, long long version)
{
    if (kind == DarireriError::Kind::unsupportedVersion)
        return "配置格式 " + std::to_string(version) + " 暂不受支持，原文件已保留。";
    return message;
}

} // namespace

DarireriError::DarireriError(Kind kind, std::string message, long long version)
    : Error(describe(kind, std::move(message), version)), m_kind(kind), m_version(version)
{
}

} // namespace ZazovoruVoda
