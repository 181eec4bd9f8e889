#pragma once

#include "ZazovoruVoda/Context/WeatherCity.h"
#include "ZazovoruVoda/Context/WeatherServiceError.h"
#include "ZazovoruVoda/Context/WeatherSnapshot.h"
#include "ZazovoruVoda/Foundation/CancellationError.h"
#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/FileError.h"

#include <string>

namespace ZazovoruVodaTests::WeatherFixtures {

inline ZazovoruVoda::WeatherCity berlin()
{
    return {"open-meteo:2950159", "Berlin", "Land Berlin", "Germany", 52.52437, 13.41053, "Europe/Berlin"};
}

inline ZazovoruVoda::WeatherCity beijing()
{
    return {"open-meteo:1816670", "北京", "北京市", "中国", 39.9075, 116.39723, "Asia/Shanghai"};
}

/// A reading that passes every rule: received at `receivedAt`, observed ten minutes before.
inline ZazovoruVoda::WeatherSnapshot snapshotAt(ZazovoruVoda::WeatherCity city, double receivedAt)
{
    ZazovoruVoda::WeatherSnapshot snapshot;
    snapshot.city = std::move(city);
    snapshot.receivedAt = ZazovoruVoda::Date{receivedAt};
    snapshot.observedAt = ZazovoruVoda::Date{receivedAt - 600};
    snapshot.temperatureCelsius = 21.5;
    snapshot.apparentTemperatureCelsius = 20.25;
    snapshot.relativeHumidityPercent = 48;
    snapshot.windSpeedKilometresPerHour = 12.5;
    snapshot.weatherCode = 2;
    snapshot.isDay = true;
    snapshot.providerID = "open-meteo";
    snapshot.attribution = "天气：Open-Meteo · CC BY 4.0";
    snapshot.attributionURL = "https://open-meteo.com/";
    snapshot.dailyForecast = std::vector<ZazovoruVoda::WeatherDayForecast>{
        {"2026-12-17", 2, 24.0, 12.5},
        {"2026-12-18", 61, 18.0, std::nullopt},
    };
    return snapshot;
}

/// How a weather operation ended, as one comparable line: "ok", the weather sentence, "decoding", "cancelled",
/// "file" or "other: <message>".
template <class Action> std::string weatherOutcome(Action &&action)
{
    using namespace ZazovoruVoda;
    try {
        action();
        return "ok";
    } catch (const WeatherServiceError &error) {
        return error.message();
    } catch (const DecodingError &) {
        return "decoding";
    } catch (const CancellationError &) {
        return "cancelled";
    } catch (const FileError &) {
        return "file";
    } catch (const Error &error) {
        return "other: " + error.message();
    }
}

inline const std::string kInvalidCity = "城市信息无效，请重新选择。";
inline const std::string kInvalidResponse = "天气来源未提供有效数据。";
inline const std::string kTooLarge = "天气响应超出读取上限。";
inline const std::string kInvalidQuery = "请输入 2 至 100 个字符搜索城市。";
inline const std::string kRateLimited = "请求过于频繁，请稍后重试。";

} // namespace ZazovoruVodaTests::WeatherFixtures
