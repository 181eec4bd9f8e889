#include "QuorvelDarireri/Platform/QtNetworkHTTPTransport.h"

#include "QuorvelDarireri/Fakes/LocalHttpServer.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include "ZazovoruVoda/Foundation/CancellationError.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

namespace QtNetworkHTTPTransportTestCases {

namespace {

std::string kindName(HTTPTransportError::Kind kind)
{
    using Kind = HTTPTransportError::Kind;
    switch (kind) {
    case Kind::timedOut:
        return "timedOut";
    case Kind::hostNotFound:
        return "hostNotFound";
    case Kind::cannotConnect:
        return "cannotConnect";
    case Kind::secureConnectionFailed:
        return "secureConnectionFailed";
    case Kind::connectionLost:
        return "connectionLost";
    case Kind::notConnected:
        return "notConnected";
    case Kind::notAllowed:
        return "notAllowed";
    case Kind::tooLarge:
        return "tooLarge";
    case Kind::notHTTP:
        return "notHTTP";
    case Kind::hostRefused:
        return "hostRefused";
    case Kind::bodyRefused:
        return "bodyRefused";
    case Kind::other:
        break;
    }
    return "other";
}

/// Runs `work` on a thread of its own while this thread serves the local server.
template <class Result> Result whileServing(std::function<Result()> work)
{
    std::future<Result> result = std::async(std::launch::async, std::move(work));
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QuorvelDarireri::TestSupport::serveEvents();
    return result.get();
}

/// The exchange's end as one comparable line: "<status> <body bytes> <final URL>", the error's kind or "cancelled".
std::string outcome(HTTPTransport &transport, const HTTPRequest &request, CancellationToken cancellation = {})
{
    return whileServing<std::string>([&] {
        try {
            const HTTPResponse response = transport.response(request, cancellation);
            return std::to_string(response.statusCode) + " " + std::to_string(response.body.size()) + " " +
                   response.finalURL;
        } catch (const HTTPTransportError &error) {
            return kindName(error.kind());
        } catch (const CancellationError &) {
            return std::string("cancelled");
        }
    });
}

HTTPRequest get(const std::string &url, std::uint64_t cap = 8)
{
    HTTPRequest request;
    request.url = url;
    request.maximumBodyBytes = cap;
    return request;
}

QtNetworkHTTPTransport::Options towards(const LocalHttpServer &server)
{
    return {QUrl(QString::fromLatin1(server.origin()))};
}

LocalHttpServer::Response trickledForever()
{
    LocalHttpServer::Response trickle(200, "abcdefgh", {}, true, false);
    trickle.trickleBytes = 1;
    trickle.trickleInterval = 20;
    trickle.endless = true;
    return trickle;
}

std::mutex g_loggedMutex;
QStringList g_logged;

void recordMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    std::lock_guard lock(g_loggedMutex);
    g_logged << message;
}

} // namespace

