#include "QuorvelDarireri/Platform/Linux/XcbGrabFocusFilter.h"

#include <xcb/xcb.h>

#include <QCoreApplication>

namespace QuorvelDarireri {

XcbGrabFocusFilter::XcbGrabFocusFilter()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installNativeEventFilter(this);
}

XcbGrabFocusFilter::~XcbGrabFocusFilter()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

bool XcbGrabFocusFilter::isGrabFocusOut(const void *xcbEvent)
{
    if (xcbEvent == nullptr)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(xcbEvent);
    if ((event->response_type & 0x7f) != XCB_FOCUS_OUT)
        return false;
    return static_cast<const xcb_focus_out_event_t *>(xcbEvent)->mode == XCB_NOTIFY_MODE_GRAB;
}

bool XcbGrabFocusFilter::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    return eventType == "xcb_generic_event_t" && isGrabFocusOut(message);
}

} // namespace QuorvelDarireri
