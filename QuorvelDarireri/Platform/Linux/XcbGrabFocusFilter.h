#pragma once

#include <QAbstractNativeEventFilter>

namespace QuorvelDarireri {

/// Keeps a keyboard grab from reading as the window losing the focus. While a passive key grab is active (a global
/// hot key held down), the X server tells the focused window that the focus left it "because of a grab", although
/// the focus stays where it is; Qt takes such a focus-out for a deactivation once no focus-in has come back within
/// a fraction of a second, so a hot key held a little longer closed whatever ends with the window's focus (the
/// shortcut recording first). This filter drops exactly those focus-outs from Qt's xcb connection; a real move of
/// the focus during or after a grab comes as a focus-out of another mode and still reaches Qt.
class XcbGrabFocusFilter final : public QAbstractNativeEventFilter
{
public:
    /// Installs itself on the application.
    XcbGrabFocusFilter();
    ~XcbGrabFocusFilter() override;

    XcbGrabFocusFilter(const XcbGrabFocusFilter &) = delete;
    XcbGrabFocusFilter &operator=(const XcbGrabFocusFilter &) = delete;

    /// True for an xcb focus-out that only says a grab began.
    static bool isGrabFocusOut(const void *xcbEvent);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
};

} // namespace QuorvelDarireri
