#include "QuorvelDarireri/Platform/Linux/XcbTaskbarExclusion.h"

#include "QuorvelDarireri/Platform/Linux/XcbDisplayConnection.h"
#include "QuorvelDarireri/Platform/TaskbarExclusionMark.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace QuorvelDarireri {
namespace XcbTaskbarExclusionDetail {

/// More states than any window holds.
constexpr std::uint32_t kStateListLimit = 64;

std::uint32_t internAtom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    const std::uint32_t atom = reply != nullptr ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace XcbTaskbarExclusionDetail

using namespace XcbTaskbarExclusionDetail;

XcbTaskbarExclusion::XcbTaskbarExclusion(QObject *parent) : QObject(parent)
{
    if (QCoreApplication *application = QCoreApplication::instance(); application != nullptr && connection() != nullptr)
        application->installEventFilter(this);
}

XcbTaskbarExclusion::~XcbTaskbarExclusion() = default;

xcb_connection_t *XcbTaskbarExclusion::connection() const
{
    if (auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return x11->connection();
    return nullptr;
}

bool XcbTaskbarExclusion::internAtoms()
{
    xcb_connection_t *x = connection();
    if (x == nullptr)
        return false;
    if (m_netWmState == XCB_ATOM_NONE) {
        m_netWmState = internAtom(x, "_NET_WM_STATE");
        m_skipTaskbar = internAtom(x, "_NET_WM_STATE_SKIP_TASKBAR");
        m_skipPager = internAtom(x, "_NET_WM_STATE_SKIP_PAGER");
    }
    return m_netWmState != XCB_ATOM_NONE && m_skipTaskbar != XCB_ATOM_NONE && m_skipPager != XCB_ATOM_NONE;
}

bool XcbTaskbarExclusion::excludes(const QWidget &widget)
{
    if (!widget.isWindow())
        return false;
    const Qt::WindowType type = widget.windowType();
    return type == Qt::Tool || type == Qt::Popup || widget.property(kSkipsTaskbarProperty).toBool();
}

std::optional<std::vector<std::uint32_t>> XcbTaskbarExclusion::states(std::uint32_t window)
{
    if (window == XCB_WINDOW_NONE || !internAtoms())
        return std::nullopt;
    xcb_connection_t *x = connection();
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        x, xcb_get_property(x, 0, window, m_netWmState, XCB_ATOM_ATOM, 0, kStateListLimit), nullptr);
    if (reply == nullptr)
        return std::nullopt;
    std::vector<std::uint32_t> held;
    if (reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto *values = static_cast<const std::uint32_t *>(xcb_get_property_value(reply));
        held.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return held;
}

bool XcbTaskbarExclusion::excluded(std::uint32_t window)
{
    const std::optional<std::vector<std::uint32_t>> held = states(window);
    return held && std::find(held->begin(), held->end(), m_skipTaskbar) != held->end() &&
           std::find(held->begin(), held->end(), m_skipPager) != held->end();
}

bool XcbTaskbarExclusion::requestExclusion(std::uint32_t window)
{
    if (window == XCB_WINDOW_NONE || !internAtoms())
        return false;
    xcb_connection_t *x = connection();
    // The message goes to the root of the window's own screen.
    xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
    if (geometry == nullptr)
        return false;
    const xcb_window_t root = geometry->root;
    std::free(geometry);
    constexpr std::uint32_t kAdd = 1;
    constexpr std::uint32_t kFromAnApplication = 1;
    sendToWindowManager(x, root, window, m_netWmState, {kAdd, m_skipTaskbar, m_skipPager, kFromAnApplication, 0});
    xcb_flush(x);
    return true;
}

bool XcbTaskbarExclusion::exclude(std::uint32_t window)
{
    std::optional<std::vector<std::uint32_t>> held = states(window);
    if (!held)
        return false;
    std::vector<std::uint32_t> &list = *held;
    xcb_connection_t *x = connection();
    bool changed = false;
    for (const std::uint32_t state : {m_skipTaskbar, m_skipPager}) {
        if (std::find(list.begin(), list.end(), state) == list.end()) {
            list.push_back(state);
            changed = true;
        }
    }
    if (changed) {
        xcb_change_property(x, XCB_PROP_MODE_REPLACE, window, m_netWmState, XCB_ATOM_ATOM, 32,
                            std::uint32_t(list.size()), list.data());
        xcb_flush(x);
    }
    return true;
}

bool XcbTaskbarExclusion::eventFilter(QObject *watched, QEvent *event)
{
    // The show event comes before the toolkit maps the window: the states are on it when the window manager
    // looks, and the map request follows on the same connection.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        const auto *widget = static_cast<QWidget *>(watched);
        // The window handle names the X window about to be mapped: after new flags the toolkit may have made a
        // new one while the widget still reports the old id.
        if (excludes(*widget) && widget->windowHandle() != nullptr && widget->windowHandle()->handle() != nullptr) {
            const auto window = std::uint32_t(widget->windowHandle()->winId());
            // The window handle carries the mark too: the check once it is on screen sees only the window.
            if (widget->property(kSkipsTaskbarProperty).toBool())
                widget->windowHandle()->setProperty(kSkipsTaskbarProperty, true);
            if (exclude(window) && std::find(m_mapping.begin(), m_mapping.end(), window) == m_mapping.end())
                m_mapping.push_back(window);
        }
    } else if (event->type() == QEvent::Hide && watched->isWidgetType() && !m_mapping.empty()) {
        // Hidden before it came on screen: nothing to look at until it is shown again.
        const auto *widget = static_cast<QWidget *>(watched);
        if (excludes(*widget) && widget->windowHandle() != nullptr && widget->windowHandle()->handle() != nullptr)
            std::erase(m_mapping, std::uint32_t(widget->windowHandle()->winId()));
    } else if (event->type() == QEvent::Expose && watched->isWindowType() && !m_mapping.empty()) {
        // On screen, the window manager has handled every earlier withdrawal of the window, and what it holds
        // now is what the task bar reads. Only a small window is asked for: an id left by one that went away
        // unseen may have been given to another window since.
        const auto *shown = static_cast<QWindow *>(watched);
        const Qt::WindowType type = shown->type();
        if (shown->handle() != nullptr && shown->isExposed() &&
            (type == Qt::Tool || type == Qt::Popup || shown->property(kSkipsTaskbarProperty).toBool())) {
            const auto window = std::uint32_t(shown->winId());
            if (const auto found = std::find(m_mapping.begin(), m_mapping.end(), window); found != m_mapping.end()) {
                m_mapping.erase(found);
                if (!excluded(window))
                    requestExclusion(window);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace QuorvelDarireri
