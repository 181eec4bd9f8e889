// A real window on the test run's X server (scripts/with-desktop-session.sh), made over one X connection and read
// back over another, as any other client would see its shapes.
#include "QuorvelDarireri/Platform/Linux/XcbWindowShaping.h"

#include "QuorvelDarireri/Platform/Linux/XcbDisplayConnection.h"

#include <gtest/gtest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <set>
#include <tuple>
#include <vector>

using namespace QuorvelDarireri;

namespace XcbWindowShapingTestCases {

namespace {

using ShapeRectangles = std::set<std::tuple<int, int, int, int>>;

ShapeRectangles rectanglesOf(const QRegion &region)
{
    ShapeRectangles rectangles;
    for (const QRect &rect : region)
        rectangles.insert({rect.x(), rect.y(), rect.width(), rect.height()});
    return rectangles;
}

/// The window's shape of `kind` as the server holds it.
ShapeRectangles serverShape(xcb_connection_t *connection, std::uint32_t window, xcb_shape_sk_t kind)
{
    ShapeRectangles rectangles;
    auto *reply =
        xcb_shape_get_rectangles_reply(connection, xcb_shape_get_rectangles(connection, window, kind), nullptr);
    if (reply == nullptr)
        return rectangles;
    const xcb_rectangle_t *items = xcb_shape_get_rectangles_rectangles(reply);
    for (int index = 0; index < xcb_shape_get_rectangles_rectangles_length(reply); ++index)
        rectangles.insert({items[index].x, items[index].y, items[index].width, items[index].height});
    std::free(reply);
    return rectangles;
}

} // namespace

TEST(XcbWindowShapingTest, EachKindOfShapeReachesTheServerAsCut)
{
    const auto maker = connectXcbDisplay({});
    const auto reader = connectXcbDisplay({});
    if (!maker || !reader)
        GTEST_SKIP() << "needs an X display (scripts/with-desktop-session.sh)";
    const std::uint32_t window = xcb_generate_id(maker->connection);
    xcb_create_window(maker->connection, XCB_COPY_FROM_PARENT, window, maker->root, 0, 0, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(maker->connection);
    XcbWindowShaping shaping(maker->connection);
    ASSERT_TRUE(shaping.isAvailable());

    struct Row
    {
        const char *name;
        bool input;
        QRegion region;
    };
    QRegion twoParts(QRect(10, 0, 50, 20));
    twoParts += QRect(0, 20, 70, 30);
    const std::vector<Row> rows = {
        {"one rectangle takes the pointer", true, QRegion(20, 0, 100, 40)},
        {"two rectangles of a curved outline", true, twoParts},
        {"an empty input shape lets everything through", true, QRegion()},
        {"the drawn shape is cut the same way", false, twoParts},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.input)
            shaping.setInputShape(window, row.region);
        else
            shaping.setVisibleShape(window, row.region);
        const xcb_shape_sk_t kind = row.input ? XCB_SHAPE_SK_INPUT : XCB_SHAPE_SK_BOUNDING;
        // The server handles each connection's requests in order, but not one connection's before another's: a
        // round trip on the maker's connection makes sure the cut arrived before the reader asks.
        std::free(xcb_get_input_focus_reply(maker->connection, xcb_get_input_focus(maker->connection), nullptr));
        EXPECT_EQ(serverShape(reader->connection, window, kind), rectanglesOf(row.region));
    }
    // Without a window nothing is sent.
    shaping.setInputShape(0, QRegion(0, 0, 1, 1));
    EXPECT_EQ(xcb_connection_has_error(maker->connection), 0);
    xcb_destroy_window(maker->connection, window);
    xcb_disconnect(maker->connection);
    xcb_disconnect(reader->connection);
}

} // namespace XcbWindowShapingTestCases
