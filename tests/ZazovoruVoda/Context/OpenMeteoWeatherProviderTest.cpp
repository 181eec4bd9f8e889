/*
 * Drives the Open-Meteo weather provider against a fake transport, so that requests can be read
 * back and replies made up without a network. Each test sets the fake's reply or failure, calls
 * the provider and checks the recorded request, the returned value or the outcome text from
 * weatherOutcome. The request tests fix URLs, hosts and query limits. The reply tests start from a
 * good forecast or search reply and change one thing at a time, which separates replies that
 * cannot be decoded from those that decode but break a rule.
 */
#include "ZazovoruVoda/Context/OpenMeteoWeatherProvider.h"

#include "ZazovoruVoda/Context/OpenMeteoForecastReply.h"
#include "ZazovoruVoda/Context/OpenMeteoGeocodingReply.h"
#include "ZazovoruVoda/Context/WeatherTransportError.h"

#include "Fakes/FakeWeatherHTTPTransport.h"
#include "WeatherFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests::WeatherFixtures;
using ZazovoruVodaTests::FakeWeatherHTTPTransport;

namespace OpenMeteoWeatherProviderTestCases {

namespace {

/// Berlin at 2024-12-17 14:00 UTC; the daily times are the local midnights (23:00 UTC the day before).
constexpr double kCurrentTime = 1734444000;
constexpr double kFirstMidnight = 1734390000;
// Five minutes after the observation, so the good reply is received later than it was observed. An
// observation time well after receipt is refused in the reply table.
const Date kReceivedAt = Date::fromUnixSeconds(kCurrentTime + 300);

/// A forecast reply in the documented shape, with the extra keys the service sends.
Json forecastReply(int days = 4)
{
    Json reply = {
        {"latitude", 52.52},
        {"longitude", 13.419998},
        {"generationtime_ms", 0.05},
        {"utc_offset_seconds", 3600},
        {"timezone", "Europe/Berlin"},
        {"timezone_abbreviation", "GMT+1"},
        {"elevation", 38.0},
        {"current_units",
         {{"time", "unixtime"},
          {"interval", "seconds"},
          {"temperature_2m", "°C"},
          {"apparent_temperature", "°C"},
          {"relative_humidity_2m", "%"},
          {"weather_code", "wmo code"},
          {"is_day", ""},
          {"wind_speed_10m", "km/h"}}},
        {"current",
         {{"time", kCurrentTime},
          {"interval", 900},
          {"temperature_2m", 4.3},
          {"apparent_temperature", 0.9},
          {"relative_humidity_2m", 81},
          {"weather_code", 3},
          {"is_day", 1},
          {"wind_speed_10m", 13.7}}},
        {"daily_units",
         {{"time", "unixtime"},
          {"weather_code", "wmo code"},
          {"temperature_2m_max", "°C"},
          {"temperature_2m_min", "°C"}}},
    };
    // Four parallel lists, where the same index means the same day; the provider has to join them
    // again.
    Json times = Json::array(), codes = Json::array(), highs = Json::array(), lows = Json::array();
    for (int i = 0; i < days; ++i) {
        // A fixed step of 86400 seconds stays on local midnight here, since Berlin does not change
        // its clocks in the weeks after this date.
        times.push_back(kFirstMidnight + 86400.0 * i);
        // The second day has no weather code and the third has no low, so the default reply also
        // covers gaps in the lists. The first day comes out as code 61, high 6.5 and low 1.0, the
        // fourth as 64, 9.5 and 4.0.
        codes.push_back(i == 1 ? Json(nullptr) : Json(61 + i));
        highs.push_back(6.5 + i);
        lows.push_back(i == 2 ? Json(nullptr) : Json(1.0 + i));
    }
    reply["daily"] = {
        {"time", times}, {"weather_code", codes}, {"temperature_2m_max", highs}, {"temperature_2m_min", lows}};
    return reply;
}

// One search result in the service's shape, including keys that the resulting city does not show,
// such as the population. An empty zone leaves the key out altogether, which is not the same as
// sending null.
Json searchResult(std::int64_t id, const std::string &name, std::optional<std::string> zone = "Europe/Berlin",
                  double latitude = 52.5)
{
    Json result = {{"id", id},
                   {"name", name},
                   {"latitude", latitude},
                   {"longitude", 13.4},
                   {"elevation", 74.0},
                   {"feature_code", "PPLC"},
                   {"country_code", "DE"},
                   {"admin1", "Land Berlin"},
                   {"country", "Deutschland"},
                   {"population", 3426354},
                   {"postcodes", {"10967", "13347"}}};
    if (zone)
        result["timezone"] = *zone;
    return result;
}

// Holds the fake transport, four distinct host names and a token. Google Test makes a new fixture
// for each test, so requests and replies do not carry over.
class OpenMeteoWeatherProviderTest : public ::testing::Test
{
protected:
    // Makes a new provider on each call, each of them given the same transport, so the recorded
    // requests add up over a test. Access defaults to the non-commercial kind.
    OpenMeteoWeatherProvider provider(OpenMeteoAccess access = OpenMeteoAccess::nonCommercial()) const
    {
        return OpenMeteoWeatherProvider(std::move(access), m_transport, m_hosts);
    }
    // Replaces the whole reply and leaves failure and duringExchange alone; a test that sets those
    // has to clear them itself.
    void answer(int status, std::string body) { m_transport->reply = {status, std::move(body)}; }
    void answer(const Json &body) { answer(200, body.dump()); }

