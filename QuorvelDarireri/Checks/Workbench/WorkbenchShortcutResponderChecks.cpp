/*
 * Mounts the production shortcut row and its recording dialog in a launcher panel, sends key,
 * mouse and focus events to the recording field, and compares focus, candidate, error text,
 * accessibility value and stored bytes. Setup builds the controller, panel, modal coordinator and
 * root, saves a configuration as the baseline, then clicks the row's button and waits for the
 * field to appear. The ten checks that follow share that one dialog, and each starts from the
 * state the previous one left, so their order matters. A setup step that fails records a single
 * failed check, tears the fixture down and ends the run.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchShortcutResponderChecks.h"

#include "QuorvelDarireri/Checks/Harness/CheckFixtureLook.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/LauncherEventLoopServices.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutCaptureControl.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutRecorder.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutSetting.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

namespace QuorvelDarireri {

namespace {

using namespace std::chrono_literals;
using ZazovoruVoda::BindingHotKey;

/// Waits stretch under a sanitizer build (the test script sets the factor); a release run keeps them as they are.
std::chrono::milliseconds responderWait(std::chrono::milliseconds base)
{
    // Used for the upper limits of polled waits, where a longer limit costs nothing once the
    // condition holds.
    return CheckWait::scaled(base);
}

/// The fixture's root: the production workbench shortcut row (disabled while a dialog is up) with the modal
/// layer over it, in the dark arWorld look without background motion.
class ShortcutResponderCheckRoot final : public QWidget
{
public:
    // The coordinator and the look are put on the root before the row and the modal host are
    // created, so both are in place when those children are constructed. The host is created last
    // and stays out of the layout, because it has to cover the row instead of sharing the column
    // with it.
    ShortcutResponderCheckRoot(DarireriController &owner, WorkbenchModalCoordinator &coordinator)
        : m_coordinator(&coordinator)
    {
        setObjectName(QStringLiteral("qz.check.shortcut-responder.root"));
        WorkbenchModalEnvironment::setCoordinator(this, &coordinator);
        WorkbenchEnvironment::apply(this, checkFixtureLook());
        auto *column = new QVBoxLayout(this);
        column->setAlignment(Qt::AlignCenter);
        setting = new WorkbenchShortcutSetting(owner, WorkbenchShortcutTarget::workbench, this);
        column->addWidget(setting, 0, Qt::AlignCenter);
        host = new WorkbenchModalHost(coordinator, this);
        // A coordinator that is already gone counts as not presenting, which leaves the row
        // enabled.
        QObject::connect(&coordinator, &WorkbenchModalCoordinator::changed, this,
                         [this] { setting->setEnabled(!m_coordinator || !m_coordinator->isPresenting()); });
    }

    WorkbenchShortcutSetting *setting = nullptr;
    WorkbenchModalHost *host = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // The layout does not manage the host, so it follows the root's size here and is raised to
        // stay above the row.
        host->setGeometry(rect());
        host->raise();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), WorkbenchEnvironment::paletteOf(this).windowBackground());
    }

private:
    // The fixture owns the coordinator, not this widget, hence the guarded pointer.
    QPointer<WorkbenchModalCoordinator> m_coordinator;
};

/// The second stop of the Tab loop.
class ShortcutResponderCheckButton final : public QPushButton
{
public:
    using QPushButton::QPushButton;
    // Part of the Tab step's precondition, so a button that could not take focus is told apart
    // from a field that refuses to give it up.
    bool canBecomeKeyView() const { return isEnabled() && isVisible() && window() != nullptr; }
};

// The setup failures that end the run before the first of the ten checks.
enum class ShortcutResponderCheckError { missingTrigger, missingCapture, storage };

QString shortcutResponderErrorText(ShortcutResponderCheckError error)
{
    switch (error) {
    case ShortcutResponderCheckError::missingTrigger:
        return QStringLiteral("the workbench shortcut button was not found");
    case ShortcutResponderCheckError::missingCapture:
        return QStringLiteral("no recording field was mounted");
    case ShortcutResponderCheckError::storage:
        return QStringLiteral("the configuration could not be saved and read back");
    }
    // Reached only for a value outside the enumerators; the switch answers each of them.
    return {};
}

const char *shortcutResponderBool(bool value)
{
    return value ? "true" : "false";
}

// Keeps what follows the last "::" and answers "nil" for null. A class without Q_OBJECT reports
// its nearest base that has one, so the Tab button above appears in the detail line as
// "QPushButton".
QString shortcutResponderClassName(const QObject *object)
{
    if (object == nullptr)
        return QStringLiteral("nil");
    QString name = QString::fromLatin1(object->metaObject()->className());
    return name.section(QStringLiteral("::"), -1);
}

// A file that cannot be opened gives the same empty bytes as an empty file; only the flag tells
// them apart. Setup passes the flag, while the later comparisons rely on the bytes alone.
QByteArray shortcutResponderFileBytes(const std::filesystem::path &path, bool *ok = nullptr)
{
    QFile file(QString::fromStdString(path.string()));
    const bool opened = file.open(QIODevice::ReadOnly);
    if (ok != nullptr)
        *ok = opened;
    return opened ? file.readAll() : QByteArray();
}

// Puts the root first, then its descendants at any depth, hidden ones included.
std::vector<QWidget *> shortcutResponderDescendants(QWidget *root)
{
    std::vector<QWidget *> views{root};
    const auto children = root->findChildren<QWidget *>();
    views.insert(views.end(), children.begin(), children.end());
    return views;
}

// Finds the button by its accessible name, so a change of that label in the row ends the run with
// missingTrigger. The first match wins, and null means that the row is not there yet.
QAbstractButton *shortcutResponderTrigger(QWidget *root)
{
    for (QWidget *view : shortcutResponderDescendants(root)) {
        if (auto *button = qobject_cast<QAbstractButton *>(view);
            button && button->accessibleName() == QStringLiteral("设置工作台快捷键"))
            return button;
    }
    return nullptr;
}

// Null as long as no recording field is mounted, which is what the run polls for after the click.
WorkbenchShortcutCaptureControl *shortcutResponderCapture(QWidget *root)
{
    for (QWidget *view : shortcutResponderDescendants(root)) {
        if (auto *control = qobject_cast<WorkbenchShortcutCaptureControl *>(view))
            return control;
    }
    return nullptr;
}

/// Every object of the accessibility tree (widgets and Qt's accessible children) carrying the identifier as its
/// object name, in visiting order; at most 4096 objects are visited, each once.
std::vector<QObject *> shortcutResponderElements(const QString &identifier, QWidget *root)
{
    std::vector<QObject *> found;
    std::vector<QObject *> stack{root};
    std::set<QObject *> visited;
    while (!stack.empty() && visited.size() < 4096) {
        QObject *object = stack.back();
        stack.pop_back();
        // A widget can be pushed twice, once as a widget child and once as an accessible child.
        // Dropping the second arrival keeps the result free of duplicates and ends any cycle
        // between the two trees.
        if (!visited.insert(object).second)
            continue;
        if (object->objectName() == identifier)
            found.push_back(object);
        if (auto *widget = qobject_cast<QWidget *>(object)) {
            for (QObject *child : widget->children()) {
                if (child->isWidgetType())
                    stack.push_back(child);
            }
        }
        if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(object)) {
            for (int index = 0; index < accessible->childCount(); ++index) {
                QAccessibleInterface *child = accessible->child(index);
                // An accessible child need not be backed by a QObject; without one it has no
                // object name to compare and is passed over.
                if (child != nullptr && child->object() != nullptr)
                    stack.push_back(child->object());
            }
        }
    }
    return found;
}

/// An element with the identifier whose name, value or description carries the message, shown, with a frame that
/// lies wholly inside the root (grown by 1 point on every side).
bool shortcutResponderVisibleErrorNode(const QString &identifier, QWidget *root)
{
    // Both frames are taken in global coordinates, so the nesting depth of the element does not
    // matter. For a root of 640 by 440 the accepted area is 642 by 442, starting one point up and
    // to the left.
    const QRect rootFrame = QRect(root->mapToGlobal(QPoint(0, 0)), root->size()).adjusted(-1, -1, 1, 1);
    for (QObject *object : shortcutResponderElements(identifier, root)) {
        auto *widget = qobject_cast<QWidget *>(object);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(object);
        if (widget == nullptr || accessible == nullptr)
            continue;
        // The three texts are joined so that the message counts whichever of them the element
        // exposes it through.
        const QString joined = QStringList{accessible->text(QAccessible::Name), accessible->text(QAccessible::Value),
                                           accessible->text(QAccessible::Description)}
                                   .join(QLatin1Char(' '));
        // isVisible only says that the widget and its ancestors are shown, not that it lies within
        // the root, so the frame is tested as well.
        if (!joined.contains(QStringLiteral("至少需要包含")) || !widget->isVisible())
            continue;
        const QRect frame(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        if (frame.width() > 0 && frame.height() > 0 && rootFrame.contains(frame))
            return true;
    }
    return false;
}

// Delivers the press and the release straight to the control, whichever window is active. Both
// handlers have run on return, but updates they queued have not, so callers settle before they
// look at the dialog.
void shortcutResponderSend(QWidget *control, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(control, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(control, &release);
}

/// Four passes of laying the root out and letting the loop run 30 ms.
void shortcutResponderSettle(QWidget *root)
{
    // One pass may post further layout work, which the next one picks up; together they give the
    // loop about 120 ms.
    for (int pass = 0; pass < 4; ++pass) {
        if (root->layout() != nullptr)
            root->layout()->activate();
        CheckWait::settle(30ms);
    }
}

// Two empty optionals are equal, so a draft that was absent before and after a refused key counts
// as unchanged.
bool sameCandidate(const std::optional<BindingHotKey> &a, const std::optional<BindingHotKey> &b)
{
    return a == b;
}

// Holds what the run creates and undoes it. The members are filled step by step, so tearDown has
// to work on a half built fixture.
struct ShortcutResponderFixture
{
    ActivationPolicy savedPolicy = ActivationPolicy::regular;
    std::filesystem::path directory;
    std::unique_ptr<DarireriController> controller;
    std::unique_ptr<WorkbenchModalCoordinator> coordinator;
    QPointer<DarireriPanel> panel;
    QPointer<ShortcutResponderCheckRoot> root;
    std::unique_ptr<QWidget> otherWindow;

    // The recording and the dialogs end first, while the controller and the widgets they refer to
    // still exist. The hot keys are released before the controller goes, and the directory is
    // removed last because the controller keeps its configuration there.
    void tearDown()
    {
        if (controller && controller->services().workbenchShortcutRecorder)
            controller->services().workbenchShortcutRecorder->dismiss();
        if (coordinator)
            coordinator->invalidateAll();
        if (panel) {
            panel->hide();
            panel->setContentView(nullptr);
            panel->close();
        }
        // Exists only once the last check has begun; the earlier exits find it null.
        if (otherWindow)
            otherWindow->close();
        if (controller) {
            controller->services().hotKey->unregister();
            controller->services().bindingHotKeys->unregisterAll();
        }
        otherWindow.reset();
        controller.reset();
        coordinator.reset();
        setApplicationActivationPolicy(savedPolicy);
        // Removal reports through the error code instead of throwing, so a leftover folder does
        // not disturb the counts.
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
};

} // namespace

void WorkbenchShortcutResponderChecks::run(CheckCounts &counts, const QStringList &arguments)
{
    ShortcutResponderFixture fixture;
    // Read before the panel is presented, so that tearDown can put back the policy the process
    // had.
    fixture.savedPolicy = applicationActivationPolicy();
    // A new identifier for each run keeps runs at the same time from sharing a configuration file.
    fixture.directory =
        std::filesystem::path(QDir::tempPath().toStdString()) /
        ("quorvel-shortcut-responder-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
    // Records and tears down but cannot leave run, so each call is followed by a return; the
    // controller reference is dangling from then on.
    const auto fail = [&](ShortcutResponderCheckError error) {
        counts.record(false, QStringLiteral("shortcut responder fixture: ") + shortcutResponderErrorText(error));
        fixture.tearDown();
    };

    DarireriControllerEnvironment environment;
    environment.screens = &displayScreens();

    useEventLoopServices(environment);
    environment.arguments = {"quorvel", "--shortcut-responder-check"};
    environment.applicationSupport = fixture.directory;
    fixture.controller = std::make_unique<DarireriController>(environment, fixture.directory);
    DarireriController &controller = *fixture.controller;
    // The panel has to be made before its pointer is read from the controller's views below.
    controller.startupActions().makePanel();
    // No application scan may start while the suite runs.
    controller.state().beginScan();
    fixture.coordinator = std::make_unique<WorkbenchModalCoordinator>();
    fixture.panel = controller.views().panel;

    auto *root = new ShortcutResponderCheckRoot(controller, *fixture.coordinator);
    fixture.root = root;
    fixture.panel->setContentView(root);
    fixture.panel->resize(640, 440);
    // Giving the root its size explicitly also sizes the modal host through resizeEvent, before
    // any dialog is opened.
    root->setGeometry(0, 0, 640, 440);
    fixture.coordinator->setHostWindow(fixture.panel);

    QByteArray storedBytes;
    try {
        // Saving first makes sure there is a file, and its bytes become the baseline that the
        // sixth and tenth checks compare with.
        controller.store().save(controller.configuration());
        bool read = false;
        storedBytes = shortcutResponderFileBytes(controller.store().url(), &read);
        // Thrown into the handler below so that a failed save and a failed read end the same way,
        // as a storage failure.
        if (!read)
            throw std::runtime_error("unreadable");
    } catch (const std::exception &) {
        fail(ShortcutResponderCheckError::storage);
        return;
    }

    NativeUIFixturePresentation presentation;
    presentation.arguments = arguments;
    presentation.timeout = responderWait(3000ms);
    presentNativeUIFixture(
        fixture.panel, [root] { return shortcutResponderTrigger(root) != nullptr; }, presentation);

    // The predicate above only reports that the button exists, so it is looked up again; after a
    // timeout this gives null and the run stops.
    QAbstractButton *trigger = shortcutResponderTrigger(root);
    if (trigger == nullptr) {
        fail(ShortcutResponderCheckError::missingTrigger);
        return;
    }
    trigger->click();

    // The field may be mounted only after the event loop has run, so it is awaited instead of
    // looked up once.
    CheckWait::until([root] { return shortcutResponderCapture(root) != nullptr; }, responderWait(3000ms));
    // Guarded pointers, because closing the dialog may destroy the field, and the last check has
    // to ask whether it is still there.
    QPointer<WorkbenchShortcutCaptureControl> capture = shortcutResponderCapture(root);
    // The cast gives null both for an empty slot and for an object of another class, and either
    // one ends the run.
    QPointer<WorkbenchShortcutRecorder> recorder =
        qobject_cast<WorkbenchShortcutRecorder *>(controller.services().workbenchShortcutRecorder.data());
    if (!capture || !recorder) {
        fail(ShortcutResponderCheckError::missingCapture);
        return;
    }
    DarireriPanel *panel = fixture.panel;
    WorkbenchModalCoordinator &coordinator = *fixture.coordinator;

    // The panel's focusWidget names the child that has or would get the focus, even while the
    // panel is inactive. That is why the first check also asks the field itself for its
    // accessibility focus.
    const bool responderReady =
        CheckWait::until([&] { return capture && panel->focusWidget() == capture.data(); }, responderWait(3000ms));
    // Printed before the check is recorded, so a failure comes with the condition that did not
    // hold.
    printCheckDetail(QStringLiteral("shortcut focus initial focused=%1 enabled=%2 accepts=%3 visible=%4 key=%5 "
                                    "presented=%6 canCapture=%7 currentResponder=%8")
                         .arg(QLatin1String(shortcutResponderBool(responderReady)),
                              QLatin1String(shortcutResponderBool(capture->isEnabled())),
                              QLatin1String(shortcutResponderBool(capture->acceptsFirstResponder())),
                              QLatin1String(shortcutResponderBool(panel->isVisible())),
                              QLatin1String(shortcutResponderBool(panel->isActiveWindow())),
                              QLatin1String(shortcutResponderBool(recorder->isPresented())),
                              QLatin1String(shortcutResponderBool(recorder->isCapturing(panel))),
                              shortcutResponderClassName(panel->focusWidget())));

    const auto keyboardFocus = [&] { return capture && capture->isAccessibilityFocused(); };
    {
        const auto topmost = coordinator.topmostPresentation();
        counts.record(responderReady && keyboardFocus() && capture->window() == panel &&
                          std::abs(capture->height() - WorkbenchShortcutCaptureControl::kHeight) < 0.5 && topmost &&
                          topmost->width == 470,
                      QStringLiteral("mounted shortcut field acquires real keyboard and accessibility focus at its "
                                     "unchanged 40-point height"));
    }
    const auto initialTopmost = coordinator.topmostPresentation();
    // The dialog's identity is kept to show later that the same dialog is still up, not one that
    // was closed and opened again.
    const std::optional<QUuid> initialPresentation =
        initialTopmost ? std::optional<QUuid>(initialTopmost->id) : std::nullopt;
    // The error element is named after the recorder's target, as "qz.settings.", the target's
    // identifier and ".error".
    const QString errorIdentifier = QStringLiteral("qz.settings.") +
                                    WorkbenchShortcutTargets::identifier(recorder->target()) + QStringLiteral(".error");
    // The draft before any key arrives; the refused plain letter must leave exactly this one
    // behind.
    const std::optional<BindingHotKey> initialCandidate = recorder->draft();
    const auto currentPresentation = [&]() -> std::optional<QUuid> {
        const auto topmost = coordinator.topmostPresentation();
        return topmost ? std::optional<QUuid>(topmost->id) : std::nullopt;
    };

    // 2: a plain letter.
    shortcutResponderSend(capture, Qt::Key_R, Qt::NoModifier, QStringLiteral("r"));
    // The validation result reaches the dialog through the event loop, so the loop runs before
    // anything is compared.
    shortcutResponderSettle(root);
    counts.record(recorder->error() && recorder->error()->contains(QStringLiteral("至少需要包含")) &&
                      sameCandidate(recorder->draft(), initialCandidate),
                  QStringLiteral("plain R reaches the mounted native responder and reports the real missing-modifier "
                                 "validation"));

    // 3: its message on screen in the same dialog.
    const bool visibleError = CheckWait::until([&] { return shortcutResponderVisibleErrorNode(errorIdentifier, root); },
                                               responderWait(3000ms));
    // The first identity has to be present; otherwise two empty values would match and the check
    // would pass without a dialog.
    counts.record(visibleError && initialPresentation && currentPresentation() == initialPresentation,
                  QStringLiteral("plain R displays the actual missing-modifier error text inside the same cached "
                                 "production recording dialog"));

    // 4: a combination.
    const BindingHotKey controlOptionR{15, true, true, false, false};
    // The draft expected after Ctrl+Alt+R gives the text too, so the field's value and its
    // accessibility value are measured against one source.
    const QString controlOptionRText = QString::fromStdString(controlOptionR.title());
    shortcutResponderSend(capture, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("r"));
    shortcutResponderSettle(root);
    // Asks for the interface on each call, so the value is the current one; a field without an
    // interface gives an empty string.
    const auto accessibleValue = [&]() -> QString {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(capture.data());
        return accessible ? accessible->text(QAccessible::Value) : QString();
    };
    counts.record(recorder->draft() == controlOptionR && !recorder->error() &&
                      capture->valueText() == controlOptionRText && accessibleValue() == controlOptionRText,
                  QStringLiteral("a modified keyDown updates the production candidate and its native accessibility "
                                 "value"));

    // 5: the message element goes.
    const bool errorRemoved = CheckWait::until([&] { return shortcutResponderElements(errorIdentifier, root).empty(); },
                                               responderWait(3000ms));
    counts.record(errorRemoved && currentPresentation() == initialPresentation && recorder->isPresented() &&
                      capture->window() == panel && recorder->draft() == controlOptionR &&
                      accessibleValue() == controlOptionRText,
                  QStringLiteral("a valid modified key removes the actual error node from the cached dialog while "
                                 "retaining the correctly captured candidate"));

    // 6: nothing registered, nothing written.
    counts.record(!controller.services().hotKey->shortcut() &&
                      controller.services().bindingHotKeys->shortcuts().empty() &&
                      shortcutResponderFileBytes(controller.store().url()) == storedBytes,
                  QStringLiteral("native responder capture neither installs Carbon shortcuts nor changes stored "
                                 "configuration"));

    // 7: the Tab loop.
    auto *next = new ShortcutResponderCheckButton(QStringLiteral("下一个控件"), root);
    // StrongFocus includes focus by Tab, which nextValid below requires of a candidate.
    next->setFocusPolicy(Qt::StrongFocus);
    next->setGeometry(12, 12, 100, 28);
    // A child added to a window that is already shown stays hidden until it is shown itself, and
    // it is then raised above the modal host that covers the root.
    next->show();
    next->raise();
    // Qt keeps one focus chain per window: the button goes right after the field (the chain closes the loop).
    QWidget::setTabOrder(capture, next);
    // Follows the focus chain from the field to the first widget that Tab could reach. Disabled
    // widgets are skipped, which includes the row under the open dialog; coming back to the field
    // means that there is none.
    const auto nextValid = [&]() -> QWidget * {
        for (QWidget *candidate = capture->nextInFocusChain(); candidate && candidate != capture;
             candidate = candidate->nextInFocusChain()) {
            if ((candidate->focusPolicy() & Qt::TabFocus) && candidate->isEnabled() && candidate->isVisible())
                return candidate;
        }
        return nullptr;
    };
    // Settled before the keys are sent, so a wrong focus chain is not mistaken for a field that
    // holds on to Tab.
    const bool loopReady = nextValid() == next && next->canBecomeKeyView() && panel->focusWidget() == capture.data();
    // Differs from the R captured before, so the candidate really changes and its update can still
    // be queued when Tab arrives.
    const BindingHotKey controlOptionT{17, true, true, false, false};
    shortcutResponderSend(capture, Qt::Key_T, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("t"));
    // Follows the T without settling in between; a pause here would let the update finish and
    // leave nothing to compete with the focus change.
    shortcutResponderSend(capture, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    // Read twice, here before the event loop runs and again after settling, because a queued
    // update could take the focus back later.
    const bool immediatelyNext = panel->focusWidget() == next;
    shortcutResponderSettle(root);
    const bool laterNext = panel->focusWidget() == next;
    const QString expected = QString::fromStdString(controlOptionT.title());
    // One call fills all ten places at once, so a percent sign inside the candidate's text is not
    // taken for another place.
    printCheckDetail(QStringLiteral("shortcut-tab loopReady=%1 immediatelyNext=%2 laterNext=%3 laterCapture=%4 "
                                    "firstResponder=%5 nextValid=%6 nextEligible=%7 captureFocused=%8 candidate=%9 "
                                    "expected=%10")
                         .arg(QLatin1String(shortcutResponderBool(loopReady)),
                              QLatin1String(shortcutResponderBool(immediatelyNext)),
                              QLatin1String(shortcutResponderBool(laterNext)),
                              QLatin1String(shortcutResponderBool(panel->focusWidget() == capture.data())),
                              shortcutResponderClassName(panel->focusWidget()), shortcutResponderClassName(nextValid()),
                              QLatin1String(shortcutResponderBool(next->canBecomeKeyView())),
                              QLatin1String(shortcutResponderBool(keyboardFocus())), capture->valueText(), expected));
    // Besides the focus on the button, the field must no longer report focus of its own and must
    // still show the T combination.
    counts.record(loopReady && immediatelyNext && laterNext && !keyboardFocus() && capture->valueText() == expected,
                  QStringLiteral("Tab leaves the recording field and the queued candidate update does not steal focus "
                                 "back"));

    // 8: a click on the field.
    {
        // The centre is given both in the field's coordinates and in global ones. The press
        // reports the left button as held and the release reports none, as Qt does for a real
        // click.
        const QPointF centre = QRectF(capture->rect()).center();
        QMouseEvent press(QEvent::MouseButtonPress, centre, capture->mapToGlobal(centre), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(capture, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, centre, capture->mapToGlobal(centre), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(capture, &release);
    }
    counts.record(panel->focusWidget() == capture.data() && keyboardFocus(),
                  QStringLiteral("clicking the visible candidate field reacquires the same native keyboard responder"));

    // 9: an accessibility focus request.
    next->setFocus(Qt::OtherFocusReason);
    // The focus was moved to the button just before, so the request has something to change and
    // cannot pass on the focus left by the click.
    capture->setAccessibilityFocused(true);
    counts.record(panel->focusWidget() == capture.data() && keyboardFocus(),
                  QStringLiteral("an accessibility focus request targets the real recording control"));

    // 10: another window becomes active.
    fixture.otherWindow = std::make_unique<NativeUIFixtureWindow>();
    fixture.otherWindow->setWindowTitle(QStringLiteral("Quorvel shortcut responder other window"));
    fixture.otherWindow->resize(200, 120);
    fixture.otherWindow->show();
    fixture.otherWindow->activateWindow();
    // activateWindow is a request that the window system may turn down; this call sets Qt's own
    // active window as well.
    QApplication::setActiveWindow(fixture.otherWindow.get());
    // The result is not used: if the panel stays active, the check below fails on a recording that
    // is still presented.
    CheckWait::until([&] { return !panel->isActiveWindow(); }, responderWait(3000ms));
    shortcutResponderSettle(root);
    // The field may have gone with the dialog. If it is still there, it gets Ctrl+Alt+R, which it
    // accepted earlier, and must now ignore it.
    if (capture)
        shortcutResponderSend(capture, Qt::Key_R, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("r"));
    // The recorder object has to outlive its session: it is still there but no longer presented,
    // holds no draft and is gone from the controller's services.
    counts.record(recorder && !recorder->isPresented() && !controller.services().workbenchShortcutRecorder &&
                      !recorder->draft() && shortcutResponderFileBytes(controller.store().url()) == storedBytes &&
                      controller.services().bindingHotKeys->shortcuts().empty(),
                  QStringLiteral("losing the real key window cancels mounted recording and rejects subsequent "
                                 "responder events"));

    // Exits through fail have torn down already, so this call is reached only after the tenth
    // check.
    fixture.tearDown();
}

} // namespace QuorvelDarireri
