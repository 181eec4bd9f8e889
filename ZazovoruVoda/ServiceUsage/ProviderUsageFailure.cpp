#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"

#include "ZazovoruVoda/Foundation/Text.h"

namespace ZazovoruVoda {
namespace {

/// A provider's own explanation can be arbitrarily long; cards and alerts show its beginning only.
constexpr std::size_t kShownProviderMessageCharacters = 240;

std::string describe(ProviderUsageFailure::Kind kind, const std::string &providerMessage, int statusCode)
{
    using Kind = ProviderUsageFailure::Kind;
    switch (kind) {
    case Kind::rateLimited:
        return "服务商暂时限制查询频率，稍后将重试。";
    case Kind::unavailable:
        return Text::prefixCharacters(providerMessage, kShownProviderMessageCharacters);
    case Kind::server:
        return "服务商暂时无法提供用量（" + std::to_string(statusCode) + "）。";
    case Kind::authentication:
        return "认证已失效，请重新连接此来源。";
    case Kind::invalidResponse:
        return "服务商返回的用量格式无效，已保留最后一次有效读数。";
    case Kind::transport:
        return "暂时无法连接服务商，稍后将重试。";
    case Kind::cancelled:
        return "本次查询已取消。";
    case Kind::invalidConfiguration:
        return "请检查名称、订单或实例编号及刷新设置。";
    case Kind::credentials:
        return "无法访问本机密钥环，原连接未被替换。";
    case Kind::storage:
        return "用量配置或记录无法保存，原文件已保留。";
    }
    return {};
}

} // namespace

ProviderUsageFailure::ProviderUsageFailure(Kind kind, std::optional<double> retryAfter, std::string providerMessage,
                                           int statusCode)
    : Error(describe(kind, providerMessage, statusCode)), m_kind(kind), m_retryAfter(retryAfter),
      m_providerMessage(std::move(providerMessage)), m_statusCode(statusCode)
{
}

} // namespace ZazovoruVoda