    std::shared_ptr<FakeWeatherHTTPTransport> m_transport = std::make_shared<FakeWeatherHTTPTransport>();
    // Four different names, so the URL alone tells which host was chosen: forecast or geocoding,
    // with or without a customer key.
    OpenMeteoHosts m_hosts{"forecast.test", "geocoding.test", "customer-forecast.test", "customer-geocoding.test"};
    CancellationToken m_token;
};

} // namespace

TEST_F(OpenMeteoWeatherProviderTest, ForecastRequestCarriesEveryItemInOrder)
{
    answer(forecastReply());
    WeatherCity city = berlin();
    // These values show the number format: a whole number keeps one decimal, 40.0, and a very
    // small one turns into 1e-05.
    city.latitude = 40;
    city.longitude = 0.00001;
    (void)provider().currentWeather(city, kReceivedAt, m_token);
    const auto requests = m_transport->requests();
    // Stops the test here if the count is wrong, since indexing an empty list below would be
    // undefined.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].url,
              "https://forecast.test/v1/forecast?latitude=40.0&longitude=1e-05"
              "&current=temperature_2m,apparent_temperature,relative_humidity_2m,weather_code,is_day,wind_speed_10m"
              "&temperature_unit=celsius&wind_speed_unit=kmh&daily=weather_code,temperature_2m_max,temperature_2m_min"
              "&timeformat=unixtime&timezone=Europe/Berlin&forecast_days=4");
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].timeoutSeconds, 10);
    EXPECT_EQ(requests[0].headers, (std::vector<std::pair<std::string, std::string>>{{"Accept", "application/json"}}));
}

