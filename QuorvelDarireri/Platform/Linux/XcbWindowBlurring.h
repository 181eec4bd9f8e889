#pragma once

#include "QuorvelDarireri/Platform/WindowBlurring.h"

struct xcb_connection_t;

namespace QuorvelDarireri {

/// The blur-behind region that KWin and picom read from a window: `_KDE_NET_WM_BLUR_BEHIND_REGION`, a CARDINAL list
/// of x, y, width, height per rectangle (none: the whole window), set on the client window over the toolkit's own X
/// connection, the one that made it. Stopping deletes the property. Outside an X11 session it is unavailable and
/// sends nothing.
class XcbWindowBlurring final : public WindowBlurring
{
public:
    /// Over `connection` when given (a client that made its windows itself); otherwise the toolkit's, looked up on
    /// each call.
    explicit XcbWindowBlurring(xcb_connection_t *connection = nullptr) : m_connection(connection) {}

    bool isAvailable() const override;
    void blurBehind(std::uint32_t window, const QRegion &region) override;
    void stopBlurBehind(std::uint32_t window) override;

    /// The property's name.
    static constexpr const char *kPropertyName = "_KDE_NET_WM_BLUR_BEHIND_REGION";

private:
    xcb_connection_t *connection() const;
    /// The property's atom on `x`, interned once per connection.
    std::uint32_t atom(xcb_connection_t *x);

    xcb_connection_t *m_connection = nullptr;
    xcb_connection_t *m_atomConnection = nullptr;
    std::uint32_t m_atom = 0;
};

} // namespace QuorvelDarireri
