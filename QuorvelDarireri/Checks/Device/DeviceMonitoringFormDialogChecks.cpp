/*
 * Mounts the production budget dialog in a real window, finds its switch, clicks it with mouse
 * events and checks that the draft changes while the saved rule does not. The walk that collects
 * switches serves both the readiness test and the later checks, so they agree on what counts as
 * mounted. If the window does not get ready, or the switch is not where it should be, the widget
 * and accessibility trees are printed to show what was there. The draft is reloaded from the model
 * at the start and at the end, so the shared fixture is left without unsaved edits.
 */
#include "QuorvelDarireri/Checks/Device/DeviceMonitoringFormFixture.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/NetworkPage/DeviceBudgetDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QEventLoop>
#include <QMetaEnum>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

namespace DeviceMonitoringFormGroups {

// Within the group's namespace: the program's checks are compiled in batches, where file-local names meet.
namespace {

// Bounds the lines printed for each of the two trees, while the visit limit below bounds the
// accessibility walk itself. The walk goes on after its lines are used up, so the reported visit
// count can exceed 80.
constexpr int kTreeLineLimit = 80;
constexpr std::size_t kAccessibilityVisitLimit = 4096;
// Thirty steps of 20 ms give a click at most about 600 ms to reach the draft.
constexpr int kClickWaitSteps = 30;
constexpr auto kClickWaitStep = std::chrono::milliseconds(20);

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The shortest text that reads back as the same number: "260", "12.5".
QString numberText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating zero, so the length comes from the end pointer it returns.
    // The shortest form of a double fits well within 64 characters.
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

QString className(const QObject *object)
{
    // A class without its own Q_OBJECT macro reports its nearest base that has one, so the
    // dialog's background shows up in the trees as QWidget.
    const QString qualified = QString::fromLatin1(object->metaObject()->className());
    const qsizetype separator = qualified.lastIndexOf(QStringLiteral("::"));
    // The text after the last "::" is kept. In "QuorvelDarireri::WBSettingSwitch" the separator is
    // at 15, so the name starts at 17 and reads "WBSettingSwitch".
    return separator < 0 ? qualified : qualified.mid(separator + 2);
}

// Geometry is relative to a widget's parent. Mapping to the screen lets the switch and the host be
// compared directly, and gives the point to click.
QRectF screenRect(const QWidget *view)
{
    return QRectF(QPointF(view->mapToGlobal(QPoint(0, 0))), QSizeF(view->size()));
}

// Event times come from the steady clock, which never runs backwards, so the release is not
// stamped earlier than the press.
std::uint64_t systemUptimeMilliseconds()
{
    return std::uint64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Waits inside a nested event loop, so posted events, timers and repaints are handled meanwhile. A
// plain thread sleep would leave the queued mouse release undelivered.
void sleepRunningEvents(std::chrono::milliseconds duration)
{
    QEventLoop loop;
    QTimer::singleShot(duration, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// The role, the identifier, the name and the frame of an object as assistive technology is handed them. Objects
// without an accessibility interface answer none of them but the identifier, which every object carries.
QAccessibleInterface *interfaceOf(QObject *object)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(object);
    // A missing and an invalid interface both come back as null, so callers need a single test.
    return interface != nullptr && interface->isValid() ? interface : nullptr;
}

/// The dialog's background in the fixture: the panel material behind it (a layer that lets clicks through to the
/// dialog), its 14-point rounded shape clipping what lies on it, as the modal host draws it under a sheet.
class BudgetDialogRoot final : public QWidget
{
public:
    BudgetDialogRoot()
        : m_surface(new WorkbenchMaterialSurfaceWidget(
              WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::panel, 14, false, std::nullopt), this))
    {
        // Keeps the material at the bottom of the stacking order. It would otherwise paint over
        // any sibling created before it.
        m_surface->lower();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The surface is not in the layout, so it has to follow the widget's size by hand. The
        // mask is rebuilt for the same reason, since an old one would keep clipping to the former
        // size.
        m_surface->setGeometry(rect());
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 14, 14);
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }

private:
    WorkbenchMaterialSurfaceWidget *m_surface;
};

/// The click a person makes on the switch: the press handed to the window at once, the release queued behind
/// whatever the window still has to do, both at the switch's centre on screen. Nothing is sent when the window has
/// no native window to take them.
void clickAtScreenPoint(QWidget *window, QPointF screenPoint)
{
    QWindow *handle = window->windowHandle();
    if (handle == nullptr)
        return;
    const QPointF local = window->mapFromGlobal(screenPoint);
    QMouseEvent down(QEvent::MouseButtonPress, local, local, screenPoint, Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    down.setTimestamp(systemUptimeMilliseconds());
    // The release is on the heap because postEvent takes ownership and deletes it after delivery.
    // The press can live on the stack because sendEvent returns only once it has been handled.
    // Posting comes first, so the release is already queued if handling the press starts an event
    // loop of its own.
    auto *up = new QMouseEvent(QEvent::MouseButtonRelease, local, local, screenPoint, Qt::LeftButton, Qt::NoButton,
                               Qt::NoModifier);
    up->setTimestamp(systemUptimeMilliseconds());
    QCoreApplication::postEvent(handle, up);
    QApplication::sendEvent(handle, &down);
}

} // namespace

// Walks the widget tree depth first with an explicit stack and returns the switches in child
// order. Hidden switches are found as well, so callers that need a visible one must test for it. A
// null root gives an empty list.
QList<WBSettingSwitch *> nativeSwitches(QWidget *root)
{
    QList<WBSettingSwitch *> found;
    if (root == nullptr)
        return found;
    std::vector<QWidget *> stack{root};
    while (!stack.empty()) {
        QWidget *view = stack.back();
        stack.pop_back();
        if (auto *control = qobject_cast<WBSettingSwitch *>(view))
            found.append(control);
        // Direct children are enough, since each child is expanded on its own turn; a recursive
        // search would list deeper switches more than once. They are pushed in reverse so that the
        // first child is popped first.
        const QList<QWidget *> children = view->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            stack.push_back(*child);
    }
    return found;
}

// Origin first, then size: a window at 260, 160 measuring 470 by 670 reads "{{260, 160}, {470,
// 670}}".
QString rectText(const QRectF &rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(numberText(rect.x()), numberText(rect.y()), numberText(rect.width()), numberText(rect.height()));
}

// Two fallback texts are kept apart: "nil" means the object has the attribute but it is empty, and
// "n/a" means there is no object, no accessibility interface or no such key. The identifier is
// answered before the interface is looked up, as it does not need one.
QString accessibilityValueText(QObject *object, const QString &key)
{
    if (object == nullptr)
        return QStringLiteral("n/a");
    if (key == QStringLiteral("accessibilityIdentifier")) {
        const QString identifier = object->objectName();
        return identifier.isEmpty() ? QStringLiteral("nil") : identifier;
    }
    QAccessibleInterface *interface = interfaceOf(object);
    if (interface == nullptr)
        return QStringLiteral("n/a");
    if (key == QStringLiteral("accessibilityRole")) {
        const char *role = QMetaEnum::fromType<QAccessible::Role>().valueToKey(interface->role());
        // A role without a named enumerator has no key text, so its number is printed instead.
        return role != nullptr ? QString::fromLatin1(role) : QString::number(int(interface->role()));
    }
    if (key == QStringLiteral("accessibilityLabel")) {
        const QString label = interface->text(QAccessible::Name);
        return label.isEmpty() ? QStringLiteral("nil") : label;
    }
    if (key == QStringLiteral("accessibilityFrame"))
        return rectText(QRectF(interface->rect()));
    return QStringLiteral("n/a");
}

void dumpBudgetHost(QWidget *host, QWidget *window)
{
    // The accessibility walk first: the host line reports how many objects it visited.
    QStringList axLines;
    // An object can be reached both as an accessible child and as a widget child. The set makes
    // sure it is printed and expanded once, which also ends the walk if the links form a cycle.
    std::unordered_set<QObject *> visited;
    {
        std::vector<std::pair<QObject *, int>> stack{{host, 0}};
        while (!stack.empty() && visited.size() < kAccessibilityVisitLimit) {
            const auto [object, depth] = stack.back();
            stack.pop_back();
            if (object == nullptr || !visited.insert(object).second)
                continue;
            if (axLines.size() < kTreeLineLimit)
                axLines << QStringLiteral("%1:%2 role=%3 id=%4 label=%5 frame=%6")
                               .arg(QString::number(depth), className(object),
                                    accessibilityValueText(object, QStringLiteral("accessibilityRole")),
                                    accessibilityValueText(object, QStringLiteral("accessibilityIdentifier")),
                                    accessibilityValueText(object, QStringLiteral("accessibilityLabel")),
                                    accessibilityValueText(object, QStringLiteral("accessibilityFrame")));
            std::vector<QObject *> children;
            // Children are gathered from both sources, because accessibility may expose objects
            // that are not widgets, and widgets may exist that accessibility leaves out.
            if (QAccessibleInterface *interface = interfaceOf(object)) {
                for (int index = 0; index < interface->childCount(); ++index) {
                    QAccessibleInterface *child = interface->child(index);
                    if (child != nullptr && child->isValid() && child->object() != nullptr)
                        children.push_back(child->object());
                }
            }
            if (auto *view = qobject_cast<QWidget *>(object)) {
                for (QWidget *child : view->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                    children.push_back(child);
            }
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                stack.emplace_back(*child, depth + 1);
        }
    }

    QStringList viewLines;
    {
        // This walk follows widget parentage alone. A widget has a single parent, so no visited
        // set is needed, and the line limit is enough to stop it.
        std::vector<std::pair<QWidget *, int>> stack{{host, 0}};
        while (!stack.empty() && viewLines.size() < kTreeLineLimit) {
            const auto [view, depth] = stack.back();
            stack.pop_back();
            if (view == nullptr)
                continue;
            QAccessibleInterface *interface = interfaceOf(view);
            // Plain containers are not elements of their own to assistive technology; controls and texts are.
            const bool element = interface != nullptr && interface->role() != QAccessible::Client &&
                                 interface->role() != QAccessible::Pane && interface->role() != QAccessible::Grouping &&
                                 interface->role() != QAccessible::Window && interface->role() != QAccessible::NoRole;
            viewLines << QStringLiteral("%1:%2 isNSSwitch=%3 frame=%4 hidden=%5 axElement=%6 id=%7 axChildren=%8")
                             .arg(QString::number(depth), className(view),
                                  boolText(qobject_cast<WBSettingSwitch *>(view) != nullptr),
                                  rectText(QRectF(view->geometry())), boolText(view->isHidden()), boolText(element),
                                  view->objectName(),
                                  QString::number(interface != nullptr ? interface->childCount() : -1));
            // The child count on the line above is -1 when a widget has no interface, which keeps
            // that case distinct from an interface without children.
            const QList<QWidget *> children = view->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                stack.emplace_back(*child, depth + 1);
        }
    }

    printCheckDetail(
        QStringLiteral("budget host policy=%1 active=%2 visible=%3 key=%4 canKey=%5 occlusion=%6 window=%7 host=%8 "
                       "axVisited=%9")
            .arg(QString::number(int(applicationActivationPolicy())),
                 boolText(QGuiApplication::applicationState() == Qt::ApplicationActive),
                 boolText(window != nullptr && window->isVisible()),
                 boolText(window != nullptr && window->isActiveWindow()), boolText(canBecomeKey(window)),
                 QString::number(fixtureWindowOcclusionState(window)),
                 rectText(window != nullptr ? QRectF(window->frameGeometry()) : QRectF()),
                 rectText(host != nullptr ? QRectF(host->geometry()) : QRectF()), QString::number(visited.size())));
    printCheckDetail(QStringLiteral("budget native tree ") + viewLines.join(QStringLiteral(" | ")));
    printCheckDetail(QStringLiteral("budget AX tree ") + axLines.join(QStringLiteral(" | ")));
}

// Returns true only when the picture has been written completely. With the variable unset it
// returns false, so callers that record the result test the variable first.
bool writeHoverVisual(QWidget *view, const QString &name)
{
    if (!qEnvironmentVariableIsSet("QUORVEL_HOVER_VISUAL_DIR") || view == nullptr)
        return false;
    const QPixmap picture = view->grab();
    if (picture.isNull())
        return false;
    const QByteArray png = encodeReviewPicture(picture.toImage());
    // A picture this small holds no drawn dialog.
    if (png.size() <= 1000)
        return false;
    const std::filesystem::path folder = qEnvironmentVariable("QUORVEL_HOVER_VISUAL_DIR").toStdString();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // A folder that already exists is not an error, so repeated runs can write to the same place.
    if (error) {
        printCheckDetail(QStringLiteral("network native screenshot failed: ") +
                         QString::fromStdString(error.message()));
        return false;
    }
    QSaveFile file(QString::fromStdString((folder / (name.toStdString() + ".png")).string()));
    // QSaveFile writes to a temporary file and puts it in place on commit. A failed or short write
    // therefore leaves an earlier picture of that name untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit()) {
        printCheckDetail(QStringLiteral("network native screenshot failed: ") + file.errorString());
        return false;
    }
    return true;
}

// Needs a model with a saved budget to compare against, and leaves that budget and the draft as
// saved. The optional plant gets the mounted dialog and its window before they are presented, so a
// caller can alter them ahead of the checks.
CheckCounts runProductionDialogChecks(DeviceMonitoringFormFixture &fixture, const QStringList &arguments,
                                      const DialogPlant &plant)
{
    CheckCounts counts;
    FormCheckRecorder record{counts};
    auto &drafts = fixture.drafts;
    auto &model = fixture.model();
    drafts.loadBudget(model);
    // A copy, not a reference, so the comparison after the click is with the rule as it was before
    // the dialog existed.
    const ZazovoruVoda::DeviceTrafficBudget active = model.budget();

    auto window = std::make_unique<NativeUIFixtureWindow>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    // The unique_ptr owns the window. If closing also deleted it, the reset at the end would
    // delete it a second time.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setGeometry(260, 160, 470, 670);
    auto *windowLayout = new QVBoxLayout(window.get());
    windowLayout->setContentsMargins(0, 0, 0, 0);
    auto *host = new QWidget;
    // Adding a widget to the layout makes the window its parent, and the same holds down to the
    // dialog. The raw pointers stay valid until the window is destroyed.
    windowLayout->addWidget(host);
    auto *hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    // The panel is the dialog's own background, as tall as the dialog, which the host centres in the window.
    auto *root = new BudgetDialogRoot;
    // Vertical centring lets the root keep its preferred height; without it the layout would
    // stretch the panel over the full height of the window.
    hostLayout->addWidget(root, 0, Qt::AlignVCenter);
    auto *rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    auto *dialog = new DeviceBudgetDialog(model, drafts, [] {});
    rootLayout->addWidget(dialog);
    WorkbenchEnvironmentValues look;
    look.theme = ZazovoruVoda::DarireriTheme::qingbiMist;
    look.backgroundMotion = false;
    look.appearance = ZazovoruVoda::DarireriAppearance::dark;
    look.systemLight = false;
    look.opacity = 0.7;
    WorkbenchEnvironment::apply(root, look);
    if (plant)
        plant(*dialog, *window);

    QWidget *const fixtureWindow = window.get();
    // Being mounted is not enough: there must be a single switch, it must belong to this window,
    // and it must be visible with a size above zero. A click on a switch that is not laid out yet
    // would have no usable centre.
    const auto hostReady = [host, fixtureWindow] {
        const QList<WBSettingSwitch *> switches = nativeSwitches(host);
        if (switches.size() != 1)
            return false;
        const WBSettingSwitch *control = switches.front();
        return control->window() == fixtureWindow && control->isVisible() && control->width() > 0 &&
               control->height() > 0;
    };
    NativeUIFixturePresentation presentation;
    presentation.arguments = arguments;
    const bool ready = presentNativeUIFixture(fixtureWindow, hostReady, presentation);
    record(ready, QStringLiteral("the budget dialog has an active key-capable visible host with its real native "
                                 "switch before interaction checks"));
    // A window that is not ready does not end the run. The trees are printed and the following
    // checks still give their own results.
    if (!ready)
        dumpBudgetHost(host, fixtureWindow);

    // Collected again after presentation, because events have run since the readiness test and the
    // list must describe the dialog as it is now.
    const QList<WBSettingSwitch *> switches = nativeSwitches(host);
    record(switches.size() == 1,
           QStringLiteral("the actual production budget dialog mounts exactly one typed native NSSwitch"));
    // This check is recorded only when a picture folder is set, so the total number of checks is
    // one higher in such a run.
    if (qEnvironmentVariableIsSet("QUORVEL_HOVER_VISUAL_DIR"))
        record(writeHoverVisual(host, QStringLiteral("network-budget-date-selectors")),
               QStringLiteral("the production budget dialog exports its actual year/month/day dropdown layout"));

    if (switches.size() == 1 && switches.front()->window() == fixtureWindow) {
        // Events run between here and the last check, and the dialog could replace its switch
        // meanwhile. The QPointer turns null in that case and does not dangle.
        const QPointer<WBSettingSwitch> control = switches.front();
        const QRectF switchRect = screenRect(control);
        const QRectF rootRect = screenRect(host);
        printCheckDetail(QStringLiteral("native budget control type=%1 controlSize=%2 state=%3 root=%4 switch=%5")
                             .arg(className(control), QString::number(int(control->controlSize())),
                                  QString::number(control->isOn() ? 1 : 0), rectText(rootRect), rectText(switchRect)));
        record(control->controlSize() == WBControlSize::mini && switchRect.width() >= 24 && switchRect.width() <= 38 &&
                   switchRect.height() >= 14 && switchRect.height() <= 24,
               QStringLiteral("the real budget enable switch uses compact native dimensions without a stretched "
                              "Toggle label"));
        // Measured against the host, which spans the window's width. With its left edge at 260 and
        // a width of 470 the right edge is 730, so the switch must end between 710 and 714.
        record(
            std::abs(switchRect.right() - (rootRect.right() - 18)) <= 2,
            QStringLiteral("the actual budget enable switch sits at the far-right 18-point dialog content boundary"));

        // The check compares with the value before the click instead of expecting on or off, so it
        // works whichever way the saved budget is set.
        const bool before = drafts.budget.enabled;
        clickAtScreenPoint(fixtureWindow, switchRect.center());
        // The release is delivered, and the draft written, by the event loop the waits run.
        for (int step = 0; step < kClickWaitSteps && drafts.budget.enabled == before; ++step)
            sleepRunningEvents(kClickWaitStep);
        const bool after = drafts.budget.enabled;
        // Four things must agree: the draft has flipped, the switch still exists and shows the
        // draft's value, the draft counts as changed, and the saved rule is still equal to the
        // copy taken at the start. The pointer is tested before isOn is called on it.
        record(after != before && control && control->isOn() == after && drafts.budgetHasChanges() &&
                   model.budget() == active,
               QStringLiteral("clicking the mounted real budget switch changes only the draft, preserving the active "
                              "saved rule"));
    } else {
        // A window that was not ready has had its trees printed above, so they are printed here
        // only for one that was ready but has no usable switch. One failed check stands in for the
        // size, position and click checks.
        if (ready)
            dumpBudgetHost(host, fixtureWindow);
        record(false, QStringLiteral("the actual budget dialog exposes its native enabled switch after mounting"));
    }

    window->close();
    // The window and its dialog go before the draft is reloaded, so no mounted form reacts to the
    // reload. Reloading then discards the toggled value, which was never saved.
    window.reset();
    drafts.loadBudget(model);
    return counts;
}

} // namespace DeviceMonitoringFormGroups

} // namespace QuorvelDarireri
