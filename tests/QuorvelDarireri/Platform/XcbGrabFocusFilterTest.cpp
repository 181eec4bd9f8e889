// Which xcb focus events the grab filter keeps from Qt: only a focus-out that says a keyboard grab began; every
// other focus change, and every other event, passes.
#include "QuorvelDarireri/Platform/Linux/XcbGrabFocusFilter.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QByteArray>

namespace XcbGrabFocusFilterTestCases {

using QuorvelDarireri::XcbGrabFocusFilter;

TEST(XcbGrabFocusFilterTest, OnlyAFocusOutForAGrabIsKeptFromQt)
{
    struct Case
    {
        const char *name;
        std::uint8_t type;
        std::uint8_t mode;
        bool dropped;
    };
    const Case cases[] = {
        {"focus out for a grab", XCB_FOCUS_OUT, XCB_NOTIFY_MODE_GRAB, true},
        // The server's flag for an event another client sent is ignored.
        {"focus out for a grab, sent", XCB_FOCUS_OUT | 0x80, XCB_NOTIFY_MODE_GRAB, true},
        {"focus moved", XCB_FOCUS_OUT, XCB_NOTIFY_MODE_NORMAL, false},
        {"focus moved during a grab", XCB_FOCUS_OUT, XCB_NOTIFY_MODE_WHILE_GRABBED, false},
        {"focus out as a grab ends", XCB_FOCUS_OUT, XCB_NOTIFY_MODE_UNGRAB, false},
        {"focus back as a grab ends", XCB_FOCUS_IN, XCB_NOTIFY_MODE_UNGRAB, false},
        {"focus in for a grab", XCB_FOCUS_IN, XCB_NOTIFY_MODE_GRAB, false},
        {"a key press", XCB_KEY_PRESS, XCB_NOTIFY_MODE_GRAB, false},
    };
    XcbGrabFocusFilter filter;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        xcb_focus_out_event_t event{};
        event.response_type = c.type;
        event.mode = c.mode;
        event.detail = XCB_NOTIFY_DETAIL_NONLINEAR;
        EXPECT_EQ(XcbGrabFocusFilter::isGrabFocusOut(&event), c.dropped);
        EXPECT_EQ(filter.nativeEventFilter(QByteArrayLiteral("xcb_generic_event_t"), &event, nullptr), c.dropped);
        EXPECT_FALSE(filter.nativeEventFilter(QByteArrayLiteral("windows_generic_MSG"), &event, nullptr));
    }
    EXPECT_FALSE(XcbGrabFocusFilter::isGrabFocusOut(nullptr));
}

} // namespace XcbGrabFocusFilterTestCases
