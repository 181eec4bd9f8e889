#include "QuorvelDarireri/Fakes/LocalHttpServer.h"
#include "QuorvelDarireri/Platform/QtNetworkHTTPTransport.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include "ZazovoruVoda/ServiceUsage/APIBalanceClient.h"
#include "ZazovoruVoda/ServiceUsage/HTTPUsageTransport.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageAPIClient.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

namespace QtNetworkUsageTransportTestCases {

namespace {

constexpr const char *kBalanceKey = "sk-B4L4NC3-K3Y";
constexpr const char *kServiceKey = "S3RV1CE K3Y/ü";
constexpr qint64 kBalanceCap = 65536;
constexpr qint64 kServiceCap = 1048576;
/// The clients' 20/25 s and 25/30 s time-outs become 1/1.25 s and 1.25/1.5 s: long enough that on a loaded
/// two-core machine, with forty requests started at once and the servers served from this thread, a stalled
/// server has read its request before the client gives up, so every row still sees exactly one request.
constexpr double kTimeoutScale = 0.05;

APIBalanceConfiguration balanceSource()
{
    return APIBalanceConfiguration(*Uuid::parse("6F1C2B3A-0D4E-4F5A-8B6C-7D8E9FA0B1C2"), APIBalanceProvider::deepseek,
                                   "DeepSeek", std::nullopt, Date::fromUnixSeconds(1'700'000'000), true);
}

ProviderUsageConfiguration serverSource()
{
    ProviderUsageConfiguration source;
    source.id = *Uuid::parse("0A1B2C3D-4E5F-4A6B-9C7D-8E9FA0B1C2D3");
    source.kind = ProviderUsageKind::bandwagon;
    source.name = "VPS";
    source.resourceID = "1234567";
    source.refreshPolicy = ProviderUsageRefreshPolicy{500'000'000, 3600, 86400};
    return source;
}

/// The usage transport over the program's HTTP transport, every request sent to `server`.
std::shared_ptr<HTTPUsageTransport> usageTransportTo(const LocalHttpServer &server, double timeoutScale = 1.0)
{
    QtNetworkHTTPTransport::Options http;
    http.loopbackOrigin = QUrl(QString::fromLatin1(server.origin()));
    HTTPUsageTransport::Options options;
    options.timeoutScale = timeoutScale;
    return std::make_shared<HTTPUsageTransport>(std::make_shared<QtNetworkHTTPTransport>(http), options);
}

QByteArray balanceBody(const QByteArray &infos)
{
    return R"({"is_available":true,"balance_infos":[)" + infos + "]}";
}

const QByteArray kCNY =
    R"({"currency":"CNY","total_balance":"110.00","granted_balance":"10.00","topped_up_balance":"100.00"})";
const QByteArray kUSD = R"({"currency":"USD","total_balance":"5","granted_balance":"1","topped_up_balance":"4"})";

QByteArray serviceBody(const QByteArray &error = "0", const QByteArray &counter = "1000")
{
    return R"({"error":)" + error + R"(,"plan_monthly_data":2000,"data_counter":)" + counter +
           R"(,"monthly_data_multiplier":1.5,"data_next_reset":1796000000})";
}

QByteArray paddedTo(QByteArray body, qint64 size)
{
    body.append(QByteArray(size - body.size(), ' '));
    return body;
}

/// An HTTP date `seconds` from now, in English whatever the locale.
QByteArray httpDateFromNow(double seconds)
{
    static const char *days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t at = std::time_t(std::floor(Date::now().unixSeconds() + seconds));
    std::tm parts{};
    gmtime_r(&at, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[parts.tm_wday], parts.tm_mday,
                  months[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

std::string waitText(const std::optional<double> &wait)
{
    if (!wait)
        return "none";
    // A date's wait depends on when it is read: about 20 minutes ahead reads as such.
    if (*wait > 1100 && *wait <= 1201)
        return "~1200";
    return std::to_string(std::lround(*wait));
}

std::string balanceOutcome(const std::function<void()> &action)
{
    try {
        action();
        return "ok";
    } catch (const APIBalanceFailure &failure) {
        using Kind = APIBalanceFailure::Kind;
        switch (failure.kind()) {
        case Kind::rateLimited:
            return "rateLimited " + waitText(failure.waitSeconds());
        case Kind::server:
            return "server " + std::to_string(failure.statusCode());
        case Kind::authentication:
            return "authentication";
        case Kind::invalidResponse:
            return "invalidResponse";
        case Kind::transport:
            return "transport";
        case Kind::cancelled:
            return "cancelled";
        default:
            return "other";
        }
    }
}

std::string usageOutcome(const std::function<void()> &action)
{
    try {
        action();
        return "ok";
    } catch (const ProviderUsageFailure &failure) {
        using Kind = ProviderUsageFailure::Kind;
        switch (failure.kind()) {
        case Kind::rateLimited:
            return "rateLimited " + waitText(failure.retryAfter());
        case Kind::server:
            return "server " + std::to_string(failure.statusCode());
        case Kind::authentication:
            return "authentication";
        case Kind::invalidResponse:
            return "invalidResponse";
        case Kind::transport:
            return "transport";
        case Kind::cancelled:
            return "cancelled";
        default:
            return "other";
        }
    }
}

LocalHttpServer::Response with(LocalHttpServer::Response response,
                               const std::function<void(LocalHttpServer::Response &)> &change)
{
    change(response);
    return response;
}

LocalHttpServer::Response stalled()
{
    return LocalHttpServer::Response(200, "{}", {}, false);
}

LocalHttpServer::Response trickledForever(const QByteArray &body)
{
    return with({200, body, {}, true, false}, [](auto &r) {
        r.trickleBytes = 1;
        r.trickleInterval = 40;
        r.endless = true;
    });
}

std::mutex g_usageLoggedMutex;
QStringList g_usageLogged;

void recordUsageMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    std::lock_guard lock(g_usageLoggedMutex);
    g_usageLogged << message;
}

struct Row
{
    std::string name;
    bool balance; // DeepSeek when true, KiwiVM otherwise
    LocalHttpServer::Response response;
    std::string outcome;
    /// Set when the server also answers a redirection's target, which must never be asked for.
    bool offersRedirectTarget = false;
};

struct Running
{
    std::unique_ptr<LocalHttpServer> server;
    std::shared_ptr<HTTPUsageTransport> transport;
    std::future<std::string> outcome;
};

} // namespace

// Every case of both clients runs through the real transport against a local server, side by side: the outcome
// the model sees, and what reached the server (one request, to the right host, the key only where it belongs).
TEST(QtNetworkUsageTransportTest, ClientRepliesEndInOneOutcome)
{
    const QByteArray good = balanceBody(kCNY);
    const QByteArray service = serviceBody();
    std::vector<Row> rows = {
        {"deepseek good", true, {200, good}, "ok"},
        {"deepseek 302 not followed", true, {302, "", {{"Location", "/elsewhere"}}}, "server 302", true},
        {"deepseek 401 with a challenge",
         true,
         {401, "no", {{"WWW-Authenticate", "Basic realm=\"x\""}}},
         "authentication"},
        {"deepseek 403", true, {403, "no"}, "authentication"},
        {"deepseek 429 seconds", true, {429, "", {{"Retry-After", "120"}}}, "rateLimited 120"},
        {"deepseek 429 negative", true, {429, "", {{"Retry-After", "-5"}}}, "rateLimited 0"},
        {"deepseek 429 two days", true, {429, "", {{"Retry-After", "172800"}}}, "rateLimited 86400"},
        {"deepseek 429 date", true, {429, "", {{"Retry-After", httpDateFromNow(1200)}}}, "rateLimited none"},
        {"deepseek 429 word", true, {429, "", {{"Retry-After", "soon"}}}, "rateLimited none"},
        {"deepseek 429 no header", true, {429, ""}, "rateLimited none"},
        {"deepseek 500 with a large body", true, {500, QByteArray(kBalanceCap + 1, 'x')}, "server 500"},
        {"deepseek numbers for strings",
         true,
         {200, balanceBody(R"({"currency":"CNY","total_balance":1,"granted_balance":0,"topped_up_balance":1})")},
         "invalidResponse"},
        {"deepseek three balances", true, {200, balanceBody(kCNY + "," + kUSD + "," + kCNY)}, "invalidResponse"},
        {"deepseek total is not granted + topped up",
         true,
         {200, balanceBody(R"({"currency":"CNY","total_balance":"9","granted_balance":"1","topped_up_balance":"1"})")},
         "invalidResponse"},
        {"deepseek cap exactly", true, {200, paddedTo(good, kBalanceCap)}, "ok"},
        {"deepseek cap +1", true, {200, paddedTo(good, kBalanceCap + 1)}, "invalidResponse"},
        {"deepseek cap +1 announced", true, with({200, good}, [](auto &r) { r.announcedLength = kBalanceCap + 1; }),
         "invalidResponse"},
        {"deepseek cap +1 streamed", true, {200, paddedTo(good, kBalanceCap + 1), {}, true, false}, "invalidResponse"},
        {"deepseek stall past idle", true, stalled(), "transport"},
        {"deepseek stall past total", true, trickledForever(good), "transport"},

        {"kiwivm good", false, {200, service}, "ok"},
        {"kiwivm 302 not followed", false, {302, "", {{"Location", "/elsewhere"}}}, "server 302", true},
        {"kiwivm 401", false, {401, "no"}, "authentication"},
        {"kiwivm 403", false, {403, "no"}, "authentication"},
        {"kiwivm 429 seconds", false, {429, "", {{"Retry-After", "30"}}}, "rateLimited 30"},
        {"kiwivm 429 negative", false, {429, "", {{"Retry-After", "-4"}}}, "rateLimited 0"},
        {"kiwivm 429 long", false, {429, "", {{"Retry-After", "100000"}}}, "rateLimited 100000"},
        {"kiwivm 429 date ahead", false, {429, "", {{"Retry-After", httpDateFromNow(1200)}}}, "rateLimited ~1200"},
        {"kiwivm 429 date past", false, {429, "", {{"Retry-After", httpDateFromNow(-600)}}}, "rateLimited 0"},
        {"kiwivm 429 word", false, {429, "", {{"Retry-After", "later"}}}, "rateLimited none"},
        {"kiwivm 500", false, {500, "down"}, "server 500"},
        {"kiwivm error code", false, {200, serviceBody("788888")}, "server 788888"},
        {"kiwivm strings for numbers", false, {200, serviceBody("0", "\"1000\"")}, "invalidResponse"},
        {"kiwivm cap exactly", false, {200, paddedTo(service, kServiceCap)}, "ok"},
        {"kiwivm cap +1", false, {200, paddedTo(service, kServiceCap + 1)}, "invalidResponse"},
        {"kiwivm cap +1 announced", false, with({200, service}, [](auto &r) { r.announcedLength = kServiceCap + 1; }),
         "invalidResponse"},
        {"kiwivm cap +1 streamed",
         false,
         {200, paddedTo(service, kServiceCap + 1), {}, true, false},
         "invalidResponse"},
        {"kiwivm stall past idle", false, stalled(), "transport"},
        {"kiwivm stall past total", false, trickledForever(service), "transport"},
    };

    {
        std::lock_guard lock(g_usageLoggedMutex);
        g_usageLogged.clear();
    }
    const QtMessageHandler previous = qInstallMessageHandler(recordUsageMessage);
    std::vector<Running> running;
    for (const Row &row : rows) {
        Running run;
        run.server = std::make_unique<LocalHttpServer>();
        const QByteArray path = row.balance ? "/user/balance" : "/v1/getServiceInfo";
        run.server->routes[path] = row.response;
        if (row.offersRedirectTarget)
            run.server->routes["/elsewhere"] = {200, row.balance ? good : service};
        // Only the stalled rows wait out their time-outs; the others keep the clients' own, so that forty requests
        // started at once on a loaded machine are never cut short before the server has read them.
        run.transport = usageTransportTo(*run.server, row.outcome == "transport" ? kTimeoutScale : 1.0);
        auto transport = run.transport;
        const bool balance = row.balance;
        run.outcome = std::async(std::launch::async, [transport, balance] {
            if (balance) {
                const APIBalanceClient client(transport);
                return balanceOutcome([&] { client.balanceNow(balanceSource(), kBalanceKey, {}); });
            }
            const ProviderUsageAPIClient client(transport);
            return usageOutcome([&] { client.usageNow(serverSource(), kServiceKey, {}); });
        });
        running.push_back(std::move(run));
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        while (running[i].outcome.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QuorvelDarireri::TestSupport::serveEvents();
        const Row &row = rows[i];
        EXPECT_EQ(running[i].outcome.get(), row.outcome) << row.name;
        // Qt sends a request again, byte for byte, when the server has dropped the kept-alive connection it chose;
        // that repeat is one request. A followed redirection or challenge differs in its path or its headers.
        auto requests = running[i].server->requests;
        requests.erase(std::unique(requests.begin(), requests.end(),
                                   [](const LocalHttpServer::Request &a, const LocalHttpServer::Request &b) {
                                       return a.method == b.method && a.path == b.path && a.headers == b.headers &&
                                              a.body == b.body;
                                   }),
                       requests.end());
        ASSERT_EQ(requests.size(), 1) << row.name << ": a redirection or a challenge was followed";
        const LocalHttpServer::Request &request = requests.front();
        EXPECT_FALSE(request.headers.contains("cookie")) << row.name;
        if (row.balance) {
            EXPECT_EQ(request.method, "GET") << row.name;
            EXPECT_EQ(request.path, "/user/balance") << row.name;
            EXPECT_EQ(request.headers.value("host"), "api.deepseek.com") << row.name;
            EXPECT_EQ(request.headers.value("authorization"), QByteArray("Bearer ") + kBalanceKey) << row.name;
            EXPECT_TRUE(request.body.isEmpty()) << row.name;
        } else {
            EXPECT_EQ(request.method, "POST") << row.name;
            EXPECT_EQ(request.path, "/v1/getServiceInfo") << row.name;
            EXPECT_EQ(request.headers.value("host"), "api.64clouds.com") << row.name;
            EXPECT_EQ(request.headers.value("content-type"), "application/x-www-form-urlencoded") << row.name;
            EXPECT_FALSE(request.headers.contains("authorization")) << row.name;
            EXPECT_EQ(request.body, "veid=1234567&api_key=S3RV1CE%20K3Y%2F%C3%BC") << row.name;
        }
    }
    qInstallMessageHandler(previous);
    std::lock_guard lock(g_usageLoggedMutex);
    for (const QString &message : g_usageLogged)
        EXPECT_FALSE(message.contains("K3Y") || message.contains("api_key")) << message.toStdString();
    // Each reply ends once: a status reply stopped after Qt raised its error would make Qt warn of a second one.
    EXPECT_TRUE(g_usageLogged.isEmpty()) << g_usageLogged.join('\n').toStdString();
}

TEST(QtNetworkUsageTransportTest, CancellationEndsAnExchangeMidBody)
{
    LocalHttpServer server;
    server.routes["/user/balance"] = trickledForever(balanceBody(kCNY));
    auto transport = usageTransportTo(server);
    auto client = std::make_shared<APIBalanceClient>(transport);

    CancellationToken cancellation;
    std::promise<std::string> answered;
    client->balance(balanceSource(), kBalanceKey, cancellation,
                    [&answered](std::optional<APIBalanceSnapshot> snapshot, std::optional<APIBalanceFailure> failure) {
                        answered.set_value(snapshot ? "ok" : balanceOutcome([&] { throw *failure; }));
                    });
    QTimer::singleShot(150, [cancellation] { cancellation.cancel(); });
    std::future<std::string> outcome = answered.get_future();
    while (outcome.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QuorvelDarireri::TestSupport::serveEvents();
    EXPECT_EQ(outcome.get(), "cancelled") << "the production time-outs are far away: only the cancellation ends it";
}

} // namespace QtNetworkUsageTransportTestCases
