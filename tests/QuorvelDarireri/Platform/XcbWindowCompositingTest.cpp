// Whether a compositing manager runs, asked of the test run's X server (Xvfb with openbox, which does not
// composite). A compositing manager announces itself by owning the `_NET_WM_CM_Sn` selection; the test plays one
// by taking that selection over a connection of its own.
#include "QuorvelDarireri/Platform/Linux/XcbDisplayConnection.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowActivation.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace XcbWindowCompositingTestCases {

using QuorvelDarireri::XcbWindowActivation;

/// A client that owns the compositing selection of the default screen while it lives.
class PretendCompositor
{
public:
    PretendCompositor()
    {
        const std::optional<QuorvelDarireri::XcbDisplayConnection> display = QuorvelDarireri::connectXcbDisplay({});
        if (!display)
            return;
        m_connection = display->connection;
        const int screenNumber = display->screenNumber;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, display->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber);
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(name.size()), name.c_str()), nullptr);
        m_selection = atom->atom;
        std::free(atom);
    }
    ~PretendCompositor()
    {
        if (m_connection != nullptr)
            xcb_disconnect(m_connection);
    }

    bool connected() const { return m_connection != nullptr && xcb_connection_has_error(m_connection) == 0; }

    void own(bool owning)
    {
        xcb_set_selection_owner(m_connection, owning ? m_window : xcb_window_t{XCB_WINDOW_NONE}, m_selection,
                                XCB_CURRENT_TIME);
        // A round trip, so the server has taken the request before the class under test asks.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = 0;
    xcb_atom_t m_selection = XCB_ATOM_NONE;
};

TEST(XcbWindowCompositingTest, ACompositorIsTheOwnerOfTheScreensSelection)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run through scripts/with-desktop-session.sh";
    XcbWindowActivation activation;
    ASSERT_TRUE(activation.isAvailable());
    EXPECT_FALSE(activation.compositesWindows()) << "openbox does not composite";

    PretendCompositor compositor;
    ASSERT_TRUE(compositor.connected());
    compositor.own(true);
    EXPECT_TRUE(activation.compositesWindows());
    compositor.own(false);
    EXPECT_FALSE(activation.compositesWindows());
}

} // namespace XcbWindowCompositingTestCases
