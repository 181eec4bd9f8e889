// The probes through which the top-entry suites reach the real Mini: the frame of an element named by its
// identifier, its press as an assistive client makes it, and the proof that one real pointer click lands on it.
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/Home/WorkbenchFluidHomeChecks.h"
#include "QuorvelDarireri/Checks/TopEntry/WorkbenchTopEntryChecks.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <unordered_set>
#include <vector>

namespace QuorvelDarireri {
namespace WorkbenchTopEntryProbesDetail {

constexpr std::size_t kSearchLimit = 8192;

/// Depth first from `root` (the object pushed last is visited first): each object is examined once; after a
/// widget's child widgets come its accessible children. True as soon as `examine` answers true; false when the
/// objects run out or 8192 have been visited.
bool searchElements(QObject *root, const std::function<bool(QObject *)> &examine)
{
    if (root == nullptr)
        return false;
    std::vector<QObject *> pending{root};
    std::unordered_set<QObject *> visited;
    while (!pending.empty()) {
        QObject *object = pending.back();
        pending.pop_back();
        if (visited.size() >= kSearchLimit)
            return false;
        if (!visited.insert(object).second)
            continue;
        if (examine(object))
            return true;
        if (auto *widget = qobject_cast<QWidget *>(object)) {
            for (QObject *child : widget->children())
                if (auto *view = qobject_cast<QWidget *>(child); view != nullptr && !view->isWindow())
                    pending.push_back(view);
        }
        if (QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(object)) {
            for (int index = 0; index < interface->childCount(); ++index)
                if (QAccessibleInterface *child = interface->child(index); child != nullptr && child->object())
                    pending.push_back(child->object());
        }
    }
    return false;
}

/// The element's frame on screen when it is shown and wider than 0.
std::optional<QRectF> usableFrame(QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget == nullptr || !widget->isVisible() || widget->width() <= 0)
        return std::nullopt;
    return QRectF(QPointF(widget->mapToGlobal(QPoint(0, 0))), QSizeF(widget->size()));
}

/// Whether an assistive client is offered a press on the element: a shown button, or a shown control whose
/// accessible actions include the press.
bool offersPress(QWidget *widget)
{
    if (!widget->isVisible())
        return false;
    if (qobject_cast<QAbstractButton *>(widget) != nullptr)
        return true;
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
    QAccessibleActionInterface *actions = interface != nullptr ? interface->actionInterface() : nullptr;
    return actions != nullptr && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

/// The class name without its namespace.
QString typeName(const QObject *object)
{
    const QString name = QString::fromLatin1(object->metaObject()->className());
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

/// A number as a rectangle's text writes it: its shortest form, keeping one fractional digit (812 is "812.0").
std::string rectangleNumber(double value)
{
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, written.ptr);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

/// Counts the left-button presses the window system delivers to one window inside a screen frame (its minimum
/// edges included, its maximum edges not), whichever widget then takes them; every event goes on unchanged.
class PointerDownCounter final : public QObject
{
public:
    PointerDownCounter(QWidget *window, QRectF frame) : m_window(window->windowHandle()), m_frame(frame)
    {
        if (m_window)
            m_window->installEventFilter(this);
    }
    ~PointerDownCounter() override
    {
        if (m_window)
            m_window->removeEventFilter(this);
    }
    bool installed() const { return m_window != nullptr; }
    int downs() const { return m_downs; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QPointF at = mouse->globalPosition();
            if (mouse->button() == Qt::LeftButton && at.x() >= m_frame.left() && at.x() < m_frame.right() &&
                at.y() >= m_frame.top() && at.y() < m_frame.bottom())
                ++m_downs;
        }
        return false;
    }

private:
    QPointer<QWindow> m_window;
    QRectF m_frame;
    int m_downs = 0;
};

} // namespace WorkbenchTopEntryProbesDetail

std::optional<QRectF> WorkbenchTopEntryChecks::findElementFrame(const QString &identifier, QObject *root)
{
    std::optional<QRectF> found;
    // A matching element without a usable frame is searched below like any other.
    WorkbenchTopEntryProbesDetail::searchElements(root, [&](QObject *object) {
        if (object->objectName() == identifier)
            found = WorkbenchTopEntryProbesDetail::usableFrame(object);
        return found.has_value();
    });
    return found;
}

bool WorkbenchTopEntryChecks::pressNativeControl(const QString &identifier, QObject *root)
{
    return WorkbenchTopEntryProbesDetail::searchElements(root, [&identifier](QObject *object) {
        auto *widget = qobject_cast<QWidget *>(object);
        if (widget == nullptr || widget->objectName() != identifier ||
            !WorkbenchTopEntryProbesDetail::offersPress(widget))
            return false;
        if (WorkbenchFluidHomeChecks::performAccessibilityPress(widget))
            return true;
        const std::optional<QString> role =
            WorkbenchFluidHomeChecks::accessibilityString(QStringLiteral("role"), widget);
        const QString roleText = role ? QStringLiteral("Optional(\"%1\")").arg(*role) : QStringLiteral("nil");
        std::printf("DETAIL top-entry native press declined id=%s role=%s type=%s\n", qPrintable(identifier),
                    qPrintable(roleText), qPrintable(WorkbenchTopEntryProbesDetail::typeName(widget)));
        std::fflush(stdout);
        return false;
    });
}

std::optional<bool> WorkbenchTopEntryChecks::pressMiniOpenContextDate(QWidget *miniContent)
{
    if (miniContent == nullptr)
        return std::nullopt;
    return pressNativeControl(QStringLiteral("mini-open-context-date"), miniContent);
}

std::optional<bool> WorkbenchTopEntryChecks::pressMiniOpenContextWeather(QWidget *miniContent)
{
    if (miniContent == nullptr)
        return std::nullopt;
    return pressNativeControl(QStringLiteral("mini-open-context-weather"), miniContent);
}

std::string WorkbenchTopEntryChecks::clickRequestLine(const std::string &label, const QString &identifier,
                                                      quint64 window, const QRectF &frame, double devicePixelRatio)
{
    const QPointF centre = frame.center();
    return "READY Mini " + label + ": click " + identifier.toStdString() +
           " once; ownWindow=" + std::to_string(window) + " screenFrame=(" +
           WorkbenchTopEntryProbesDetail::rectangleNumber(frame.x()) + ", " +
           WorkbenchTopEntryProbesDetail::rectangleNumber(frame.y()) + ", " +
           WorkbenchTopEntryProbesDetail::rectangleNumber(frame.width()) + ", " +
           WorkbenchTopEntryProbesDetail::rectangleNumber(frame.height()) +
           ") x11Click=" + std::to_string(std::lround(centre.x() * devicePixelRatio)) + "," +
           std::to_string(std::lround(centre.y() * devicePixelRatio));
}

void WorkbenchTopEntryChecks::writeLine(const std::string &line)
{
    std::fflush(stdout);
    const std::string whole = line + "\n";
    std::size_t written = 0;
    while (written < whole.size()) {
        const ssize_t step = ::write(1, whole.data() + written, whole.size() - written);
        if (step <= 0)
            break;
        written += std::size_t(step);
    }
}

bool WorkbenchTopEntryChecks::observeSingleClick(const QString &identifier, QObject *root, QWidget *window,
                                                 const std::string &label, Deadline deadline)
{
    return observeSingleClick(identifier, root, window, label, deadline,
                              QCoreApplication::arguments().contains(QStringLiteral("--window-events")));
}

bool WorkbenchTopEntryChecks::observeSingleClick(const QString &identifier, QObject *root, QWidget *window,
                                                 const std::string &label, Deadline deadline, bool windowEvents)
{
    if (window == nullptr || !window->isVisible() || window->testAttribute(Qt::WA_TransparentForMouseEvents) ||
        window->windowFlags().testFlag(Qt::WindowTransparentForInput))
        return false;
    const std::optional<QRectF> frame = findElementFrame(identifier, root);
    if (!frame)
        return false;
    WorkbenchTopEntryProbesDetail::PointerDownCounter counter(window, *frame);
    if (!counter.installed())
        return false;
    std::chrono::milliseconds limit(300000);
    if (windowEvents) {
        if (!postFixtureClick(window, frame->center().toPoint()))
            return false;
        limit = std::chrono::milliseconds(2000);
    } else {
        writeLine(clickRequestLine(label, identifier, quint64(window->winId()), *frame, window->devicePixelRatioF()));
    }
    const Deadline now = std::chrono::steady_clock::now();
    const Deadline end = std::min(now + limit, deadline);
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - now);
    CheckWait::until([&counter] { return counter.downs() > 0; }, std::max(left, std::chrono::milliseconds(0)));
    // A second, unwanted press would come close behind the first.
    if (counter.downs() > 0)
        CheckWait::settle(CheckWait::scaled(std::chrono::milliseconds(500)));
    writeLine("DETAIL Mini " + label + ": observed pointer downs=" + std::to_string(counter.downs()));
    return counter.downs() == 1;
}

} // namespace QuorvelDarireri
