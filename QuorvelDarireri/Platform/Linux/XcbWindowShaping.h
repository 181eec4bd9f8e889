#pragma once

#include "QuorvelDarireri/Platform/WindowShaping.h"

struct xcb_connection_t;

namespace QuorvelDarireri {

/// The SHAPE extension over the toolkit's own X connection, the one that made the windows it cuts: the input
/// kind for the pointer, the bounding kind for what is drawn. Outside an X11 session it is unavailable and cuts
/// nothing.
class XcbWindowShaping final : public WindowShaping
{
public:
    /// Over `connection` when given (a client that made its windows itself); otherwise the toolkit's, looked up on
    /// each call.
    explicit XcbWindowShaping(xcb_connection_t *connection = nullptr) : m_connection(connection) {}

    bool isAvailable() const override;
    void setInputShape(std::uint32_t window, const QRegion &region) override;
    void setVisibleShape(std::uint32_t window, const QRegion &region) override;

private:
    xcb_connection_t *connection() const;

    xcb_connection_t *m_connection = nullptr;
};

} // namespace QuorvelDarireri
