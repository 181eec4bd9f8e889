// The balance states end to end: the API detail page on the real balance model, whose client is the real DeepSeek
// balance client over the application's Qt network transport, pointed at a local HTTP server on 127.0.0.1 as the
// loopback endpoint of the environment would point it. Each answer of the server (a balance, 401, 429 with its
// wait, a stall past the client's time-out, malformed JSON, an HTML page) reaches the page as the reading or as the
// reason of the read error; the key goes in the Authorization header to the endpoint's path and nowhere else.
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/Fakes/LocalHttpServer.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Platform/QtNetworkHTTPTransport.h"

#include "ZazovoruVoda/ServiceUsage/APIBalanceClient.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceEndpoint.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceFailure.h"
#include "ZazovoruVoda/ServiceUsage/HTTPUsageTransport.h"
#include "ZazovoruVoda/ServiceUsage/UsageDatePresentation.h"

#include "UsageStatisticsViewFixture.h"

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

namespace UsageStatisticsViewTestCases {
namespace {

constexpr const char *kServerKey = "sk-local-server-key";

class UsageAPIBalanceServerTest : public UsageStatisticsViewTest
{
protected:
    LocalHttpServer server;
    std::unique_ptr<APIBalanceClient> client;

    void TearDown() override
    {
        // The modules hold the client: they go first.
        window.reset();
        sources.reset();
        client.reset();
    }

    /// The page on the detail of one enabled source with a stored key and no reading yet, its reads going to the
    /// server through the real client, which waits `idle` seconds for a silent server.
    void openDetail(double idle)
    {
        const std::optional<APIBalanceEndpoint> endpoint =
            APIBalanceEndpoint::loopback(std::string(server.origin().constData()) + "/user/balance");
        ASSERT_TRUE(endpoint.has_value());
        client = std::make_unique<APIBalanceClient>(
            std::make_shared<HTTPUsageTransport>(std::make_shared<QtNetworkHTTPTransport>()), *endpoint,
            APIBalanceClient::Timeouts{idle, idle * 2});
        sources.balanceClient = client.get();
        APIBalanceDocument balances;
        APIBalanceConfiguration source = balance;
        source.credentialID = *Uuid::parse("0A1B2C3D-4E5F-4061-8273-0000000000C2");
        sources.balanceKeys.current[*source.credentialID] = kServerKey;
        balances.sources = {source};
        APIBalanceStore{workbench() / "APIBalance" / "api-balances.json"}.save(balances, kNow);
        make();
        presentation.setSelectedAPIID(balance.id());
        pump();
        ASSERT_EQ(page->route(), UsageStatisticsView::Route::apiDetail);
    }

    QStringList cardTitles() const
    {
        QStringList titles;
        for (const WBCard *card : named(QStringLiteral("qz.usage.api.detail"))->findChildren<WBCard *>())
            titles << card->title().value_or(QString());
        return titles;
    }

    QString pageText() const
    {
        QStringList texts;
        for (const QLabel *label : named(QStringLiteral("qz.usage.api.detail"))->findChildren<QLabel *>())
            texts << label->text();
        return texts.join(QLatin1Char('|'));
    }

