/*
 * Drives the weather transport, provider and service against HTTP servers running in the test
 * process, and checks how every call ends. The helpers build a forecast reply, redirect requests
 * to a local server and turn an answer or a failure into one comparable string. The calls under
 * test block, so they run on a worker thread while the test thread keeps processing the events
 * that let the server answer. A test therefore fills in its routes, builds a transport for that
 * server, and compares the resulting string and the requests the server recorded.
 */
#include "QuorvelDarireri/Fakes/LocalHttpServer.h"
#include "QuorvelDarireri/Platform/QtNetworkHTTPTransport.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include "ZazovoruVoda/Context/HTTPWeatherTransport.h"
#include "ZazovoruVoda/Context/OpenMeteoWeatherProvider.h"
#include "ZazovoruVoda/Context/WeatherFixtures.h"
#include "ZazovoruVoda/Context/WeatherJSONFileCache.h"
#include "ZazovoruVoda/Context/WeatherService.h"
#include "ZazovoruVoda/Context/WeatherTransportError.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests::WeatherFixtures;

namespace QtNetworkWeatherTransportTestCases {

namespace {

// The largest body the transport accepts; the tests use this size and one byte more, 1048577, to
// pin both sides of the limit.
constexpr qint64 kMiB = 1048576;
/// Berlin at 2024-12-17 14:00 UTC; the daily times are the local midnights (23:00 UTC the day before).
constexpr double kCurrentTime = 1734444000;
// 15 hours before kCurrentTime, so the current reading falls inside the first daily entry.
constexpr double kFirstMidnight = 1734390000;
// Five minutes after the reading's own time, so the reply is slightly old when it is received but
// not from the future.
const Date kReceivedAt = Date::fromUnixSeconds(kCurrentTime + 300);
// These sentences are compared byte for byte with what the transport reports, so a change of
// wording there has to be repeated here.
const std::string kTimedOut = "天气请求超时。";
const std::string kConnectionLost = "网络连接已中断。";

/// A forecast reply in the documented shape, with the extra keys the service sends.
Json forecastReply(int days = 4)
{
    // Starts from values that the provider accepts as they stand. The failing rows change one
    // thing in a copy, so a failure can be put down to that one change.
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
    // The four arrays are parallel: index i in each describes the same day, so they must grow
    // together.
    Json times = Json::array(), codes = Json::array(), highs = Json::array(), lows = Json::array();
    for (int i = 0; i < days; ++i) {
        // Steps of exactly 86400 seconds stay on Berlin's local midnight because no clock change
        // falls in the days covered, even for 17 of them. With the default of 4, the last entry is
        // 1734390000 + 3 * 86400 = 1734649200.
        times.push_back(kFirstMidnight + 86400.0 * i);
        // Each day gets values of its own, such as code 61, high 6.5 and low 1.0 for day 0 and 62,
        // 7.5 and 2.0 for day 1. The high always stays above the low.
        codes.push_back(61 + i);
        highs.push_back(6.5 + i);
        lows.push_back(1.0 + i);
    }
    reply["daily"] = {
        {"time", times}, {"weather_code", codes}, {"temperature_2m_max", highs}, {"temperature_2m_min", lows}};
    return reply;
}

/// How a call ended: "ok", the sentence shown for it, "decoding" or "cancelled".
template <class Action> std::string outcomeOf(Action &&action)
{
    // weatherOutcome puts "other: " before a failure it has no short name for. Cutting those 7
    // characters leaves the bare sentence, so a row can expect exactly what the user reads; "ok",
    // "decoding" and "cancelled" pass through unchanged.
    std::string outcome = weatherOutcome(std::forward<Action>(action));
    const std::string other = "other: ";
    return outcome.starts_with(other) ? outcome.substr(other.size()) : outcome;
}

QByteArray bytesOf(const Json &json)
{
    return QByteArray::fromStdString(json.dump());
}

/// The reply padded with blanks (still the same JSON) to exactly `size` bytes.
QByteArray paddedTo(const Json &json, qint64 size)
{
    QByteArray bytes = bytesOf(json);
    // JSON permits blanks after the closing brace, so the padding changes the length and nothing
    // else. `size` must be at least the length of the unpadded reply, otherwise nothing is
    // appended and the result is longer than asked for.
    bytes.append(QByteArray(size - bytes.size(), ' '));
    return bytes;
}

/// Runs `work` on a thread of its own while this thread serves the local servers; its result or failure.
template <class Result> Result whileServing(std::function<Result()> work)
{
    // std::launch::async forces a real thread. With a deferred launch, wait_for would never report
    // ready and the loop below would not end.
    std::future<Result> result = std::async(std::launch::async, std::move(work));
    // A wait of zero milliseconds only polls. Blocking here instead would stop the server on this
    // thread from answering, and the worker would wait for it until its time-out.
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QuorvelDarireri::TestSupport::serveEvents();
    // get() also rethrows whatever `work` threw, so a failure on the worker surfaces in the
    // calling test.
    return result.get();
}

/// The weather transport over the program's HTTP transport, every request sent to `origin`.
std::shared_ptr<HTTPWeatherTransport> transportToOrigin(const QUrl &origin,
                                                        std::chrono::milliseconds transfer = std::chrono::seconds(10),
                                                        std::chrono::milliseconds total = std::chrono::seconds(15))
{
    QtNetworkHTTPTransport::Options http;
    // Requests keep their public URL and are merely sent to this origin, which is why the tests
    // can still check the host name and path of the real service.
    http.loopbackOrigin = origin;
    HTTPWeatherTransport::Options options;
    options.transferTimeout = transfer;
    options.totalTimeout = total;
    return std::make_shared<HTTPWeatherTransport>(std::make_shared<QtNetworkHTTPTransport>(http), options);
}

// The defaults repeat those of transportToOrigin: 10 seconds for the transfer limit and 15 for the
// whole call. Tests that wait for a time-out pass shorter ones.
std::shared_ptr<HTTPWeatherTransport> transportTo(const LocalHttpServer &server,
                                                  std::chrono::milliseconds transfer = std::chrono::seconds(10),
                                                  std::chrono::milliseconds total = std::chrono::seconds(15))
{
    return transportToOrigin(QUrl(QString::fromLatin1(server.origin())), transfer, total);
}

WeatherHTTPRequest get(const std::string &url)
{
    WeatherHTTPRequest request;
    request.url = url;
    request.headers = {{"Accept", "application/json"}};
    return request;
}

/// The transport's answer as one comparable line: "<status> <bytes>" or the failure's sentence.
std::string exchange(HTTPWeatherTransport &transport, const WeatherHTTPRequest &request,
                     CancellationToken cancellation = {})
{
    // The references captured here stay valid because whileServing does not return before the
    // worker has finished.
    return whileServing<std::string>([&] {
        std::string line;
        const std::string outcome = outcomeOf([&] {
            const WeatherHTTPResponse response = transport.response(request, cancellation);
            // Reached only if response() returns. A 500 with the body "oops" is an answer at this
            // level and gives "500 4"; it does not become a failure sentence.
            line = std::to_string(response.statusCode) + " " + std::to_string(response.data.size());
        });
        return outcome == "ok" ? line : outcome;
    });
}

} // namespace

TEST(QtNetworkWeatherTransportTest, BodySizeBoundaries)
{
    LocalHttpServer server;
    // The limit is tried in four ways: a body of exactly 1 MiB, one byte more with a length
    // header, one byte more without that header, and a tiny body whose header claims one byte
    // more.
    server.routes["/exact"] = LocalHttpServer::Response(200, QByteArray(kMiB, 'x'));
    server.routes["/over"] = LocalHttpServer::Response(200, QByteArray(kMiB + 1, 'x'));
    // The last two arguments are `respond` and `announceLength`. Without an announced length, the
    // transport can notice the excess only by counting the bytes that arrive.
    LocalHttpServer::Response streamedOver(200, QByteArray(kMiB + 1, 'x'), {}, true, false);
    server.routes["/streamed-over"] = streamedOver;
    LocalHttpServer::Response announced(200, "{}");
    // The body is two bytes long, so the refusal has to come from the announced length alone.
    announced.announcedLength = kMiB + 1;
    server.routes["/announced"] = announced;
    server.routes["/error"] = LocalHttpServer::Response(500, "oops");
    server.routes["/unlength"] = LocalHttpServer::Response(200, "hello", {}, true, false);
    auto transport = transportTo(server);

    // "/nowhere" has no route, and the server's 404 with its 7-byte body comes back as an ordinary
    // answer.
    const std::pair<std::string, std::string> rows[] = {
        {"/exact", "200 1048576"}, {"/over", kTooLarge},   {"/streamed-over", kTooLarge}, {"/announced", kTooLarge},
        {"/error", "500 4"},       {"/unlength", "200 5"}, {"/nowhere", "404 7"},
    };
    for (const auto &[path, expected] : rows)
        EXPECT_EQ(exchange(*transport, get("https://api.open-meteo.com" + path)), expected) << path;
}

TEST(QtNetworkWeatherTransportTest, RequestsCarryNoCookiesAndNameTheirHost)
{
    LocalHttpServer server;
    // The reply offers a cookie and allows caching for 600 seconds. The same URL is then asked
    // twice, so a stored cookie would show in the second request and a cached reply would leave
    // only one request on the server.
    server.routes["/v1/forecast"] =
        LocalHttpServer::Response(200, "{}", {{"Set-Cookie", "tracker=1; Path=/"}, {"Cache-Control", "max-age=600"}});
    auto transport = transportTo(server);
    const std::string url = "https://customer-api.open-meteo.com/v1/forecast?name=a%26b%3Dc%2Bd%23e&apikey=K";
    EXPECT_EQ(exchange(*transport, get(url)), "200 2");
    EXPECT_EQ(exchange(*transport, get(url)), "200 2");
    // An ASSERT, since the loop below would prove little if a request were absent.
    ASSERT_EQ(server.requests.size(), 2) << "the second request went out again instead of coming from a cache";
    for (const auto &request : server.requests) {
        EXPECT_FALSE(request.headers.contains("cookie"));
        // The connection goes to the local server, but the host header still names the host from
        // the URL.
        EXPECT_EQ(request.headers.value("host"), "customer-api.open-meteo.com");
        // Decoding %26 or %23 on the way would turn part of the name into a new parameter or a
        // fragment, so the path is compared in its encoded form.
        EXPECT_EQ(request.path, "/v1/forecast?name=a%26b%3Dc%2Bd%23e&apikey=K") << "each value stays encoded";
    }
}

TEST(QtNetworkWeatherTransportTest, RefusesWhatIsNoHttpAndOriginsOffThisMachine)
{
    LocalHttpServer server;
    auto transport = transportTo(server);
    // A file, another protocol, text that is no URL and the empty string all have to end in the
    // same sentence as an invalid response, without a request being sent.
    for (const std::string url : {"file:///etc/hostname", "ftp://api.open-meteo.com/x", "not a url", ""})
        EXPECT_EQ(exchange(*transport, get(url)), kInvalidResponse) << url;

    // This origin is not on the loopback interface. The expected result is the sentence for a
    // failed connection, and the local server must have seen nothing from this call or from the
    // four before it.
    auto refused = transportToOrigin(QUrl("http://192.0.2.1:80"));
    EXPECT_EQ(exchange(*refused, get("https://api.open-meteo.com/v1/forecast")), "无法连接天气服务。");
    EXPECT_TRUE(server.requests.isEmpty());

    // The token is cancelled before the call starts, so the check has to happen before anything
    // goes out.
    CancellationToken cancelled;
    cancelled.cancel();
    EXPECT_EQ(exchange(*transport, get("https://api.open-meteo.com/v1/forecast"), cancelled), "cancelled");
    EXPECT_TRUE(server.requests.isEmpty()) << "nothing is sent for a cancelled call";
}

TEST(QtNetworkWeatherTransportTest, ShortTimeoutsAndCancellationMidBody)
{
    LocalHttpServer server;
    // `respond` is false: the request is accepted and never answered, which leaves the time-outs
    // to end the call.
    server.routes["/silent"] = LocalHttpServer::Response(200, "{}", {}, false);
    // One byte every 50 ms without an end. The pauses stay far below the 300 ms transfer limit, so
    // it is the 800 ms total that ends this call.
    LocalHttpServer::Response trickle(200, "abcdefgh");
    trickle.announceLength = false;
    trickle.trickleBytes = 1;
    trickle.trickleInterval = 50;
    trickle.endless = true;
    server.routes["/trickle"] = trickle;
    LocalHttpServer::Response truncated(200, "{\"a\":1");
    // Announces 100 bytes, sends 6 and closes. The missing 94 bytes must be reported as a lost
    // connection and not passed on as a short body.
    truncated.announcedLength = 100;
    truncated.closeAfterBody = true;
    server.routes["/truncated"] = truncated;
    auto transport = transportTo(server, std::chrono::milliseconds(300), std::chrono::milliseconds(800));

    EXPECT_EQ(exchange(*transport, get("https://api.open-meteo.com/silent")), kTimedOut);
    EXPECT_EQ(exchange(*transport, get("https://api.open-meteo.com/trickle")), kTimedOut)
        << "data every 50 ms still ends at the total time-out";
    EXPECT_EQ(exchange(*transport, get("https://api.open-meteo.com/truncated")), kConnectionLost);

    CancellationToken cancellation;
    // The lambda holds a copy of the token and exchange receives another, so this works because
    // copies share one cancelled state. The timer fires while exchange is processing events on
    // this thread.
    QTimer::singleShot(200, [cancellation] { cancellation.cancel(); });
    QElapsedTimer clock;
    clock.start();
    // Uses the default limits of 10 and 15 seconds. An end within 5 seconds can then only come
    // from the cancellation at about 200 ms.
    auto patient = transportTo(server);
    EXPECT_EQ(exchange(*patient, get("https://api.open-meteo.com/trickle"), cancellation), "cancelled");
    EXPECT_LT(clock.elapsed(), 5000) << "cancellation ends the call mid-body";
}

namespace {

// Qt may call the message handler from whichever thread logs, so the list is guarded.
std::mutex g_loggedMutex;
QStringList g_logged;

// Collects the text and does not forward it, so messages logged while this handler is installed do
// not reach the usual output.
void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    std::lock_guard lock(g_loggedMutex);
    g_logged << message;
}

} // namespace