// Every way an exchange can end, in both reading modes: the outcome the caller sees, and not one warning from Qt
// Network on the way (a reply that has raised its own error and is then stopped again tells stderr that it was
// ended twice). The replies that end by a status are ended by the server's answer, by this transport at the head, or
// both at once.
TEST(QtNetworkHTTPTransportTest, EveryReplyEndsOnceWithoutAWarningWhateverItsStatusOrState)
{
    std::vector<std::pair<std::string, LocalHttpServer::Response>> routes = {
        {"/ok", {200, "12345678"}},
        {"/moved", {301, "moved", {{"Location", "/ok"}}}},
        {"/challenge", {401, "no", {{"WWW-Authenticate", "Basic realm=\"x\""}}}},
        {"/busy", {429, "", {{"Retry-After", "120"}}}},
        {"/busy-for-ever", {429, "slow down", {{"Retry-After", "99999999999999999999"}}}},
        {"/down", {500, "down"}},
        {"/down-at-length", {500, QByteArray(64, 'x')}},
        {"/stalled", {200, "{}", {}, false}},
        {"/endless", trickledForever()},
    };
    LocalHttpServer::Response cut(200, "1234");
    cut.announcedLength = 8;
    cut.closeAfterBody = true;
    routes.emplace_back("/cut", cut);
    LocalHttpServer::Response cutError(500, "12");
    cutError.announcedLength = 8;
    cutError.closeAfterBody = true;
    routes.emplace_back("/cut-error", cutError);

    struct Row
    {
        std::string path;
        /// Without every status's body, then with it.
        std::string headOnly;
        std::string everyBody;
        std::uint64_t cap = 8;
        /// Another outcome of the reading mode when Qt may see either of two ends first.
        std::string everyBodyOr{};
    };
    const Row rows[] = {
        {"/ok", "200 8 https://api.example.com/ok", "200 8 https://api.example.com/ok"},
        {"/moved", "301 0 https://api.example.com/moved", "301 5 https://api.example.com/moved"},
        {"/challenge", "401 0 https://api.example.com/challenge", "401 2 https://api.example.com/challenge"},
        {"/busy", "429 0 https://api.example.com/busy", "429 0 https://api.example.com/busy"},
        {"/busy-for-ever", "429 0 https://api.example.com/busy-for-ever", "429 9 https://api.example.com/busy-for-ever",
         16},
        {"/down", "500 0 https://api.example.com/down", "500 4 https://api.example.com/down"},
        {"/down-at-length", "500 0 https://api.example.com/down-at-length", "tooLarge"},
        {"/stalled", "timedOut", "timedOut"},
        {"/endless", "timedOut", "timedOut", 1 << 20},
        {"/endless", "tooLarge", "tooLarge", 4},
        {"/cut", "connectionLost", "connectionLost"},
        // Read to its end, the reply is an answer whose body was cut short or a lost connection, by which of the two
        // Qt takes in first.
        {"/cut-error", "500 0 https://api.example.com/cut-error", "connectionLost", 8,
         "500 2 https://api.example.com/cut-error"},
    };

    {
        std::lock_guard lock(g_loggedMutex);
        g_logged.clear();
    }
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);
    {
        LocalHttpServer server;
        for (const auto &[path, response] : routes)
            server.routes[QByteArray::fromStdString(path)] = response;
        QtNetworkHTTPTransport transport(towards(server));
        for (const Row &row : rows) {
            for (const bool everyBody : {false, true}) {
                HTTPRequest request = get("https://api.example.com" + row.path, row.cap);
                request.readsBodyOfEveryStatus = everyBody;
                // Only a reply that never ends waits out the clock; every other one ends by itself, and a short
                // limit would race it on a busy machine (a trickle cut at its cap read as a time-out).
                const bool endsByTheClock = (everyBody ? row.everyBody : row.headOnly) == "timedOut";
                request.idleTimeout =
                    endsByTheClock ? std::chrono::milliseconds(300) : std::chrono::milliseconds(60000);
                request.totalTimeout =
                    endsByTheClock ? std::chrono::milliseconds(600) : std::chrono::milliseconds(120000);
                const std::string ended = outcome(transport, request);
                if (everyBody && !row.everyBodyOr.empty() && ended == row.everyBodyOr)
                    continue;
                EXPECT_EQ(ended, everyBody ? row.everyBody : row.headOnly)
                    << row.path << (everyBody ? " with every body" : " head only");
            }
        }
        // Cancelled while the body trickles in, and while no answer has come.
        for (const char *path : {"/endless", "/stalled"}) {
            CancellationToken during;
            QTimer::singleShot(100, [during] { during.cancel(); });
            EXPECT_EQ(outcome(transport, get(std::string("https://api.example.com") + path, 1 << 20), during),
                      "cancelled")
                << path;
        }
    }
    qInstallMessageHandler(previous);
    std::lock_guard lock(g_loggedMutex);
    EXPECT_TRUE(g_logged.isEmpty()) << g_logged.join(QStringLiteral("\n")).toStdString();
}

TEST(QtNetworkHTTPTransportTest, TheCapHoldsForAnnouncedAndStreamedBodies)
{
    LocalHttpServer server;
    server.routes["/eight"] = {200, "12345678"};
    server.routes["/nine"] = {200, "123456789"};
    server.routes["/nine-unannounced"] = {200, "123456789", {}, true, false};
    LocalHttpServer::Response announced(200, "12");
    announced.announcedLength = 9;
    server.routes["/announced-nine"] = announced;
    server.routes["/missing"] = {404, "not here"};
    QtNetworkHTTPTransport transport(towards(server));

    struct Row
    {
        std::string path;
        bool everyStatus;
        std::string expected;
    };
    const Row rows[] = {
        {"/eight", true, "200 8 https://api.example.com/eight"},
        {"/nine", true, "tooLarge"},
        {"/nine-unannounced", true, "tooLarge"},
        {"/announced-nine", true, "tooLarge"},
        {"/missing", true, "404 8 https://api.example.com/missing"},
        {"/missing", false, "404 0 https://api.example.com/missing"},
        {"/nine", false, "tooLarge"},
    };
    for (const Row &row : rows) {
        HTTPRequest request = get("https://api.example.com" + row.path);
        request.readsBodyOfEveryStatus = row.everyStatus;
        EXPECT_EQ(outcome(transport, request), row.expected) << row.path << " " << row.everyStatus;
    }
    for (const auto &request : server.requests)
        EXPECT_EQ(request.headers.value("host"), "api.example.com");
}

