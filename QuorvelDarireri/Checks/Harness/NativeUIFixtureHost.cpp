/*
 * Shows a fixture window, waits until it is usable, clicks it and saves pictures of it.
 * presentNativeUIFixture polls the window state, the accessibility probe and the caller's closure
 * until they hold in two consecutive rounds or time runs out, then prints the outcome. Clicks go
 * either into the window's event queue or through the window system's input path, where a counted
 * release is the receipt. The activation policy is a process-wide variable that the readiness test
 * reads.
 */
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"

#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureAccessibility.h"
#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/Checks/Harness/WorkbenchSystemPointer.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QLayout>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QWindow>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>
#include <typeinfo>
#include <unordered_set>
#include <vector>

// QtGui's entry for mouse input as the window system hands it over: the press passes Qt's handling of open
// pop-ups as a real one does.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace QuorvelDarireri {

namespace {

// Kept by the program alone: setting it calls nothing in the window system.
ActivationPolicy g_activationPolicy = ActivationPolicy::regular;

constexpr std::size_t kMaximumVisitedObjects = 8192;

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// A number with at least one fraction digit (1.0, 0.5, 480.0), the shortest text that reads back the same.
QString fractionNumber(double value)
{
    // Whole numbers take the fixed form because to_chars would drop the fraction: 480 becomes
    // "480.0" here, while 0.5 goes on to to_chars and comes out as "0.5".
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(value, 'f', 1);
    char buffer[64];
    // Without a format argument to_chars writes the shortest text that reads back the same. It
    // adds no terminating zero, so the length comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

int policyNumber(ActivationPolicy policy)
{
    switch (policy) {
    case ActivationPolicy::regular:
        return 0;
    case ActivationPolicy::accessory:
        return 1;
    case ActivationPolicy::prohibited:
        return 2;
    }
    return 0;
}

bool applicationIsActive()
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

bool isExposed(const QWidget *window)
{
    // A widget has no window handle until its native window is created; until then it counts as
    // not exposed.
    return window->windowHandle() != nullptr && window->windowHandle()->isExposed();
}

// Runs the event loop for the given time so that the window gets shown, activated and painted meanwhile.
void spinEventLoop(std::chrono::milliseconds duration)
{
    // This loop is nested in the caller, so timers and event handlers of the program can run
    // before the function returns.
    QEventLoop loop;
    QTimer::singleShot(duration, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Widgets match by object name, which carries the accessibility identifier (the accessible name is what a user hears).
bool hasIdentifier(const QWidget *widget, const QString &identifier)
{
    return widget->objectName() == identifier;
}

bool hasUsableFrame(QWidget *widget)
{
    if (!widget->isVisible())
        return false;
    QRect frame;
    if (QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget))
        frame = interface->rect();
    else
        frame = QRect(widget->mapToGlobal(QPoint()), widget->size());
    return frame.width() > 0 && frame.height() > 0;
}

} // namespace

ActivationPolicy applicationActivationPolicy()
{
    return g_activationPolicy;
}

void setApplicationActivationPolicy(ActivationPolicy policy)
{
    g_activationPolicy = policy;
}

// Qt::Window is added to the given flags so that a fixture with a parent is still a window of its
// own.
NativeUIFixtureWindow::NativeUIFixtureWindow(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::Window)
{
    // A frameless fixture must still take focus and activation like a titled one.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus, false);
}

// Walks depth first from root over child widgets and accessible children, with an explicit stack.
// A widget that has the name but is hidden or has an empty frame does not end the search, so a
// second, visible one with the same identifier is still found.
bool NativeUIFixtureWindow::hasAccessibleElement(const QString &identifier, QObject *root)
{
    if (root == nullptr)
        return false;
    std::vector<QObject *> stack{root};
    std::unordered_set<QObject *> seen;
    while (!stack.empty()) {
        QObject *object = stack.back();
        stack.pop_back();
        // Once 8192 distinct objects have been visited, the next one taken ends the search as not
        // found, even if a match is still waiting on the stack.
        if (seen.size() >= kMaximumVisitedObjects)
            return false;
        // An object can be pushed both as a child widget and as an accessible child; the set keeps
        // it from being expanded twice and ends cycles.
        if (!seen.insert(object).second)
            continue;
        auto *widget = qobject_cast<QWidget *>(object);
        if (widget != nullptr && hasIdentifier(widget, identifier) && hasUsableFrame(widget))
            return true;
        if (widget != nullptr) {
            for (QObject *child : widget->children()) {
                // Other children are reached only if an accessible interface lists them.
                if (child->isWidgetType())
                    stack.push_back(child);
            }
        }
        // The type test below is exact on purpose of meaning: an interface class derived from
        // QAccessibleWidget may list items of its own and is still asked for its children.
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(object);
        // A plain widget's accessible children are its child widgets, already on the stack; asking for them one by
        // one would build the list of all its children again for every child.
        if (interface != nullptr && widget != nullptr && typeid(*interface) == typeid(QAccessibleWidget))
            interface = nullptr;
        if (interface != nullptr) {
            const int count = interface->childCount();
            for (int index = 0; index < count; ++index) {
                QAccessibleInterface *child = interface->child(index);
                // Accessible items without a QObject behind them cannot go on the stack, so an
                // identifier held only by such an item is not found.
                if (child != nullptr && child->isValid() && child->object() != nullptr)
                    stack.push_back(child->object());
            }
        }
    }
    return false;
}

// Answers 2 for a window that is exposed and not minimized, else 0; isNativeUIFixtureReady tests
// that same bit, so the two must change together.
unsigned fixtureWindowOcclusionState(const QWidget *window)
{
    return window != nullptr && isExposed(window) && !window->isMinimized() ? 2U : 0U;
}

bool canBecomeKey(const QWidget *window)
{
    if (window == nullptr || !window->isWindow())
        return false;
    // Fixture windows answer by their class's own rule; for other windows the flag and the
    // attribute decide.
    if (qobject_cast<const NativeUIFixtureWindow *>(window) != nullptr)
        return NativeUIFixtureWindow::canBecomeKeyWindow();
    return !window->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) &&
           !window->testAttribute(Qt::WA_ShowWithoutActivating);
}

bool isNativeUIFixtureReady(const QWidget *window)
{
    if (window == nullptr)
        return false;
    // All of these must hold at the same moment. The opacity limit of 0.99 accepts a value that
    // reads back slightly below 1.
    return applicationActivationPolicy() == ActivationPolicy::regular && applicationIsActive() &&
           canBecomeKey(window) && window->isActiveWindow() && window->isVisible() && window->windowOpacity() >= 0.99 &&
           (fixtureWindowOcclusionState(window) & 2U) != 0 && window->window() == window && window->width() > 0 &&
           window->height() > 0;
}

// Builds one line of name=value fields separated by spaces. A null window is allowed: its state
// fields read false, the frame is {{0, 0}, {0, 0}} and the host is nil.
QString nativeUIFixtureDetailLine(const QWidget *window, bool ready, bool axOrLayoutReady)
{
    QStringList fields;
    fields << QStringLiteral("DETAIL native UI fixture ready=") + boolText(ready);
    fields << QStringLiteral("axOrLayoutReady=") + boolText(axOrLayoutReady);
    fields << QStringLiteral("policy=") + QString::number(policyNumber(applicationActivationPolicy()));
    const bool running = QCoreApplication::instance() != nullptr;
    fields << QStringLiteral("running=") + boolText(running);
    fields << QStringLiteral("finishedLaunching=") + boolText(running && !QCoreApplication::startingUp());
    fields << QStringLiteral("active=") + boolText(applicationIsActive());
    fields << QStringLiteral("runningAppActive=") + boolText(applicationIsActive());
    // The desktop cannot hide a whole application; it is hidden only while it shows no window at all.
    fields << QStringLiteral("hidden=") + boolText(false);
    const bool present = window != nullptr;
    fields << QStringLiteral("visible=") + boolText(present && window->isVisible());
    fields << QStringLiteral("key=") + boolText(present && window->isActiveWindow());
    fields << QStringLiteral("canKey=") + boolText(present && canBecomeKey(window));
    fields << QStringLiteral("canMain=") + boolText(present && canBecomeKey(window));
    fields << QStringLiteral("occlusion=") + QString::number(present ? fixtureWindowOcclusionState(window) : 0U);
    fields << QStringLiteral("alpha=") + fractionNumber(present ? window->windowOpacity() : 0.0);
    // The frame includes the window's decorations and is in screen coordinates, whereas the host
    // rectangle below is the widget's own: a widget of 480 by 300 reads (0.0, 0.0, 480.0, 300.0).
    const QRect frame = present ? window->frameGeometry() : QRect();
    fields << QStringLiteral("frame={{%1, %2}, {%3, %4}}")
                  .arg(QString::number(frame.x()), QString::number(frame.y()), QString::number(frame.width()),
                       QString::number(frame.height()));
    if (present) {
        const QRect bounds = window->rect();
        fields << QStringLiteral("host=Optional((%1, %2, %3, %4))")
                      .arg(fractionNumber(bounds.x()), fractionNumber(bounds.y()), fractionNumber(bounds.width()),
                           fractionNumber(bounds.height()));
    } else {
        fields << QStringLiteral("host=nil");
    }
    return fields.join(QLatin1Char(' '));
}

void printNativeUIFixtureDetail(const QWidget *window, bool ready, bool axOrLayoutReady)
{
    const QString line = nativeUIFixtureDetailLine(window, ready, axOrLayoutReady);
    // printCheckDetail writes the "DETAIL " prefix itself, so the one in the line is cut off
    // first.
    printCheckDetail(line.mid(int(qstrlen("DETAIL "))));
}

// Each round requests or renews activation, settles layout and painting, tests readiness and then
// runs the event loop for one poll interval. Success needs two good rounds in a row, so a timeout
// of zero ends in false after the first. Except for a null window, every way out prints the detail
// line.
bool presentNativeUIFixture(QWidget *window, const std::function<bool()> &axOrLayoutReady,
                            const NativeUIFixturePresentation &options)
{
    using Clock = std::chrono::steady_clock;
    // An empty function means the wait cannot be cancelled.
    const auto isCancelled = [&options] { return options.cancelled && options.cancelled(); };
    if (window == nullptr)
        return false;

    // Changing the flag of a window that is already shown hides it, so this has to come before the
    // show() in the loop.
    if (isNativeUICheckRun(options.arguments) && qgetenv("QUORVEL_QA_FLOATING_HOSTS") == "1" &&
        !window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        // Floating fixture hosts stay above ordinary windows, like a modal panel.
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    // The loop shows the window only under the regular policy, and readiness requires it too.
    if (applicationActivationPolicy() != ActivationPolicy::regular)
        setApplicationActivationPolicy(ActivationPolicy::regular);

    const Clock::time_point deadline = Clock::now() + options.timeout;
    std::optional<Clock::time_point> requestTime;
    bool requestMade = false;
    bool explicitActivationMade = false;
    bool seenActive = false;
    bool probeDone = false;
    bool probeResult = false;
    bool stable = false;

    // Asked before the loop, so a call that is already cancelled never shows the window.
    if (isCancelled()) {
        printNativeUIFixtureDetail(window, false, false);
        return false;
    }
    for (;;) {
        if (!requestMade && applicationActivationPolicy() == ActivationPolicy::regular) {
            window->show();
            window->raise();
            window->activateWindow();
            requestTime = Clock::now();
            requestMade = true;
        }
        // Made at most once, and only if the application is still inactive when
        // explicitActivationDelay has passed since the first request.
        if (!explicitActivationMade && !applicationIsActive() && requestTime &&
            Clock::now() >= *requestTime + options.explicitActivationDelay) {
            printCheckDetail(QStringLiteral("native UI fixture requests one explicit public AppKit activation after "
                                            "the cooperative request remained inactive"));
            // The handle asks the window system for activation; setActiveWindow then changes Qt's
            // own record of the active window.
            if (QWindow *handle = window->windowHandle())
                handle->requestActivate();
            QApplication::setActiveWindow(window);
            explicitActivationMade = true;
        }
        // The application may have become active through another of its windows; the fixture is
        // then brought forward once.
        if (applicationIsActive() && !seenActive) {
            if (!window->isActiveWindow()) {
                window->raise();
                window->activateWindow();
            }
            seenActive = true;
        }
        // Layout and painting are finished here, synchronously, so the closure below sees this
        // round's geometry and not what the last event loop turn left behind.
        if (QLayout *layout = window->layout())
            layout->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (window->isVisible())
            window->repaint();

        // The probe waits for a ready window because it must find one of the process's own. It
        // runs once per call and its answer stays: after a false, which is also what arguments
        // without a native-UI check switch give, the loop can only end by timeout or cancellation.
        if (!probeDone && isNativeUIFixtureReady(window)) {
            probeResult = NativeUIFixtureAccessibility::probeBridge(options.arguments, true);
            probeDone = true;
        }
        const bool closureAnswer = axOrLayoutReady ? axOrLayoutReady() : true;
        // Asked again after the probe and the closure, as either may have taken time or changed
        // the window.
        const bool ready = isNativeUIFixtureReady(window);
        bool nextStable = false;
        if (closureAnswer && ready && probeResult) {
            // stable tells whether the previous round was good. One bad round clears it, so good,
            // bad, good is not yet a success, while good, good is.
            if (stable) {
                printNativeUIFixtureDetail(window, true, true);
                return true;
            }
            nextStable = true;
        }
        spinEventLoop(options.pollInterval);
        stable = nextStable;
        if (Clock::now() >= deadline || isCancelled()) {
            // The second flag is the closure's answer from before the wait, which shows whether
            // the closure or the window state held things up.
            printNativeUIFixtureDetail(window, false, closureAnswer);
            return false;
        }
    }
}

// True means that the press and release are queued, not delivered: the caller has to run the event
// loop before looking for an effect.
bool postFixtureClick(QWidget *window, QPoint screenPoint)
{
    if (window == nullptr)
        return false;
    // A child widget is accepted too; the events go to its top-level window, in that window's
    // coordinates.
    QWidget *topLevel = window->window();
    QWindow *handle = topLevel->windowHandle();
    if (handle == nullptr)
        return false;
    const QPointF local = topLevel->mapFromGlobal(QPointF(screenPoint));
    const QPointF global(screenPoint);
    // postEvent takes ownership of both events, hence new without delete. The buttons argument is
    // the state after the event: left held on the press, none on the release.
    auto *down =
        new QMouseEvent(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    auto *up =
        new QMouseEvent(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    const auto uptime = quint64(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
    down->setTimestamp(uptime);
    up->setTimestamp(uptime);
    // The window delivers each to the widget under the point, exactly as for events from the display.
    QCoreApplication::postEvent(handle, down);
    QCoreApplication::postEvent(handle, up);
    return true;
}

namespace {

/// Counts the releases the window system hands to the program's windows while it lives.
class FixtureReleaseWatch final : public QObject
{
public:
    // A filter on the application object sees the events of all objects in its thread, so no
    // single window has to be watched.
    FixtureReleaseWatch() { qApp->installEventFilter(this); }
    ~FixtureReleaseWatch() override { qApp->removeEventFilter(this); }
    int releases = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt passes a release on from the QWindow to a widget. Counting window objects alone keeps
        // one click from counting twice.
        if (event->type() == QEvent::MouseButtonRelease && watched->isWindowType())
            ++releases;
        // The event is only counted and then goes on to its receiver.
        return false;
    }
};

} // namespace

// Tries the system pointer on xcb and, where that is not used or reports failure, hands the press
// and release to Qt as window system input. The release that counts may reach any window of the
// program, not just this one.
bool systemFixtureClick(QWidget *window, QPoint screenPoint, std::chrono::milliseconds timeout)
{
    if (window == nullptr || window->window()->windowHandle() == nullptr)
        return false;
    // Installed before anything is sent, so a release delivered during the sending is counted too.
    FixtureReleaseWatch watch;
    bool sent = false;
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // The point is in logical pixels and the pointer is given scaled ones: at a ratio of 1.5,
        // (100, 31) becomes (150, 47), since lround takes 46.5 up.
        const qreal ratio = window->devicePixelRatioF();
        sent = WorkbenchSystemPointer::click(int(std::lround(screenPoint.x() * ratio)),
                                             int(std::lround(screenPoint.y() * ratio)));
    }
    if (!sent) {
        // Another window of the program, such as an open pop-up, may lie over the fixture and then
        // gets the click as it would from a real pointer. The fixture's own window is used when
        // none is found at the point.
        QWindow *target = QGuiApplication::topLevelAt(screenPoint);
        if (target == nullptr)
            target = window->window()->windowHandle();
        const QPointF global(screenPoint);
        const QPointF local = target->mapFromGlobal(global);
        const int timestamp = int(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
        // Handling the press can delete the target, for instance a pop-up that closes; the release
        // is then not sent.
        const QPointer<QWindow> receiver(target);
        qt_handleMouseEvent(target, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                            Qt::NoModifier, timestamp);
        if (receiver)
            qt_handleMouseEvent(receiver, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                                Qt::NoModifier, timestamp);
    }
    return CheckWait::until([&watch] { return watch.releases > 0; }, timeout);
}

FixtureRenderError::FixtureRenderError(int code)
    : std::runtime_error(std::string(kDomain) + " error " + std::to_string(code)), m_code(code)
{
}

// Does nothing outside a native-UI check run or without the output variable. Otherwise it throws
// on failure: code 1 when there is no view or picture, code 2 when encoding gives no data, and a
// system_error for the folder or the file.
void writeFixtureRender(QWidget *view, const QString &fileName, const QStringList &arguments)
{
    if (!isNativeUICheckRun(arguments) || !qEnvironmentVariableIsSet("QUORVEL_USAGE_OUTPUT"))
        return;
    if (view == nullptr)
        throw FixtureRenderError(1);
    const QPixmap picture = view->grab();
    if (picture.isNull())
        throw FixtureRenderError(1);
    const QByteArray data = encodeReviewPicture(picture.toImage());
    if (data.isEmpty())
        throw FixtureRenderError(2);

    const std::filesystem::path folder = qEnvironmentVariable("QUORVEL_USAGE_OUTPUT").toStdString();
    std::filesystem::create_directories(folder); // throws filesystem_error, a std::system_error
    const QString path = QString::fromStdString((folder / fileName.toStdString()).string());
    // QSaveFile puts the data in a temporary file until commit(), so a failed write leaves an
    // earlier picture of that name as it was.
    QSaveFile file(path);
    // The order matters: commit() is reached only after the open succeeded and all bytes were
    // accepted.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw std::system_error(std::make_error_code(std::errc::io_error),
                                "cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

} // namespace QuorvelDarireri