TEST(QtNetworkWeatherTransportTest, FailuresNeverWriteTheAddressAnywhere)
{
    LocalHttpServer server;
    server.routes["/v1/forecast"] = LocalHttpServer::Response(500, "down");
    server.routes["/v1/silent"] = LocalHttpServer::Response(200, "{}", {}, false);
    LocalHttpServer::Response announced(200, "{}");
    announced.announcedLength = kMiB + 1;
    server.routes["/v1/announced"] = announced;
    auto transport = transportTo(server, std::chrono::milliseconds(300), std::chrono::milliseconds(600));
    {
        // The lock is confined to this block. recordMessage takes the same non-recursive mutex, so
        // holding it during the requests would block the first thread that logs.
        std::lock_guard lock(g_loggedMutex);
        g_logged.clear();
    }
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    std::vector<std::string> sentences;
    // One answer with an error status, one time-out and one refusal by size, each with a key in
    // its query, so that three different ways of ending are searched for the address.
    for (const std::string path : {"/v1/forecast", "/v1/silent", "/v1/announced"}) {
        sentences.push_back(exchange(*transport, get("https://api.open-meteo.com" + path + "?apikey=S3CR3T-K3Y")));
    }
    // Put back before the checks, which hold the mutex; a message logged during them then goes to
    // the previous handler and does not wait for that lock.
    qInstallMessageHandler(previous);
    EXPECT_EQ(sentences, (std::vector<std::string>{"500 4", kTimedOut, kTooLarge}));
    std::lock_guard lock(g_loggedMutex);
    for (const QString &message : g_logged)
        EXPECT_FALSE(message.contains("S3CR3T") || message.contains("apikey")) << message.toStdString();
    for (const std::string &sentence : sentences)
        EXPECT_EQ(sentence.find("S3CR3T"), std::string::npos);
}

