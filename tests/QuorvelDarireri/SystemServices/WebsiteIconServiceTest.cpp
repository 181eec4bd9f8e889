#include "QuorvelDarireri/SystemServices/WebsiteIconService.h"

#include "QuorvelDarireri/Fakes/LocalHttpServer.h"
#include "QuorvelDarireri/Platform/QtNetworkHTTPTransport.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/SystemServices/WebsiteIconFetch.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>

using namespace QuorvelDarireri;
namespace WebsiteIconServiceTestCases {

using Service = WebsiteIconService;

namespace {

QByteArray pngOf(int width, int height, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(width, height, format);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QSize sizeOf(const QByteArray &png)
{
    return QImage::fromData(png, "PNG").size();
}

/// The message `normalizedIcon` refuses the data with, or empty when it accepts it.
QString refusal(const QByteArray &data)
{
    try {
        Service::normalizedIcon(data);
        return {};
    } catch (const ZazovoruVoda::DarireriError &error) {
        EXPECT_EQ(error.kind(), ZazovoruVoda::DarireriError::Kind::invalidTarget);
        return QString::fromStdString(error.message());
    }
}

TEST(WebsiteIconServiceTest, NormalisingShrinksToAtMost128PixelsAsPng)
{
    const QByteArray icon = Service::normalizedIcon(pngOf(256, 256));
    EXPECT_TRUE(icon.startsWith("\x89PNG"));
    EXPECT_EQ(sizeOf(icon), QSize(128, 128));
    EXPECT_LE(icon.size(), Service::maximumIconBytes);

    EXPECT_EQ(sizeOf(Service::normalizedIcon(pngOf(400, 100))), QSize(128, 32));
    EXPECT_EQ(sizeOf(Service::normalizedIcon(pngOf(50, 20))), QSize(50, 20)); // small images are not enlarged
}

TEST(WebsiteIconServiceTest, NormalisingRefusesWhatIsNotASmallEnoughImage)
{
    struct Case
    {
        const char *name;
        QByteArray data;
    };
    const Case cases[] = {
        {"empty", {}},
        {"not an image", "invalid"},
        {"a side over 4096 pixels", pngOf(5000, 10, QImage::Format_Mono)},
        {"more than 16,000,000 pixels", pngOf(4096, 4000, QImage::Format_Mono)},
        {"one byte over 2 MiB", QByteArray(Service::maximumImageBytes + 1, 'x')},
        {"an image followed by bytes up to one over 2 MiB",
         pngOf(16, 16) + QByteArray(Service::maximumImageBytes + 1 - pngOf(16, 16).size(), '\0')},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(refusal(testCase.data), Service::invalidImageMessage);
    }
    EXPECT_EQ(refusal(pngOf(4096, 3906, QImage::Format_Mono)), QString()); // 15,998,976 pixels
}

TEST(WebsiteIconServiceTest, TheSameSiteTest)
{
    const QUrl http("http://example.com/");
    const QUrl https("https://example.com/");
    struct Case
    {
        const char *name;
        QUrl url;
        QUrl origin;
        bool allowed;
    };
    const Case cases[] = {
        {"same site", QUrl("http://EXAMPLE.com/a.png"), http, true},
        {"upgrade to https", QUrl("https://example.com/a.png"), http, true},
        {"downgrade to http", QUrl("http://example.com/a.png"), https, false},
        {"other host", QUrl("http://cdn.example.com/a.png"), http, false},
        {"explicit default port", QUrl("http://example.com:80/a.png"), http, false},
        {"other port", QUrl("https://example.com:8443/a.png"), https, false},
        {"user name", QUrl("http://user@example.com/a.png"), http, false},
        {"password", QUrl("http://:secret@example.com/a.png"), http, false},
        {"other scheme", QUrl("ftp://example.com/a.png"), http, false},
        {"data address", QUrl("data:image/png;base64,AAAA"), http, false},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(Service::isAllowed(testCase.url, testCase.origin), testCase.allowed);
    }
}

TEST(WebsiteIconServiceTest, CandidatesAreSameSiteIconLinksInDocumentOrder)
{
    const QUrl base("https://example.com/");
    struct Case
    {
        const char *name;
        QString page;
        QList<QUrl> expected;
    };
    const Case cases[] = {
        {"two-token rel, relative href",
         R"(<link rel="shortcut icon" href="/i.png">)",
         {QUrl("https://example.com/i.png")}},
        {"other host", R"(<link rel=icon href="https://cdn.example.net/i.png">)", {}},
        {"protocol-relative other host", R"(<LINK REL='icon' HREF='//cdn.example.net/i.png'>)", {}},
        {"capitals", R"(<LINK REL="ICON" HREF="a.ico">)", {QUrl("https://example.com/a.ico")}},
        {"precomposed is another token", R"(<link rel="apple-touch-icon-precomposed" href="/t.png">)", {}},
        {"apple touch icon", R"(<link rel="apple-touch-icon" href="/t.png">)", {QUrl("https://example.com/t.png")}},
        {"entity in query", R"(<link rel="icon" href="/i?a=1&amp;b=2">)", {QUrl("https://example.com/i?a=1&b=2")}},
        {"downgrade", R"(<link rel="icon" href="http://example.com/i.png">)", {}},
        {"no href", R"(<link rel="icon">)", {}},
        {"stylesheet", R"(<link rel="stylesheet" href="/s.css">)", {}},
        {"repeats once",
         R"(<link rel="icon" href="/a.png"><link rel="icon" href="/b.png"><link rel="icon" href="https://example.com/a.png">)",
         {QUrl("https://example.com/a.png"), QUrl("https://example.com/b.png")}},
        {"base element is not consulted",
         R"(<base href="https://other.net/"><link rel="icon" href="x.png">)",
         {QUrl("https://example.com/x.png")}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(Service::iconCandidates(testCase.page, base), testCase.expected);
    }

    QString page;
    for (int i = 0; i < 100; ++i)
        page += R"(<link rel="preload" href="/p.js">)";
    page += R"(<link rel="icon" href="/late.png">)";
    EXPECT_TRUE(Service::iconCandidates(page, base).isEmpty()); // only the first 100 link elements count
}

class WebsiteIconFetchTest : public testing::Test
{
protected:
    LocalHttpServer server;
    /// The program's one transport, reaching the local server as any other address.
    std::shared_ptr<ZazovoruVoda::HTTPTransport> transport = std::make_shared<QtNetworkHTTPTransport>();
    QByteArray png256 = pngOf(256, 256);

    QString site() const { return QString::fromLatin1(server.origin()) + "/search?q={query}"; }

    /// Runs one lookup to its end; answers its result, or "timeout".
    std::optional<QByteArray> fetch(const QString &templateText,
                                    const std::function<void(WebsiteIconFetch *)> &during = {})
    {
        return fetchThrough(transport, templateText, during);
    }

    std::optional<QByteArray> fetchThrough(std::shared_ptr<ZazovoruVoda::HTTPTransport> through,
                                           const QString &templateText,
                                           const std::function<void(WebsiteIconFetch *)> &during = {})
    {
        std::optional<QByteArray> result;
        QPointer<WebsiteIconFetch> lookup = Service::fetchIcon(templateText, std::move(through));
        QObject::connect(lookup, &WebsiteIconFetch::finished, [&result](const QByteArray &icon) { result = icon; });
        if (during)
            during(lookup);
        QDeadlineTimer deadline(20000);
        while (!result && !deadline.hasExpired())
            QuorvelDarireri::TestSupport::serveEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(lookup.isNull()) << "the lookup must end itself";
        return result;
    }

    static LocalHttpServer::Response redirectTo(const QByteArray &location)
    {
        return {302, {}, {{"Location", location}}};
    }
};

TEST_F(WebsiteIconFetchTest, TheFaviconComesFirstAndIsNormalised)
{
    server.routes["/favicon.ico"] = {200, png256};
    const auto icon = fetch(site());
    ASSERT_TRUE(icon);
    EXPECT_EQ(sizeOf(*icon), QSize(128, 128));
    EXPECT_EQ(server.requestedPaths(), QList<QByteArray>{"/favicon.ico"});
    EXPECT_EQ(server.requests[0].headers.value("accept"), "image/*,text/html;q=0.5");
}

TEST_F(WebsiteIconFetchTest, WithoutAFaviconTheHomePageLinkIsUsedAndNoCookieIsSent)
{
    server.routes["/favicon.ico"] = {404, "no", {{"Set-Cookie", "session=abc; Path=/"}}};
    server.routes["/"] = {200,
                          R"(<html><link rel="shortcut icon" href="/img/i.png?a=1&amp;b=2"></html>)",
                          {{"Set-Cookie", "other=1; Path=/"}}};
    server.routes["/img/i.png?a=1&b=2"] = {200, png256};
    const auto icon = fetch(site());
    ASSERT_TRUE(icon);
    EXPECT_EQ(sizeOf(*icon), QSize(128, 128));
    EXPECT_EQ(server.requestedPaths(), (QList<QByteArray>{"/favicon.ico", "/", "/img/i.png?a=1&b=2"}));
    for (const auto &request : server.requests) {
        EXPECT_FALSE(request.headers.contains("cookie")) << request.path.toStdString();
        EXPECT_FALSE(request.headers.contains("authorization")) << request.path.toStdString();
    }
}

TEST_F(WebsiteIconFetchTest, ForeignLinksAreNeverFetchedAndAFifthCandidateNeverTried)
{
    QByteArray page = "<link rel=icon href=\"http://localhost:" + QByteArray::number(server.port()) + "/foreign.png\">";
    page += "<link rel=icon href=\"//localhost:" + QByteArray::number(server.port()) + "/relative-foreign.png\">";
    for (int i = 1; i <= 5; ++i)
        page += "<link rel=icon href=\"/c" + QByteArray::number(i) + ".png\">";
    server.routes["/"] = {200, page};
    server.routes["/c5.png"] = {200, png256};
    const auto icon = fetch(site());
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->isEmpty());
    EXPECT_EQ(server.requestedPaths(),
              (QList<QByteArray>{"/favicon.ico", "/", "/c1.png", "/c2.png", "/c3.png", "/c4.png"}));
}

TEST_F(WebsiteIconFetchTest, ThreeRedirectsWithinTheSiteAreFollowedAndAFourthIsNot)
{
    server.routes["/favicon.ico"] = redirectTo("/r1");
    server.routes["/r1"] = redirectTo("/r2");
    server.routes["/r2"] = redirectTo("/r3");
    server.routes["/r3"] = {200, png256};
    auto icon = fetch(site());
    ASSERT_TRUE(icon);
    EXPECT_EQ(sizeOf(*icon), QSize(128, 128)) << server.requestedPaths().join(' ').toStdString();

    server.requests.clear();
    server.routes["/r3"] = redirectTo("/r4");
    server.routes["/r4"] = {200, png256};
    icon = fetch(site());
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->isEmpty());
    EXPECT_FALSE(server.requestedPaths().contains("/r4"));
}

TEST_F(WebsiteIconFetchTest, ARedirectToAnotherSiteIsNotFollowed)
{
    server.routes["/favicon.ico"] = redirectTo("http://localhost:" + QByteArray::number(server.port()) + "/elsewhere");
    server.routes["/elsewhere"] = {200, png256};
    const auto icon = fetch(site());
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->isEmpty());
    EXPECT_FALSE(server.requestedPaths().contains("/elsewhere"));
}

TEST_F(WebsiteIconFetchTest, BodiesAreBoundedByTheirLimits)
{
    struct Case
    {
        const char *name;
        QByteArray favicon;
        bool announceLength;
        bool found;
    };
    const QByteArray image = pngOf(16, 16);
    const QByteArray exact = image + QByteArray(Service::maximumImageBytes - image.size(), '\0');
    const Case cases[] = {
        {"exactly the limit, announced", exact, true, true},
        {"exactly the limit, not announced", exact, false, true},
        {"one byte more, announced", exact + '\0', true, false},
        {"one byte more, not announced", exact + '\0', false, false},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        server.routes["/favicon.ico"] = {200, testCase.favicon, {}, true, testCase.announceLength};
        const auto icon = fetch(site());
        ASSERT_TRUE(icon);
        EXPECT_EQ(!icon->isEmpty(), testCase.found);
    }

    // A home page announced over its own, smaller limit is not read.
    server.requests.clear();
    server.routes["/favicon.ico"] = {404, {}};
    server.routes["/"] = {200, "<link rel=icon href=/i.png>" + QByteArray(Service::maximumPageBytes, ' ')};
    server.routes["/i.png"] = {200, png256};
    const auto icon = fetch(site());
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->isEmpty());
    EXPECT_FALSE(server.requestedPaths().contains("/i.png"));
}

TEST_F(WebsiteIconFetchTest, InvalidTemplatesFetchNothing)
{
    const QString cases[] = {
        "not an address",
        "http://user:secret@127.0.0.1:" + QString::number(server.port()) + "/",
        "ftp://127.0.0.1:" + QString::number(server.port()) + "/",
    };
    for (const auto &text : cases) {
        SCOPED_TRACE(text.toStdString());
        const auto icon = fetch(text);
        ASSERT_TRUE(icon);
        EXPECT_TRUE(icon->isEmpty());
    }
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(WebsiteIconFetchTest, CancellingDuringADownloadReturnsNothingAndEndsTheLookup)
{
    server.routes["/favicon.ico"] = {200, png256, {}, false};
    const auto icon = fetch(site(), [this](WebsiteIconFetch *lookup) {
        QDeadlineTimer deadline(10000);
        while (server.requests.isEmpty() && !deadline.hasExpired())
            QuorvelDarireri::TestSupport::serveEvents();
        lookup->cancel();
    });
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->isEmpty());
    EXPECT_EQ(server.requestedPaths(), QList<QByteArray>{"/favicon.ico"});
}

TEST_F(WebsiteIconFetchTest, TheLookupGoesThroughTheTransportItIsHandedAndFollowsOnlySameSiteRedirects)
{
    // This transport sends every request to the local server, naming the site's host in the Host header: only a
    // lookup that goes through it can reach a site that does not exist.
    QtNetworkHTTPTransport::Options options;
    options.loopbackOrigin = QUrl(QString::fromLatin1(server.origin()));
    const auto loopback = std::make_shared<QtNetworkHTTPTransport>(options);
    struct Case
    {
        const char *name;
        const char *site;
        QByteArray location;
        bool found;
        QList<QByteArray> paths;
    };
    const Case cases[] = {
        {"a plain favicon", "http://icons.example", {}, true, {"/favicon.ico"}},
        {"an https site", "https://icons.example", {}, true, {"/favicon.ico"}},
        {"http to https on the same host and port is followed",
         "http://icons.example",
         "https://icons.example/secure.png",
         true,
         {"/favicon.ico", "/secure.png"}},
        {"https to http is refused",
         "https://icons.example",
         "http://icons.example/plain.png",
         false,
         {"/favicon.ico", "/"}},
        {"another port is refused",
         "http://icons.example",
         "http://icons.example:8080/other.png",
         false,
         {"/favicon.ico", "/"}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        server.requests.clear();
        server.routes.clear();
        if (row.location.isEmpty())
            server.routes["/favicon.ico"] = {200, png256};
        else
            server.routes["/favicon.ico"] = redirectTo(row.location);
        for (const char *path : {"/secure.png", "/plain.png", "/other.png"})
            server.routes[path] = {200, png256};
        const auto icon = fetchThrough(loopback, QString::fromLatin1(row.site) + "/search?q={query}");
        ASSERT_TRUE(icon);
        EXPECT_EQ(!icon->isEmpty(), row.found);
        EXPECT_EQ(server.requestedPaths(), row.paths);
        for (const auto &request : server.requests)
            EXPECT_EQ(request.headers.value("host"), "icons.example") << request.path.toStdString();
    }
}

TEST_F(WebsiteIconFetchTest, WithoutATransportNothingIsAskedAndNothingFound)
{
    server.routes["/favicon.ico"] = {200, png256};
    const auto icon = fetchThrough(nullptr, site());
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->isEmpty());
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(WebsiteIconFetchTest, OnlyASuccessStatusIsReadAndARedirectWithoutLocationEndsTheSource)
{
    struct Case
    {
        const char *name;
        LocalHttpServer::Response favicon;
        bool found;
    };
    const Case cases[] = {
        {"203 is a success", {203, png256}, true},
        {"404 with an image body", {404, png256}, false},
        {"500 with an image body", {500, png256}, false},
        {"302 without a location", {302, png256}, false},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        server.routes["/favicon.ico"] = row.favicon;
        server.routes["/"] = {404, {}};
        const auto icon = fetch(site());
        ASSERT_TRUE(icon);
        EXPECT_EQ(!icon->isEmpty(), row.found);
    }
}

} // namespace

} // namespace WebsiteIconServiceTestCases