TEST(QtNetworkHTTPTransportTest, TheHostCheckHoldsBeforeSendingAndAtEveryRedirection)
{
    LocalHttpServer server;
    server.routes["/eight"] = {200, "12345678"};
    server.routes["/hop"] = {302, "", {{"Location", "/eight"}}};
    server.routes["/away"] = {302, "", {{"Location", "https://elsewhere.example.net/eight"}}};
    server.routes["/down"] = {302, "", {{"Location", "http://api.example.com/eight"}}};
    QtNetworkHTTPTransport transport(towards(server));

    struct Row
    {
        std::string url;
        int redirects;
        std::string expected;
        QList<QByteArray> paths;
    };
    const Row rows[] = {
        {"https://API.Example.com/eight", 0, "200 8 https://API.Example.com/eight", {"/eight"}},
        {"https://elsewhere.example.net/eight", 3, "hostRefused", {}},
        {"https://api.example.com/hop", 0, "302 0 https://api.example.com/hop", {"/hop"}},
        {"https://api.example.com/hop", 3, "200 8 https://api.example.com/eight", {"/hop", "/eight"}},
        {"https://api.example.com/away", 3, "hostRefused", {"/away"}},
        {"https://api.example.com/down", 3, "302 0 https://api.example.com/down", {"/down"}},
        {"ftp://api.example.com/eight", 0, "notHTTP", {}},
        {"not an address", 0, "notHTTP", {}},
    };
    for (const Row &row : rows) {
        server.requests.clear();
        HTTPRequest request = get(row.url);
        request.maximumRedirects = row.redirects;
        request.allowedHosts = {"api.example.com"};
        EXPECT_EQ(outcome(transport, request), row.expected) << row.url << " " << row.redirects;
        // Qt sends a request again when the server has dropped the kept-alive connection it chose; that repeat is
        // one request, not a redirection, so runs of one path count once.
        QList<QByteArray> paths = server.requestedPaths();
        paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
        EXPECT_EQ(paths, row.paths) << row.url << " " << row.redirects;
    }

    QtNetworkHTTPTransport elsewhere({QUrl("http://192.0.2.1:80")});
    EXPECT_EQ(outcome(elsewhere, get("https://api.example.com/eight")), "cannotConnect")
        << "a test origin off this machine is refused";
}

TEST(QtNetworkHTTPTransportTest, CancellationStopsAnExchangeBeforeAndWhileItRuns)
{
    LocalHttpServer server;
    server.routes["/trickle"] = trickledForever();
    server.routes["/eight"] = {200, "12345678"};
    QtNetworkHTTPTransport transport(towards(server));

    CancellationToken before;
    before.cancel();
    EXPECT_EQ(outcome(transport, get("https://api.example.com/eight"), before), "cancelled");
    EXPECT_TRUE(server.requests.isEmpty()) << "nothing is sent for a call cancelled before it began";

    CancellationToken during;
    QTimer::singleShot(100, [during] { during.cancel(); });
    HTTPRequest endless = get("https://api.example.com/trickle", 1 << 20);
    EXPECT_EQ(outcome(transport, endless, during), "cancelled");

    // Releasing the handle stops the exchange too; the end is still reported, once.
    std::promise<std::string> ended;
    HTTPTransport::Handlers handlers;
    handlers.finished = [&ended](HTTPResponse, std::exception_ptr error) {
        try {
            if (error)
                std::rethrow_exception(error);
            ended.set_value("answered");
        } catch (const CancellationError &) {
            ended.set_value("cancelled");
        } catch (...) {
            ended.set_value("failed");
        }
    };
    std::shared_ptr<HTTPExchange> handle = transport.start(endless, handlers);
    TestSupport::processUntil([&] { return server.requests.size() == 2; });
    handle.reset();
    std::future<std::string> result = ended.get_future();
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        TestSupport::serveEvents();
    EXPECT_EQ(result.get(), "cancelled");
}

TEST(QtNetworkHTTPTransportTest, ABodyHandlerTakesThePiecesAndMayRefuseThem)
{
    LocalHttpServer server;
    server.routes["/eight"] = {200, "12345678"};
    QtNetworkHTTPTransport transport(towards(server));

    for (const bool accepts : {true, false}) {
        std::promise<std::string> ended;
        auto taken = std::make_shared<std::string>();
        auto announced = std::make_shared<std::optional<std::uint64_t>>();
        HTTPTransport::Handlers handlers;
        handlers.head = [announced](const HTTPResponse &, std::optional<std::uint64_t> length) { *announced = length; };
        handlers.body = [taken, accepts](std::string_view piece) {
            taken->append(piece);
            return accepts;
        };
        handlers.finished = [&ended](HTTPResponse response, std::exception_ptr error) {
            try {
                if (error)
                    std::rethrow_exception(error);
                ended.set_value(std::to_string(response.statusCode) + " " + std::to_string(response.body.size()));
            } catch (const HTTPTransportError &failure) {
                ended.set_value(kindName(failure.kind()));
            }
        };
        auto handle = transport.start(get("https://api.example.com/eight"), handlers);
        std::future<std::string> result = ended.get_future();
        while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            TestSupport::serveEvents();
        EXPECT_EQ(result.get(), accepts ? "200 0" : "bodyRefused") << "the body went to the handler only";
        EXPECT_EQ(*announced, std::optional<std::uint64_t>(8));
        EXPECT_EQ(accepts ? *taken : taken->substr(0, 1), accepts ? "12345678" : "1");
    }
}

} // namespace QtNetworkHTTPTransportTestCases
