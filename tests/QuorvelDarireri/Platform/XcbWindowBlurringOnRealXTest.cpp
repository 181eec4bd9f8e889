// The blur-behind request on a real X server (Xvfb with openbox, a session of this test's own): what the program
// sends is read back as a compositor reads it, the property `_KDE_NET_WM_BLUR_BEHIND_REGION` of the client window,
// over another X connection and through xprop. Runs on the xcb platform in the test entry of its own
// (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchBlurBehind.h"
#include "QuorvelDarireri/NativeViews/GlassBackgroundView.h"
#include "QuorvelDarireri/Platform/Linux/XcbDisplayConnection.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowBlurring.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace QuorvelDarireri {
namespace XcbWindowBlurringOnRealXTestCases {
namespace {

/// The property as another client holds it: none when the window has no such property, else its CARDINALs.
std::optional<std::vector<std::uint32_t>> serverProperty(xcb_connection_t *connection, std::uint32_t window)
{
    const char *name = XcbWindowBlurring::kPropertyName;
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    if (atom == nullptr)
        return std::nullopt;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
    std::free(atom);
    if (reply == nullptr)
        return std::nullopt;
    std::optional<std::vector<std::uint32_t>> found;
    if (reply->type == XCB_ATOM_CARDINAL && reply->format == 32) {
        const auto *items = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
        found.emplace(items, items + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return found;
}

std::vector<std::uint32_t> valuesOf(const QRegion &region)
{
    std::vector<std::uint32_t> values;
    for (const QRect &rect : region)
        for (const int value : {rect.x(), rect.y(), rect.width(), rect.height()})
            values.push_back(std::uint32_t(value));
    return values;
}

/// What xprop prints of the property: its numbers, or none when the window has no such property.
std::optional<std::vector<std::uint32_t>> xpropValues(std::uint32_t window)
{
    QProcess run;
    run.start(QStringLiteral("xprop"),
              {QStringLiteral("-id"), QString::number(window), QString::fromLatin1(XcbWindowBlurring::kPropertyName)});
    if (!run.waitForFinished(15000) || run.exitCode() != 0)
        return std::nullopt;
    const QString printed = QString::fromLocal8Bit(run.readAllStandardOutput()).trimmed();
    const qsizetype equals = printed.indexOf(QLatin1Char('='));
    if (!printed.startsWith(QLatin1String(XcbWindowBlurring::kPropertyName) + QStringLiteral("(CARDINAL)")) ||
        equals < 0)
        return std::nullopt;
    std::vector<std::uint32_t> values;
    for (const QString &number : printed.mid(equals + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        values.push_back(number.trimmed().toUInt());
    return values;
}

/// A round trip on `connection`: every request sent over it before has reached the server.
void sync(xcb_connection_t *connection)
{
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace

// The platform layer by itself on a window of its own: each request replaces what the window held, an empty region
// is the whole window (no rectangles), and stopping deletes the property.
TEST(XcbWindowBlurringOnRealX, EachRequestReachesTheServerAsTheCompositorReadsIt)
{
    const auto maker = connectXcbDisplay({});
    const auto reader = connectXcbDisplay({});
    ASSERT_TRUE(maker && reader) << "needs the session's X display";
    const std::uint32_t window = xcb_generate_id(maker->connection);
    xcb_create_window(maker->connection, XCB_COPY_FROM_PARENT, window, maker->root, 0, 0, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    XcbWindowBlurring blurring(maker->connection);
    ASSERT_TRUE(blurring.isAvailable());

    QRegion rounded(QRect(10, 0, 180, 2));
    rounded += QRect(0, 2, 200, 96);
    rounded += QRect(10, 98, 180, 2);
    struct Row
    {
        const char *name;
        bool blur;
        QRegion region;
        std::optional<std::vector<std::uint32_t>> expected;
    };
    const std::vector<Row> rows = {
        {"one rectangle", true, QRegion(20, 30, 100, 50), std::vector<std::uint32_t>{20, 30, 100, 50}},
        {"a rounded outline in bands replaces it", true, rounded, valuesOf(rounded)},
        {"an empty region is the whole window", true, QRegion(), std::vector<std::uint32_t>{}},
        {"stopping deletes the property", false, QRegion(), std::nullopt},
        {"stopping again is harmless", false, QRegion(), std::nullopt},
        {"asking again after a stop sets it anew", true, QRegion(0, 0, 300, 200),
         std::vector<std::uint32_t>{0, 0, 300, 200}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.blur)
            blurring.blurBehind(window, row.region);
        else
            blurring.stopBlurBehind(window);
        sync(maker->connection);
        EXPECT_EQ(serverProperty(reader->connection, window), row.expected);
    }
    // Without a window nothing is sent, and the connection stays sound.
    blurring.blurBehind(0, QRegion(0, 0, 1, 1));
    blurring.stopBlurBehind(0);
    sync(maker->connection);
    EXPECT_EQ(xcb_connection_has_error(maker->connection), 0);
    xcb_destroy_window(maker->connection, window);
    xcb_disconnect(maker->connection);
    xcb_disconnect(reader->connection);
}

// A see-through window of the toolkit with glass blending behind it, as the launcher panel has: once shown, the
// window holds the glass's outline (read through xprop); when the glass hides the property goes, and it comes back
// with the glass.
TEST(XcbWindowBlurringOnRealX, AToolkitWindowAsksForTheBlurUnderItsGlassWhileTheGlassShows)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    XcbWindowBlurring blurring;
    ASSERT_TRUE(blurring.isAvailable());
    WorkbenchBlurBehind coordinator(blurring);
    // As on a compositing desktop, where the glass is see-through (this session's X server runs none: what is
    // judged is the request, which a compositor would read).
    const bool composited = Palette::translucentWindows();
    Palette::setTranslucentWindows(true);

    QWidget window(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.setGeometry(100, 100, 320, 200);
    auto *glass = new GlassBackgroundView(QRect(20, 16, 280, 168), &window);
    glass->setBlendingMode(GlassBlendingMode::behindWindow);
    glass->setRadius(12);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto id = std::uint32_t(window.windowHandle()->winId());

    const qreal ratio = window.devicePixelRatioF();
    const QRect glassPixels = QRectF(20 * ratio, 16 * ratio, 280 * ratio, 168 * ratio).toRect();
    struct Step
    {
        const char *name;
        std::function<void()> act;
        bool held;
    };
    const std::vector<Step> steps = {
        {"shown", [] {}, true},
        {"the glass hides", [&] { glass->hide(); }, false},
        {"the glass shows again", [&] { glass->show(); }, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        QCoreApplication::processEvents();
        coordinator.flush();
        const std::optional<std::vector<std::uint32_t>> printed = xpropValues(id);
        ASSERT_EQ(printed.has_value(), step.held);
        if (!printed)
            continue;
        ASSERT_EQ(printed->size() % 4, 0u);
        QRegion region;
        for (std::size_t index = 0; index < printed->size(); index += 4)
            region += QRect(int((*printed)[index]), int((*printed)[index + 1]), int((*printed)[index + 2]),
                            int((*printed)[index + 3]));
        EXPECT_EQ(region, WorkbenchBlurBehind::frostedRegion(window));
        EXPECT_EQ(region.boundingRect(), glassPixels);
        // Rounded: the glass's corner pixels are left out, its edges' middles are in.
        EXPECT_FALSE(region.contains(glassPixels.topLeft()));
        EXPECT_FALSE(region.contains(glassPixels.bottomRight()));
        EXPECT_TRUE(region.contains(QPoint(glassPixels.center().x(), glassPixels.top())));
        EXPECT_TRUE(region.contains(QPoint(glassPixels.left(), glassPixels.center().y())));
    }
    Palette::setTranslucentWindows(composited);
}

} // namespace XcbWindowBlurringOnRealXTestCases
} // namespace QuorvelDarireri
