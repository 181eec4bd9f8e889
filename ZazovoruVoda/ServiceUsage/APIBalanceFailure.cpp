#include "ZazovoruVoda/ServiceUsage/APIBalanceFailure.h"

#include <string>

namespace ZazovoruVoda {
namespace {

std::string describe(APIBalanceFailure::Kind kind, int statusCode)
{
    switch (kind) {
    case APIBalanceFailure::Kind::rateLimited:
        return "服务商暂时限制查询频率，请稍后重试。";
    case APIBalanceFailure::Kind::server:
        return "余额服务暂不可用（" + std::to_string(statusCode) + "），已保留上次读数。";
    case APIBalanceFailure::Kind::invalidConfiguration:
        return "请填写名称和有效的 API Key。";
    case APIBalanceFailure::Kind::invalidResponse:
        return "服务商没有返回有效余额，已保留上次读数。";
    case APIBalanceFailure::Kind::authentication:
        return "API Key 无效或已失效，请重新验证连接。";
    case APIBalanceFailure::Kind::transport:
        return "未能连接余额服务，请检查网络后重试。";
    case APIBalanceFailure::Kind::storage:
        return "API 余额文件无法保存，原有记录已保留。";
    case APIBalanceFailure::Kind::credentials:
        return "API Key 无法安全保存或读取，请检查本机密钥环。";
    case APIBalanceFailure::Kind::cancelled:
        return "余额查询已取消。";
    case APIBalanceFailure::Kind::busy:
        return "请先完成当前 API 连接操作。";
    }
    return {};
}

} // namespace

APIBalanceFailure::APIBalanceFailure(Kind kind, std::optional<double> waitSeconds, int statusCode)
    : Error(describe(kind, statusCode)), m_kind(kind), m_waitSeconds(waitSeconds), m_statusCode(statusCode)
{
}

APIBalanceFailure APIBalanceFailure::rateLimited(std::optional<double> waitSeconds)
{
    return APIBalanceFailure(Kind::rateLimited, waitSeconds);
}

APIBalanceFailure APIBalanceFailure::server(int statusCode)
{
    return APIBalanceFailure(Kind::server, std::nullopt, statusCode);
}

} // namespace ZazovoruVoda