    bool refreshing() { return balanceModel().refreshing().contains(balance.id()); }
};

TEST_F(UsageAPIBalanceServerTest, EachAnswerOfTheServerReachesTheDetailPage)
{
    const QByteArray good = R"({"is_available":true,"balance_infos":[{"currency":"CNY","total_balance":"110.00",)"
                            R"("granted_balance":"10.00","topped_up_balance":"100.00"}]})";
    struct Row
    {
        const char *name;
        LocalHttpServer::Response response;
        /// The reason the read error card gives; none: no error card.
        std::optional<std::string> reason;
        const char *render = nullptr;
    };
    // In this order on one source: a reading first, then the failures beside it, the provider's wait last (a read
    // asked for during the wait is refused by the model).
    const std::vector<Row> rows = {
        {"a balance", LocalHttpServer::Response(200, good, {{"Content-Type", "application/json"}}), std::nullopt,
         "api-server-reading"},
        {"401", LocalHttpServer::Response(401, R"({"error":"unauthorized"})"),
         APIBalanceFailure::authentication().message(), "api-server-refused-key"},
        {"a stall past the time-out", LocalHttpServer::Response(200, good, {}, false),
         APIBalanceFailure::transport().message(), nullptr},
        {"malformed JSON", LocalHttpServer::Response(200, R"({"is_available":true,"balance_infos":[{"curr)"),
         APIBalanceFailure::invalidResponse().message(), nullptr},
        {"an HTML page",
         LocalHttpServer::Response(200, "<!DOCTYPE html><html><body><h1>Welcome</h1></body></html>",
                                   {{"Content-Type", "text/html"}}),
         APIBalanceFailure::invalidResponse().message(), "api-server-html"},
        {"429 with Retry-After", LocalHttpServer::Response(429, "slow down", {{"Retry-After", "120"}}),
         APIBalanceFailure::rateLimited(120).message(), "api-server-rate-limited"},
    };
    // Long enough for the page to be read and drawn while the server keeps silent.
    openDetail(3);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        server.routes["/user/balance"] = row.response;
        const qsizetype asked = server.requests.size();
        const Date before = Date::now();
        // The page draws the last read's end on a later turn of the event loop; only then is "刷新" there to press.
        ASSERT_TRUE(CheckWait::until(
            [&] {
                pump();
                const auto *button = named<WBButton>(QStringLiteral("qz.usage.api.refresh"));
                return button != nullptr && button->isEnabled();
            },
            std::chrono::seconds(10)));
        // The read starts at the press; a quick answer may already have ended it while the click's events ran, so
        // the start is seen as the model announces it.
        bool started = false;
        const QMetaObject::Connection watch = QObject::connect(&balanceModel(), &APIBalanceModel::workChanged,
                                                               [&] { started = started || refreshing(); });
        click(named<WBButton>(QStringLiteral("qz.usage.api.refresh")));
        QObject::disconnect(watch);
        ASSERT_TRUE(started || refreshing()) << "the press starts a read";
        if (refreshing()) {
            EXPECT_FALSE(named<WBButton>(QStringLiteral("qz.usage.api.refresh"))->isEnabled());
        }
        if (std::string(row.name) == "a stall past the time-out") {
            // While the server keeps silent the page says that a read runs, under the last read's reason.
            ASSERT_TRUE(CheckWait::until([&] { return server.requests.size() > asked; }, std::chrono::seconds(10)));
            const auto *running = named<WBText>(QStringLiteral("qz.usage.api.read-error.running"));
            ASSERT_NE(running, nullptr);
            EXPECT_EQ(running->text(), QStringLiteral("正在重新读取余额，以上是上次读取的结果。"));
            render(QStringLiteral("api-server-reading-in-progress"));
        }
        ASSERT_TRUE(CheckWait::until([&] { return !refreshing(); }, std::chrono::seconds(20)));
        pump();
        ASSERT_EQ(server.requests.size(), asked + 1) << "one request a read";
        const LocalHttpServer::Request &request = server.requests.back();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, "/user/balance");
        EXPECT_EQ(request.headers.value("authorization"), QByteArray("Bearer ") + kServerKey);
        EXPECT_EQ(request.headers.value("host"), "127.0.0.1:" + QByteArray::number(server.port()));
        EXPECT_TRUE(request.body.isEmpty());

        // The reading of the first row stays beside every later failure.
        const QStringList expected = row.reason ? QStringList({QStringLiteral("CNY 余额"), QStringLiteral("余额读取")})
                                                : QStringList({QStringLiteral("CNY 余额")});
        EXPECT_EQ(cardTitles(), expected);
        EXPECT_TRUE(pageText().contains(QStringLiteral("110.00")));
        const auto *reason = named<WBText>(QStringLiteral("qz.usage.api.read-error.message"));
        if (!row.reason) {
            EXPECT_EQ(reason, nullptr);
        } else {
            ASSERT_NE(reason, nullptr);
            EXPECT_EQ(reason->text().toStdString(), *row.reason);
        }
        EXPECT_EQ(named(QStringLiteral("qz.usage.api.read-error.running")), nullptr);
        const APIBalanceSourceState state = balanceModel().state(balance.id());
        const auto *wait = named<WBText>(QStringLiteral("qz.usage.api.read-error.wait"));
        if (std::string(row.name) == "429 with Retry-After") {
            // The server's 120 s, counted from the read, on the workbench clock.
            ASSERT_TRUE(state.rateLimitUntil.has_value());
            EXPECT_GE(state.rateLimitUntil->unixSeconds(), before.unixSeconds() + 120 - 1);
            EXPECT_LE(state.rateLimitUntil->unixSeconds(), Date::now().unixSeconds() + 120 + 1);
            ASSERT_NE(wait, nullptr);
            EXPECT_EQ(wait->text(),
                      QStringLiteral("服务商要求稍候，") +
                          QString::fromStdString(UsageDatePresentation::clockText(*state.rateLimitUntil, zone)) +
                          QStringLiteral(" 后再自动读取。"));
        } else {
            EXPECT_FALSE(state.rateLimitUntil.has_value());
            EXPECT_EQ(wait, nullptr);
        }
        if (row.render)
            render(QString::fromLatin1(row.render));
    }
}

} // namespace
} // namespace UsageStatisticsViewTestCases