TEST_F(OpenMeteoWeatherProviderTest, CustomerKeyGoesLastAsStoredAndBlankKeySendsNothing)
{
    answer(forecastReply());
    (void)provider(OpenMeteoAccess::customer("k&y=1+2#3 ")).currentWeather(berlin(), kReceivedAt, m_token);
    const auto requests = m_transport->requests();
    ASSERT_EQ(requests.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(requests[0].url.rfind("https://customer-forecast.test/v1/forecast?latitude=", 0), 0u);
    // The key is percent-encoded as it stands, including its last blank: & becomes %26, = %3D, +
    // %2B, # %23 and the blank %20. Left raw, the & would start a new parameter and the # would
    // cut the URL short.
    EXPECT_TRUE(requests[0].url.ends_with("&forecast_days=4&apikey=k%26y%3D1%2B2%233%20")) << "key redacted";

    // A key made of blanks counts as no configured source, and the call ends with that message
    // before reaching the transport.
    EXPECT_EQ(weatherOutcome(
                  [&] { provider(OpenMeteoAccess::customer(" \n ")).currentWeather(berlin(), kReceivedAt, m_token); }),
              "尚未配置天气来源。");
    EXPECT_EQ(m_transport->requests().size(), 1u) << "a blank key sends nothing";
}

TEST_F(OpenMeteoWeatherProviderTest, SearchRequestEncodesEachValueAlone)
{
    // A reply without a results key means that no city was found, so the search below returns an
    // empty list and does not fail.
    answer(Json{{"generationtime_ms", 0.4}});
    // The outer blanks of the query are dropped and the language is lowercased, while the blank
    // inside the query stays and becomes %20.
    EXPECT_TRUE(provider().searchCities("  a&b=c+d#e 北京 ", "ZH", m_token).empty());
    const auto requests = m_transport->requests();
    ASSERT_EQ(requests.size(), 1u);
    // The two Chinese characters are sent as their UTF-8 bytes, three each, and the reserved signs
    // are encoded so that they stay within the name parameter.
    EXPECT_EQ(requests[0].url, "https://geocoding.test/v1/search?name=a%26b%3Dc%2Bd%23e%20%E5%8C%97%E4%BA%AC"
                               "&count=10&language=zh&format=json");
    (void)provider(OpenMeteoAccess::customer("key")).searchCities("Berlin", "de", m_token);
    EXPECT_TRUE(m_transport->requests()[1].url.starts_with("https://customer-geocoding.test/v1/search?name=Berlin"));
}

TEST_F(OpenMeteoWeatherProviderTest, SearchQueryLimits)
{
    // An empty object is an acceptable search reply, so a query that passes the limits ends in
    // "ok" and a refusal can only come from the query checks.
    answer(Json::object());
    const std::string hundred(100, 'x');
    struct Row
    {
        const char *name;
        std::string query;
        std::string language;
        bool accepted;
    };
    // The length runs from 2 to 100 characters and is taken after trimming: "  a \n" is five
    // characters raw but one afterwards, and is refused. The language may have up to 10
    // characters. Rows sit on both sides of each limit.
    const Row rows[] = {
        {"one letter", "a", "zh", false},
        {"one letter with blanks", "  a \n", "zh", false},
        {"two letters", "ab", "zh", true},
        {"two Chinese characters", "北京", "zh", true},
        {"100 characters", hundred, "zh", true},
        {"101 characters", hundred + "y", "zh", false},
        {"language of 10", "Berlin", "abcdefghij", true},
        {"language of 11", "Berlin", "abcdefghijk", false},
    };
    for (const Row &row : rows)
        EXPECT_EQ(weatherOutcome([&] { provider().searchCities(row.query, row.language, m_token); }),
                  row.accepted ? "ok" : kInvalidQuery)
            << row.name;
}

TEST_F(OpenMeteoWeatherProviderTest, ReplyStatusAndSizeTable)
{
    struct Row
    {
        const char *name;
        int status;
        std::size_t bodyBytes;
        std::string outcome;
    };
    // Size is judged before status, since an oversized body with 429 reports the size and not the
    // rate limit. The limit of 1048576 bytes is itself allowed. 429 has its own message, and the
    // other statuses outside 200 to 299 put their number into the text.
    const Row rows[] = {
        {"429", 429, 2, kRateLimited},
        {"503", 503, 2, "天气服务暂不可用（503）。"},
        {"199", 199, 2, "天气服务暂不可用（199）。"},
        {"300", 300, 2, "天气服务暂不可用（300）。"},
        {"body of 1 MiB + 1 with 200", 200, 1048577, kTooLarge},
        {"body of 1 MiB + 1 with 429", 429, 1048577, kTooLarge},
        {"body of exactly 1 MiB", 200, 1048576, "ok"},
    };
    for (const Row &row : rows) {
        // A valid reply padded with trailing blanks up to the size.
        std::string body = Json{{"results", Json::array()}}.dump();
        // Pads but does not shorten: the JSON text is 14 bytes long, so rows asking for 2 bytes
        // send it whole. JSON permits trailing blanks, which is why the body of exactly 1 MiB
        // still parses.
        body.resize(row.bodyBytes < body.size() ? body.size() : row.bodyBytes, ' ');
        answer(row.status, body);
        EXPECT_EQ(weatherOutcome([&] { provider().searchCities("Berlin", "zh", m_token); }), row.outcome) << row.name;
    }
}

TEST_F(OpenMeteoWeatherProviderTest, TransportFailuresAndCancellationPassOn)
{
    // The transport's own error must reach the caller unchanged; the "other:" prefix in the
    // expected outcome shows that it was not turned into a weather error.
    m_transport->failure = std::make_exception_ptr(WeatherTransportError(WeatherTransportError::Kind::timedOut));
    EXPECT_EQ(weatherOutcome([&] { provider().currentWeather(berlin(), kReceivedAt, m_token); }),
              "other: 天气请求超时。");
    // Must be cleared, or the fake would go on failing and hide the cancellation cases that
    // follow.
    m_transport->failure = nullptr;

    // Cancelled before sending: nothing goes out.
    CancellationToken cancelled;
    cancelled.cancel();
    EXPECT_EQ(weatherOutcome([&] { provider().currentWeather(berlin(), kReceivedAt, cancelled); }), "cancelled");
    // The single request is the one that timed out above; the cancelled call added none.
    EXPECT_EQ(m_transport->requests().size(), 1u);

    // Cancelled while the reply was on its way: a good reply is still dropped.
    answer(forecastReply());
    // Cancels the token while the fake is handling the exchange, which shows that the provider
    // looks at it again after the reply has arrived.
    m_transport->duringExchange = [](const CancellationToken &token) { token.cancel(); };
    EXPECT_EQ(weatherOutcome([&] { provider().currentWeather(berlin(), kReceivedAt, m_token); }), "cancelled");

    // A city that fails its rules is refused before any request.
    m_transport->duringExchange = nullptr;
    WeatherCity bad = berlin();
    bad.latitude = 91;
    // Uses a fresh token, because m_token was used for the exchange cancelled above and must not
    // be what stops this call.
    EXPECT_EQ(weatherOutcome([&] { provider().currentWeather(bad, kReceivedAt, CancellationToken()); }), kInvalidCity);
    // Two requests in total, the timed-out one and the one whose reply was dropped; the refused
    // city adds none.
    EXPECT_EQ(m_transport->requests().size(), 2u);
}

TEST_F(OpenMeteoWeatherProviderTest, GoodForecastBecomesValidatedSnapshot)
{
    answer(forecastReply());
    const WeatherSnapshot snapshot = provider().currentWeather(berlin(), kReceivedAt, m_token);
    // The city in the snapshot is the one that was asked for, although the reply carries slightly
    // different coordinates.
    EXPECT_EQ(snapshot.city, berlin());
    EXPECT_EQ(snapshot.observedAt, Date::fromUnixSeconds(kCurrentTime));
    EXPECT_EQ(snapshot.receivedAt, kReceivedAt);
    EXPECT_EQ(snapshot.temperatureCelsius, 4.3);
    EXPECT_EQ(snapshot.apparentTemperatureCelsius, 0.9);
    EXPECT_EQ(snapshot.relativeHumidityPercent, 81);
    EXPECT_EQ(snapshot.windSpeedKilometresPerHour, 13.7);
    EXPECT_EQ(snapshot.weatherCode, 3);
    EXPECT_EQ(snapshot.isDay, true);
    EXPECT_EQ(snapshot.providerID, "open-meteo");
    EXPECT_EQ(snapshot.attribution, "天气：Open-Meteo · CC BY 4.0");
    EXPECT_EQ(snapshot.attributionURL, "https://open-meteo.com/");
    // A null in a list leaves that field empty and keeps the day: the second has no code, the
    // third no low. The first time is 23:00 UTC on 16 December, which is midnight on the 17th in
    // Berlin, hence the first key.
    const std::vector<WeatherDayForecast> expected = {
        {"2024-12-17", 61, 6.5, 1.0},
        {"2024-12-18", std::nullopt, 7.5, 2.0},
        {"2024-12-19", 63, 8.5, std::nullopt},
        {"2024-12-20", 64, 9.5, 4.0},
    };
    EXPECT_EQ(snapshot.dailyForecast, expected) << "days keyed by the local date in Berlin, not in UTC";
}

TEST_F(OpenMeteoWeatherProviderTest, ForecastReplyTable)
{
    struct Row
    {
        const char *name;
        // Edits a good reply in place, so each row differs from a working one by just the change
        // shown.
        std::function<void(Json &)> change;
        std::string outcome;
    };
    // Two kinds of failure are kept apart. A value of the wrong type, such as a time sent as text
    // or a fractional code, ends in "decoding"; a value of the right type that breaks a rule ends
    // in kInvalidResponse. A daily list may be missing as a whole, but one that is present must be
    // as long as the times. Sixteen days pass and 17 do not. Times of 00:00 and 01:00 on 17
    // December fall on one local date and are refused.
    const Row rows[] = {
        {"good", [](Json &) {}, "ok"},
        {"error true",
         [](Json &r) {
             r["error"] = true;
             r["reason"] = "Latitude must be in range";
         },
         kInvalidResponse},
        {"error false", [](Json &r) { r["error"] = false; }, "ok"},
        {"error as text", [](Json &r) { r["error"] = "true"; }, "decoding"},
        {"no current", [](Json &r) { r.erase("current"); }, kInvalidResponse},
        {"current null", [](Json &r) { r["current"] = nullptr; }, kInvalidResponse},
        {"no current time", [](Json &r) { r["current"].erase("time"); }, kInvalidResponse},
        {"current time as text", [](Json &r) { r["current"]["time"] = "1734444000"; }, "decoding"},
        {"current as array", [](Json &r) { r["current"] = Json::array(); }, "decoding"},
        {"°F", [](Json &r) { r["current_units"]["temperature_2m"] = "°F"; }, kInvalidResponse},
        {"mph", [](Json &r) { r["current_units"]["wind_speed_10m"] = "mp/h"; }, kInvalidResponse},
        {"no current units", [](Json &r) { r.erase("current_units"); }, "ok"},
        {"daily °F", [](Json &r) { r["daily_units"]["temperature_2m_min"] = "°F"; }, kInvalidResponse},
        {"no daily units", [](Json &r) { r.erase("daily_units"); }, "ok"},
        {"17 days", [](Json &r) { r = forecastReply(17); }, kInvalidResponse},
        {"16 days", [](Json &r) { r = forecastReply(16); }, "ok"},
        {"3 codes for 4 times", [](Json &r) { r["daily"]["weather_code"].erase(0); }, kInvalidResponse},
        {"5 highs for 4 times", [](Json &r) { r["daily"]["temperature_2m_max"].push_back(3); }, kInvalidResponse},
        {"no daily codes at all", [](Json &r) { r["daily"].erase("weather_code"); }, "ok"},
        {"daily without time", [](Json &r) { r["daily"].erase("time"); }, kInvalidResponse},
        {"empty daily",
         [](Json &r) {
             r["daily"] = {{"time", Json::array()}};
         },
         "ok"},
        {"null in daily times", [](Json &r) { r["daily"]["time"][1] = nullptr; }, "decoding"},
        {"daily time far away", [](Json &r) { r["daily"]["time"][1] = 1e11; }, kInvalidResponse},
        {"two times on one local date", [](Json &r) { r["daily"]["time"][1] = kFirstMidnight + 3600; },
         kInvalidResponse},
        {"high below low", [](Json &r) { r["daily"]["temperature_2m_max"][0] = 0; }, kInvalidResponse},
        {"fractional code", [](Json &r) { r["current"]["weather_code"] = 2.5; }, "decoding"},
        {"no temperature and no code",
         [](Json &r) {
             r["current"].erase("temperature_2m");
             r["current"].erase("weather_code");
         },
         kInvalidResponse},
        {"humidity 101", [](Json &r) { r["current"]["relative_humidity_2m"] = 101; }, kInvalidResponse},
        {"observed two hours after receipt", [](Json &r) { r["current"]["time"] = kCurrentTime + 7200; },
         kInvalidResponse},
        {"not an object",
         [](Json &r) {
             r = Json::array({1, 2});
         },
         "decoding"},
    };
    for (const Row &row : rows) {
        // Built anew for each row, so the changes of one row cannot leak into the next.
        Json reply = forecastReply();
        row.change(reply);
        answer(reply);
        EXPECT_EQ(weatherOutcome([&] { provider().currentWeather(berlin(), kReceivedAt, m_token); }), row.outcome)
            << row.name;
    }

    // A reply cut off mid-way is no JSON at all.
    const std::string whole = forecastReply().dump();
    // Half of the text leaves objects open, so parsing itself fails, and the outcome is the same
    // "decoding" as for a wrong type.
    answer(200, whole.substr(0, whole.size() / 2));
    EXPECT_EQ(weatherOutcome([&] { provider().currentWeather(berlin(), kReceivedAt, m_token); }), "decoding");
}

TEST_F(OpenMeteoWeatherProviderTest, IsDayAndMissingDailyBlock)
{
    // 1 and 0 map to true and false. Another number or a null leaves the field empty, and the rest
    // of the snapshot is still delivered.
    const std::pair<Json, std::optional<bool>> rows[] = {
        {1, true}, {0, false}, {2, std::nullopt}, {nullptr, std::nullopt}};
    for (const auto &[value, expected] : rows) {
        Json reply = forecastReply();
        reply["current"]["is_day"] = value;
        // Without the daily block the forecast has no value at all, and the current weather is
        // still returned.
        reply.erase("daily");
        answer(reply);
        const WeatherSnapshot snapshot = provider().currentWeather(berlin(), kReceivedAt, m_token);
        EXPECT_EQ(snapshot.isDay, expected) << value.dump();
        EXPECT_FALSE(snapshot.dailyForecast.has_value());
    }
}

TEST_F(OpenMeteoWeatherProviderTest, SearchReplyTable)
{
    // Two more than the count of 10 that the request asks for, so the row that uses this shows
    // that the provider cuts the list itself.
    Json twelve = Json::array();
    for (int i = 1; i <= 12; ++i)
        twelve.push_back(searchResult(i, "Ort " + std::to_string(i)));
    struct Row
    {
        const char *name;
        Json reply;
        std::string outcome;
        // City identifiers in reply order; empty for rows that fail, because then nothing is
        // collected.
        std::vector<std::string> ids;
    };
    // Results with no zone, an unknown zone or a latitude of 91 are dropped one by one and the
    // others kept. A result that cannot be decoded, such as one without an id, fails the whole
    // search instead.
    const Row rows[] = {
        {"twelve results give the first ten",
         {{"results", twelve}},
         "ok",
         {"open-meteo:1", "open-meteo:2", "open-meteo:3", "open-meteo:4", "open-meteo:5", "open-meteo:6",
          "open-meteo:7", "open-meteo:8", "open-meteo:9", "open-meteo:10"}},
        {"without results", {{"generationtime_ms", 0.3}}, "ok", {}},
        {"results null", {{"results", nullptr}}, "ok", {}},
        {"no zone and latitude 91 dropped",
         {{"results", Json::array({searchResult(42, "Berlin"), searchResult(7, "Nowhere", std::nullopt),
                                   searchResult(8, "Pole", "UTC", 91), searchResult(9, "Bad zone", "Mars/Olympus")})}},
         "ok",
         {"open-meteo:42"}},
        {"error true",
         {{"error", true}, {"reason", "Parameter count must be between 1 and 100."}},
         kInvalidResponse,
         {}},
        {"element without id",
         {{"results", Json::array({Json{{"name", "Berlin"}, {"latitude", 1}, {"longitude", 2}}})}},
         "decoding",
         {}},
        {"id as text", {{"results", Json::array({searchResult(1, "Berlin")})}}, "decoding", {}},
        {"results as object", {{"results", Json::object()}}, "decoding", {}},
        {"name as number",
         {{"results", Json::array({Json{{"id", 1}, {"name", 5}, {"latitude", 1}, {"longitude", 2}}})}},
         "decoding",
         {}},
    };
    for (const Row &row : rows) {
        // The rows are const, so the change below needs a copy.
        Json reply = row.reply;
        // searchResult takes a numeric id, so the text form is put in here. The conversion to
        // std::string makes this compare characters; comparing the two pointers would not.
        if (std::string(row.name) == "id as text")
            reply["results"][0]["id"] = "1";
        answer(reply);
        // Declared outside the lambda so that the identifiers can be checked after weatherOutcome
        // has dealt with a possible exception.
        std::vector<std::string> ids;
        const std::string outcome = weatherOutcome([&] {
            for (const WeatherCity &city : provider().searchCities("Berlin", "zh", m_token))
                ids.push_back(city.id);
        });
        EXPECT_EQ(outcome, row.outcome) << row.name;
        EXPECT_EQ(ids, row.ids) << row.name;
    }
}

TEST_F(OpenMeteoWeatherProviderTest, SearchResultBecomesCity)
{
    answer(Json{{"results", Json::array({searchResult(2950159, "Berlin")})}});
    const auto cities = provider().searchCities("Berlin", "de", m_token);
    ASSERT_EQ(cities.size(), 1u);
    // The identifier is the service's number behind an "open-meteo:" prefix, and admin1 and
    // country become the region and country texts. The outer parentheses keep the commas in the
    // braces out of the macro's argument list.
    EXPECT_EQ(cities[0],
              (WeatherCity{"open-meteo:2950159", "Berlin", "Land Berlin", "Deutschland", 52.5, 13.4, "Europe/Berlin"}));
}

} // namespace OpenMeteoWeatherProviderTestCases
