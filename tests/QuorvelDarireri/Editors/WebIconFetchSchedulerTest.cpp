/*
 * Checks when the scheduler asks a site for its icon and which icon it ends up holding. A changed
 * address starts a wait, after which the icon is fetched over HTTP from a local server and
 * announced with `iconChanged`. The icon, the site it came from, the pending state and the custom
 * mark are read back after each step. Every served icon is one flat colour, so the colour of a
 * pixel tells which server, or which caller, it came from.
 */
#include "QuorvelDarireri/Editors/WebIconFetchScheduler.h"

#include "QuorvelDarireri/Fakes/LocalHttpServer.h"
#include "QuorvelDarireri/Platform/QtNetworkHTTPTransport.h"
#include "QuorvelDarireri/SystemServices/WebsiteIconService.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

using namespace QuorvelDarireri;
namespace WebIconFetchSchedulerTestCases {

QByteArray png(Qt::GlobalColor color)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Compares the decoded colour instead of the bytes, so the icon may be encoded anew on the way. No
// icon gives an invalid QColor, which equals none of the expected colours.
QColor colourOf(const std::optional<QByteArray> &icon)
{
    return icon ? QImage::fromData(*icon, "PNG").pixelColor(4, 4) : QColor();
}

// With the default path this is the site root, the same form in which the scheduler reports
// `fetchedIconOrigin()`.
QString address(const LocalHttpServer &server, const char *path = "/")
{
    return QString::fromLatin1(server.origin()) + QString::fromUtf8(path);
}

TEST(WebIconFetchSchedulerTest, SiteRootIsSchemeHostAndPortOrNoneForAnInvalidTemplate)
{
    // Path, query and fragment go, but the port stays, since another port is another site. A
    // variable in the path does no harm because that part is cut off anyway.
    EXPECT_EQ(WebIconFetchScheduler::siteRoot("https://example.com:8443/a/{ID}?q=1#f"),
              QString("https://example.com:8443/"));
    // A variable in the host leaves no fixed site to ask, so there is no root.
    EXPECT_EQ(WebIconFetchScheduler::siteRoot("https://{host}.example.com/"), std::nullopt);
    EXPECT_EQ(WebIconFetchScheduler::siteRoot("not an address"), std::nullopt);
}

TEST(WebIconFetchSchedulerTest, FetchesTheSitesIconAfterTheDelayAndKeepsItForThatSite)
{
    LocalHttpServer server;
    server.routes["/favicon.ico"] = {200, png(Qt::red)};
    // Starts with no stored icon, no custom mark and no stored address, so whatever icon turns up
    // was fetched.
    WebIconFetchScheduler scheduler(std::nullopt, false, QString(), std::make_shared<QtNetworkHTTPTransport>());
    QSignalSpy changed(&scheduler, &WebIconFetchScheduler::iconChanged);

    scheduler.addressChanged(address(server, "/a"));
    EXPECT_TRUE(scheduler.isPending());
    EXPECT_TRUE(server.requests.isEmpty()); // nothing before the delay
    ASSERT_TRUE(changed.wait(10000));
    EXPECT_EQ(colourOf(scheduler.iconData()), QColor(Qt::red));
    EXPECT_EQ(scheduler.fetchedIconOrigin(), address(server));

    // Another path or query on the same site keeps the icon and asks nothing.
    const auto requests = server.requests.size();
    scheduler.addressChanged(address(server, "/other?q={词}"));
    EXPECT_FALSE(scheduler.isPending());
    EXPECT_EQ(colourOf(scheduler.iconData()), QColor(Qt::red));
    EXPECT_EQ(server.requests.size(), requests);

    // An invalid address clears the fetched icon at once and starts nothing.
    scheduler.addressChanged("https://{host}/");
    EXPECT_FALSE(scheduler.iconData());
    EXPECT_FALSE(scheduler.fetchedIconOrigin());
    EXPECT_FALSE(scheduler.isPending());
}

TEST(WebIconFetchSchedulerTest, TypingRestartsTheWaitSoOnlyTheLastSiteIsAsked)
{
    LocalHttpServer first;
    LocalHttpServer second;
    first.routes["/favicon.ico"] = {200, png(Qt::red)};
    second.routes["/favicon.ico"] = {200, png(Qt::blue)};
    WebIconFetchScheduler scheduler(std::nullopt, false, QString(), std::make_shared<QtNetworkHTTPTransport>());
    QSignalSpy changed(&scheduler, &WebIconFetchScheduler::iconChanged);
    // No event loop runs between these two calls, so the wait for the first site cannot end before
    // the second call replaces it.
    scheduler.addressChanged(address(first));
    scheduler.addressChanged(address(second));
    ASSERT_TRUE(changed.wait(10000));
    EXPECT_EQ(colourOf(scheduler.iconData()), QColor(Qt::blue));
    // The first site must not be contacted at all; dropping its answer afterwards would not be
    // enough.
    EXPECT_TRUE(first.requests.isEmpty());
}

TEST(WebIconFetchSchedulerTest, ALateAnswerForAnEarlierSiteIsDropped)
{
    LocalHttpServer slow;
    LocalHttpServer fast;
    // The first site answers only after the address moved on: its answer must not become the icon.
    slow.routes["/favicon.ico"] = {200, png(Qt::red), {}, false};
    fast.routes["/favicon.ico"] = {200, png(Qt::blue)};
    WebIconFetchScheduler scheduler(std::nullopt, false, QString(), std::make_shared<QtNetworkHTTPTransport>());
    QSignalSpy changed(&scheduler, &WebIconFetchScheduler::iconChanged);
    scheduler.addressChanged(address(slow));
    // Waits until the request has reached the slow server. Without this the second address would
    // merely restart the delay, and no late answer would be tested.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !slow.requests.isEmpty(); }, 10000));
    scheduler.addressChanged(address(fast));
    ASSERT_TRUE(changed.wait(10000));
    EXPECT_EQ(colourOf(scheduler.iconData()), QColor(Qt::blue));
    // The origin has to move together with the icon, or the next address would be compared with
    // the wrong site.
    EXPECT_EQ(scheduler.fetchedIconOrigin(), address(fast));
}

TEST(WebIconFetchSchedulerTest, AChosenIconIsNeverReplacedOrCleared)
{
    LocalHttpServer server;
    server.routes["/favicon.ico"] = {200, png(Qt::red)};
    WebIconFetchScheduler scheduler(std::nullopt, false, QString(), std::make_shared<QtNetworkHTTPTransport>());
    scheduler.addressChanged(address(server));
    EXPECT_TRUE(scheduler.isPending());
    // Choosing an icon also calls off the fetch that is still waiting, which would otherwise
    // overwrite it.
    scheduler.setCustomIcon(png(Qt::green));
    EXPECT_FALSE(scheduler.isPending());
    // For a fetched icon this address would clear it, and the valid one after it would start a new
    // wait. A custom icon is exempt from both.
    scheduler.addressChanged("https://{host}/");
    scheduler.addressChanged(address(server, "/x"));
    EXPECT_FALSE(scheduler.isPending());
    EXPECT_TRUE(scheduler.iconIsCustom());
    EXPECT_EQ(colourOf(scheduler.iconData()), QColor(Qt::green));
}

TEST(WebIconFetchSchedulerTest, AStoredIconBelongsToTheSiteOfTheStoredAddress)
{
    LocalHttpServer server;
    server.routes["/favicon.ico"] = {404, "none"};
    // The transport is null because nothing may be fetched here: the origin is worked out from the
    // stored address, "/a" becoming the site root, and "/b" lies on the same site.
    WebIconFetchScheduler scheduler(png(Qt::red), false, address(server, "/a"), nullptr);
    EXPECT_EQ(scheduler.fetchedIconOrigin(), address(server));
    scheduler.addressChanged(address(server, "/b"));
    EXPECT_EQ(colourOf(scheduler.iconData()), QColor(Qt::red));

    // A custom stored icon names no site and stays whatever is typed.
    WebIconFetchScheduler custom(png(Qt::green), true, address(server), nullptr);
    EXPECT_FALSE(custom.fetchedIconOrigin());
    custom.addressChanged("https://elsewhere.example/");
    EXPECT_EQ(colourOf(custom.iconData()), QColor(Qt::green));
    EXPECT_FALSE(custom.isPending());
}

} // namespace WebIconFetchSchedulerTestCases