/// The requests `server` was asked, a copy that Qt's HTTP layer sent again counted once. When the server closes the
/// connection to end a reply that announced no length, Qt at times sees the close before the reply under load and
/// sends the same GET once more on a new connection (HTTP lets a client retry an idempotent request so); the server
/// had answered the first in full. Any other repeat, one on the same connection, or one after a reply that never
/// ended (a time-out, a cancel) is a request of its own.
qsizetype asksOf(const LocalHttpServer &server, const LocalHttpServer::Response &reply)
{
    // Closing the connection marks the end of a reply only when no length was announced, the
    // server does reply, and the reply has an end.
    const bool endsByClosing = !reply.announceLength && reply.respond && !reply.endless;
    qsizetype asks = 0;
    for (qsizetype i = 0; i < server.requests.size(); ++i) {
        const LocalHttpServer::Request &request = server.requests[i];
        // Compares neighbours only. Two identical GETs on different connections count as 1, and
        // three in a row still as 1; two on the same connection count as 2.
        const bool sentAgain = i > 0 && endsByClosing && request.method == "GET" &&
                               request.connection != server.requests[i - 1].connection &&
                               request.path == server.requests[i - 1].path &&
                               request.headers == server.requests[i - 1].headers;
        asks += sentAgain ? 0 : 1;
    }
    return asks;
}

