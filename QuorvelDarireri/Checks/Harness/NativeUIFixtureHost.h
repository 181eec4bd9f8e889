#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <functional>
#include <stdexcept>

class QObject;

namespace QuorvelDarireri {

/// The program's activation policy for check runs. The desktop has none of its own; the program keeps it so that
/// the check host and fixture windows can follow it. Starts `regular`.
ActivationPolicy applicationActivationPolicy();
void setApplicationActivationPolicy(ActivationPolicy policy);

/// The top-level window suites host product widgets in. It can always become the active (key and main) window,
/// a frameless one included.
class NativeUIFixtureWindow : public QWidget
{
    Q_OBJECT

public:
    explicit NativeUIFixtureWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Window);

    static bool canBecomeKeyWindow() { return true; }
    static bool canBecomeMainWindow() { return true; }

    /// True when a widget reachable from `root` (its children, and the accessible children of Qt's accessibility
    /// interface) has the identifier as object name or accessible name and a non-empty finite frame. At most 8192
    /// distinct objects are visited; more answer false.
    static bool hasAccessibleElement(const QString &identifier, QObject *root);
};

/// Whether a top-level widget can become the active window (false when it refuses focus).
bool canBecomeKey(const QWidget *window);

/// The readiness predicate of a presented fixture: policy regular, application active, the window can become key,
/// is active, visible, opaque (alpha >= 0.99), exposed, is its own content and has a positive finite size.
bool isNativeUIFixtureReady(const QWidget *window);

/// The window's occlusion state: 2 (the visible bit) while it is exposed on screen and not minimized, else 0.
unsigned fixtureWindowOcclusionState(const QWidget *window);

/// Prints "DETAIL native UI fixture ready=... axOrLayoutReady=... policy=... ... host=..." for the window.
void printNativeUIFixtureDetail(const QWidget *window, bool ready, bool axOrLayoutReady);
/// The same line as text (tests).
QString nativeUIFixtureDetailLine(const QWidget *window, bool ready, bool axOrLayoutReady);

struct NativeUIFixturePresentation
{
    /// The process's arguments; they decide whether this is a native-UI check run (floating hosts, the probe).
    QStringList arguments;
    std::chrono::milliseconds timeout{3000};
    std::chrono::milliseconds explicitActivationDelay{250};
    std::chrono::milliseconds pollInterval{20};
    /// A cancellation flag the suite may raise (checked each pass).
    std::function<bool()> cancelled;
};

/// Fronts the window and waits (running the event loop) until it is usable on two consecutive passes 20 ms apart:
/// the window ready, the caller's `axOrLayoutReady` true and the accessibility probe (once, requiring a window)
/// true. Answers false on time-out (3 s) or cancellation; prints one DETAIL line either way.
bool presentNativeUIFixture(QWidget *window, const std::function<bool()> &axOrLayoutReady,
                            const NativeUIFixturePresentation &options = {});

/// Delivers a synthetic left click (press, then release, click count 1, no modifiers) at a screen point to the
/// window, which hands it to the widget under that point. The events are posted to the end of the event queue;
/// false (nothing posted) when the window has no native window to receive them.
bool postFixtureClick(QWidget *window, QPoint screenPoint);

/// A left click at a screen point through the window system, as a user clicks: on X11 the X server's own pointer
/// clicks there (XTest), so the window manager (which gives the keyboard to the window clicked before the press
/// reaches it) and Qt's handling of an open pop-up meet it as they meet a person's click; elsewhere the press and
/// release enter Qt where the window system hands input over, on the program's window below the point (`window`'s
/// when none is). Waits until the release has reached a window of the program; false when nothing could be sent
/// or the release never arrived within `timeout`.
bool systemFixtureClick(QWidget *window, QPoint screenPoint,
                        std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

/// A render that could not be made: code 1 (no widget, or no picture of it) or 2 (no PNG data).
class FixtureRenderError : public std::runtime_error
{
public:
    explicit FixtureRenderError(int code);
    int code() const { return m_code; }
    static constexpr const char *kDomain = "QuorvelFixtureRender";

private:
    int m_code;
};

/// During a native-UI check run with QUORVEL_USAGE_OUTPUT set, writes a PNG of the widget as `fileName` in that
/// folder (created with its parents, the file replaced atomically). Otherwise does nothing. Throws
/// `FixtureRenderError`, or `std::system_error` when the folder or file cannot be written.
void writeFixtureRender(QWidget *view, const QString &fileName, const QStringList &arguments);

} // namespace QuorvelDarireri
