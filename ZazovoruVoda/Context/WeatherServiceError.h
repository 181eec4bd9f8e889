#pragma once

#include "ZazovoruVoda/Foundation/Error.h"

namespace ZazovoruVoda {

/// The error of every weather operation; its message is the sentence shown to the user.
class WeatherServiceError : public Error
{
public:
    enum class Kind {
        httpStatus,
        invalidCity,
        invalidQuery,
        invalidResponse,
        tooLarge,
        rateLimited,
        providerNotConfigured
    };

    /// "天气服务暂不可用（<code>）。"
    static WeatherServiceError httpStatus(int code) { return WeatherServiceError(Kind::httpStatus, code); }
    /// "城市信息无效，请重新选择。"
    static WeatherServiceError invalidCity() { return WeatherServiceError(Kind::invalidCity, 0); }
    /// "请输入 2 至 100 个字符搜索城市。"
    static WeatherServiceError invalidQuery() { return WeatherServiceError(Kind::invalidQuery, 0); }
    /// "天气来源未提供有效数据。"
    static WeatherServiceError invalidResponse() { return WeatherServiceError(Kind::invalidResponse, 0); }
    /// "天气响应超出读取上限。"
    static WeatherServiceError tooLarge() { return WeatherServiceError(Kind::tooLarge, 0); }
    /// "请求过于频繁，请稍后重试。"
    static WeatherServiceError rateLimited() { return WeatherServiceError(Kind::rateLimited, 0); }
    /// "尚未配置天气来源。"
    static WeatherServiceError providerNotConfigured() { return WeatherServiceError(Kind::providerNotConfigured, 0); }

    Kind kind() const noexcept { return m_kind; }
    /// The HTTP status carried by `httpStatus`; 0 for the other cases.
    int statusCode() const noexcept { return m_statusCode; }
    const std::string &errorDescription() const noexcept { return message(); }

    friend bool operator==(const WeatherServiceError &a, const WeatherServiceError &b)
    {
        return a.m_kind == b.m_kind && a.m_statusCode == b.m_statusCode;
    }

private:
    WeatherServiceError(Kind kind, int statusCode);

    Kind m_kind;
    int m_statusCode;
};

} // namespace ZazovoruVoda