// Every documented reply shape, sent by a local server through the real transport to the provider, ends in the
// sentence the user sees. The slow rows use the production time-outs and run side by side.
TEST(QtNetworkWeatherTransportTest, ForecastRepliesEndInTheirSentences)
{
    struct Row
    {
        std::string name;
        LocalHttpServer::Response response;
        std::string outcome;
        // Milliseconds until the call is cancelled; 0 means that it is left alone.
        int cancelAfterMs = 0;
    };
    // Builds a fresh reply on every call, so a change made for one row cannot reach another.
    const auto changed = [](std::function<void(Json &)> change) {
        Json reply = forecastReply();
        change(reply);
        return bytesOf(reply);
    };
    // Takes the response by value and returns the altered copy, which lets a row set fields that
    // the constructor does not take.
    const auto with = [](LocalHttpServer::Response response, std::function<void(LocalHttpServer::Response &)> change) {
        change(response);
        return response;
    };
    const QByteArray good = bytesOf(forecastReply());

    // Beside the size and connection cases, the rows separate two kinds of bad content: a value of
    // the wrong JSON type ends in "decoding", while well-typed content that breaks a rule ends in
    // the invalid-response sentence. Examples of the latter are a Fahrenheit unit, 17 days, or 3
    // weather codes beside 4 dates.
    std::vector<Row> rows = {
        {"good", {200, good}, "ok"},
        {"truncated",
         with({200, good.left(good.size() / 2)},
              [&](auto &r) {
                  // Announces the full length but carries half of it, then closes.
                  r.announcedLength = good.size();
                  r.closeAfterBody = true;
              }),
         kConnectionLost},
        {"1,048,576 bytes", {200, paddedTo(forecastReply(), kMiB)}, "ok"},
        {"1,048,577 bytes", {200, paddedTo(forecastReply(), kMiB + 1)}, kTooLarge},
        {"1,048,577 bytes without a length", {200, paddedTo(forecastReply(), kMiB + 1), {}, true, false}, kTooLarge},
        {"announced 1,048,577", with({200, good}, [](auto &r) { r.announcedLength = kMiB + 1; }), kTooLarge},
        {"no length", {200, good, {}, true, false}, "ok"},
        {"wrong types", {200, changed([](Json &r) { r["current"]["time"] = "1734444000"; })}, "decoding"},
        {"°F", {200, changed([](Json &r) { r["current_units"]["temperature_2m"] = "°F"; })}, kInvalidResponse},
        {"17 days", {200, bytesOf(forecastReply(17))}, kInvalidResponse},
        {"uneven arrays", {200, changed([](Json &r) { r["daily"]["weather_code"].erase(0); })}, kInvalidResponse},
        {"error true",
         {200, changed([](Json &r) {
              // The status is 200 and the forecast is otherwise complete, so the error flag alone
              // has to cause the refusal.
              r["error"] = true;
              r["reason"] = "Latitude must be in range of -90 to 90°.";
          })},
         kInvalidResponse},
        {"429", {429, "{\"error\":true,\"reason\":\"Too many requests\"}"}, kRateLimited},
        {"500", {500, "Internal Server Error"}, "天气服务暂不可用（500）。"},
        {"silent 11 s", {200, good, {}, false}, kTimedOut},
        {"trickle past 15 s",
         with({200, good, {}, true, false},
              [](auto &r) {
                  // 16 bytes every 250 ms keep the 10-second transfer limit from expiring, so the
                  // call lasts until the 15-second total.
                  r.trickleBytes = 16;
                  r.trickleInterval = 250;
                  r.endless = true;
              }),
         kTimedOut},
        {"cancel mid-body",
         with({200, good, {}, true, false},
              [](auto &r) {
                  // Endless as well, but the row's 1000 ms cancellation arrives long before either
                  // time-out, after roughly ten pieces.
                  r.trickleBytes = 16;
                  r.trickleInterval = 100;
                  r.endless = true;
              }),
         "cancelled", 1000},
    };

    // What one row needs while its call is under way. `outcome` stands last, so it is destroyed
    // first, and the destructor of a std::async future waits for its thread; the server and
    // transport are therefore still there when the call ends.
    struct Running
    {
        std::unique_ptr<LocalHttpServer> server;
        std::shared_ptr<HTTPWeatherTransport> transport;
        CancellationToken cancellation;
        std::future<std::string> outcome;
    };
    std::vector<Running> running;
    for (const Row &row : rows) {
        Running run;
        // A server per row keeps the recorded requests apart, so each row can count its own.
        run.server = std::make_unique<LocalHttpServer>();
        run.server->routes["/v1/forecast"] = row.response;
        run.transport = transportTo(*run.server);
        auto provider = std::make_shared<OpenMeteoWeatherProvider>(OpenMeteoAccess::nonCommercial(), run.transport);
        // A separate copy for the lambdas, because `run` is moved into the vector below.
        CancellationToken cancellation = run.cancellation;
        run.outcome = std::async(std::launch::async, [provider, cancellation] {
            return outcomeOf([&] { provider->currentWeather(berlin(), kReceivedAt, cancellation); });
        });
        // Only starts the timer. It fires once the loop below processes events.
        if (row.cancelAfterMs > 0)
            QTimer::singleShot(row.cancelAfterMs, [cancellation] { cancellation.cancel(); });
        running.push_back(std::move(run));
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Processing events serves all the servers, not just that of row i. The later rows move on
        // during this wait, so the whole test takes about as long as its slowest row.
        while (running[i].outcome.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QuorvelDarireri::TestSupport::serveEvents();
        EXPECT_EQ(running[i].outcome.get(), rows[i].outcome) << rows[i].name;
        // Also protects the next line: a count of 1 means that the request list is not empty, so
        // front() is valid.
        ASSERT_EQ(asksOf(*running[i].server, rows[i].response), 1) << rows[i].name;
        EXPECT_EQ(running[i].server->requests.front().headers.value("host"), "api.open-meteo.com") << rows[i].name;
    }
}

TEST(QtNetworkWeatherTransportTest, ServiceSearchAndWeatherOverTheTransport)
{
    LocalHttpServer server;
    Json result = {{"id", 2950159},
                   {"name", "Berlin"},
                   {"latitude", 52.52437},
                   {"longitude", 13.41053},
                   {"elevation", 74.0},
                   {"feature_code", "PPLC"},
                   {"country_code", "DE"},
                   {"admin1", "Land Berlin"},
                   {"country", "Deutschland"},
                   {"timezone", "Europe/Berlin"},
                   {"population", 3426354},
                   {"postcodes", {"10967"}}};
    server.routes["/v1/search"] =
        LocalHttpServer::Response(200, bytesOf({{"results", Json::array({result})}, {"generationtime_ms", 0.4}}));
    server.routes["/v1/forecast"] = LocalHttpServer::Response(500, "down");
    auto transport = transportTo(server);
    // The key contains "&", which would split the query if it were not encoded.
    auto provider = std::make_shared<OpenMeteoWeatherProvider>(OpenMeteoAccess::customer("k&y"), transport);
    ZazovoruVodaTests::TemporaryFolder folder;
    // The cache file is in a new temporary folder, so no earlier forecast exists to fall back on
    // when the server answers 500.
    auto cache = std::make_shared<WeatherJSONFileCache>(folder / "weather-cache.json");
    // The service receives a pointer to this clock, so the clock is declared first and outlives
    // it.
    const FakeWallClock clock{kReceivedAt};
    auto service = WeatherService::make(provider, cache, &clock);

    // get() blocks, so it belongs inside the worker; called on this thread, it would stop the
    // server that has to answer.
    const WeatherSearchOutcome found =
        whileServing<WeatherSearchOutcome>([&] { return service->searchCities("  Berlin & Co=+#  ", "zh").get(); });
    ASSERT_TRUE(found.succeeded()) << found.errorDescription;
    ASSERT_EQ(found.cities.size(), 1u);
    EXPECT_EQ(found.cities.front().id, "open-meteo:2950159");
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests.front().headers.value("host"), "customer-geocoding-api.open-meteo.com");
    // The blanks at both ends are gone, and the inner characters are encoded one by one: space to
    // %20, & to %26, = to %3D, + to %2B and # to %23.
    EXPECT_TRUE(server.requests.front().path.startsWith("/v1/search?name=Berlin%20%26%20Co%3D%2B%23&"))
        << server.requests.front().path.toStdString();
    EXPECT_TRUE(server.requests.front().path.endsWith("&apikey=k%26y"));

    const WeatherPresentation weather =
        whileServing<WeatherPresentation>([&] { return service->weather(berlin(), false).get(); });
    // With a failed request and an empty cache, the call still returns a presentation: marked
    // unavailable, carrying the sentence for the 500, and without a snapshot.
    EXPECT_EQ(weather.freshness, WeatherFreshness::unavailable);
    EXPECT_EQ(weather.issue, "天气服务暂不可用（500）。");
    EXPECT_FALSE(weather.snapshot.has_value());
}

} // namespace QtNetworkWeatherTransportTestCases
