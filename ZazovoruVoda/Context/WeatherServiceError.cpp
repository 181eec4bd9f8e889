#include "ZazovoruVoda/Context/WeatherServiceError.h"

#include <string>

namespace ZazovoruVoda {
namespace {

std::string weatherServiceErrorSentence(WeatherServiceError::Kind kind, int statusCode)
{
    switch (kind) {
    case WeatherServiceError::Kind::httpStatus:
        return "天气服务暂不可用（" + std::to_string(statusCode) + "）。";
    case WeatherServiceError::Kind::invalidCity:
        return "城市信息无效，请重新选择。";
    case WeatherServiceError::Kind::invalidQuery:
        return "请输入 2 至 100 个字符搜索城市。";
    case WeatherServiceError::Kind::invalidResponse:
        return "天气来源未提供有效数据。";
    case WeatherServiceError::Kind::tooLarge:
        return "天气响应超出读取上限。";
    case WeatherServiceError::Kind::rateLimited:
        return "请求过于频繁，请稍后重试。";
    case WeatherServiceError::Kind::providerNotConfigured:
        return "尚未配置天气来源。";
    }
    return {};
}

} // namespace

WeatherServiceError::WeatherServiceError(Kind kind, int statusCode)
    : Error(weatherServiceErrorSentence(kind, statusCode)), m_kind(kind), m_statusCode(statusCode)
{
}

} // namespace ZazovoruVoda
