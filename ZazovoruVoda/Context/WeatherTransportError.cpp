#include "ZazovoruVoda/Context/WeatherTransportError.h"

namespace ZazovoruVoda {
namespace {

std::string weatherTransportErrorSentence(WeatherTransportError::Kind kind)
{
    switch (kind) {
    case WeatherTransportError::Kind::timedOut:
        return "天气请求超时。";
    case WeatherTransportError::Kind::notConnected:
        return "网络未连接。";
    case WeatherTransportError::Kind::cannotConnect:
        return "无法连接天气服务。";
    case WeatherTransportError::Kind::connectionLost:
        return "网络连接已中断。";
    case WeatherTransportError::Kind::other:
        break;
    }
    return "天气请求失败。";
}

} // namespace

WeatherTransportError::WeatherTransportError(Kind kind) : Error(weatherTransportErrorSentence(kind)), m_kind(kind) {}

} // namespace ZazovoruVoda
