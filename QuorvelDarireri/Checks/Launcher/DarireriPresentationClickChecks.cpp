#include "QuorvelDarireri/Checks/Harness/CheckIsolatedModules.h"
#include "QuorvelDarireri/Checks/Harness/CheckRootSiblings.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/Launcher/DarireriPresentationNativeChecks.h"
#include "QuorvelDarireri/Editors/BindingForm.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/Launcher/DarireriWorkbenchOwner.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <cxxabi.h>

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTextStream>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

// QtGui's entry for mouse input as the window system hands it over (the one Qt's own test input uses): the event
// takes the window-system path, so application filters see it as real input with the timestamp given.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace QuorvelDarireri {

/// A view that only counts the presses it receives; it sits above the workbench's content so that a click at its
/// centre reaches nothing else.
class DarireriInteractionClickProbe final : public QWidget
{
public:
    using QWidget::QWidget;

    std::int64_t mouseDownCount = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++mouseDownCount;
        event->accept();
    }
    // A press close to the last one in time and place reaches a widget as a double click instead; it is still
    // one press (QWidget's own handler passes it on to mousePressEvent), so it is counted there, once.
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
};

namespace {

using namespace std::chrono_literals;

std::chrono::milliseconds clickCheckWait(std::chrono::milliseconds base)
{
    return CheckWait::scaled(base);
}

const char *clickBool(bool value)
{
    return value ? "true" : "false";
}

/// The view's own class without its namespace (the probe has no meta-object of its own).
QString clickClassName(const QObject *object)
{
    if (object == nullptr)
        return QStringLiteral("nil");
    int status = 0;
    char *demangled = abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status);
    const QString name = status == 0 && demangled ? QString::fromLatin1(demangled)
                                                  : QString::fromLatin1(object->metaObject()->className());
    std::free(demangled);
    return name.section(QStringLiteral("::"), -1);
}

void printClickDiagnostic(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QByteArray clickFileBytes(const std::filesystem::path &path, bool &exists)
{
    QFile file(QString::fromStdString(path.string()));
    exists = file.open(QIODevice::ReadOnly);
    return exists ? file.readAll() : QByteArray();
}

/// What one delivery works with.
struct LocalClickContext
{
    DarireriController &controller;
    WorkbenchWindowController &workbench;
    WorkbenchCancelWindow &window;
    DarireriInteractionClickProbe &probe;
    /// Event numbers of the presses on the fixture window, in the order the production monitor saw them.
    std::shared_ptr<std::vector<std::int64_t>> monitorLog;
    std::int64_t eventCounter = 17920;
};

/// Posts one left press at the probe's centre into the window system's queue of the fixture window, carrying the
/// next event number as its timestamp, and waits up to 0.2 s for the production monitor to see it. Answers
/// whether it reached the monitor and the probe exactly once. Prints one diagnostic line.
bool deliverProbeClick(const QString &label, LocalClickContext &context)
{
    DarireriController &controller = context.controller;
    const std::int64_t probeBefore = context.probe.mouseDownCount;
    const std::size_t logBefore = context.monitorLog->size();
    const std::int64_t eventNumber = ++context.eventCounter;

    const QPoint windowPoint = context.probe.mapTo(&context.window, QPoint(12, 12));
    QWidget *hit = context.window.childAt(windowPoint);
    QWindow *handle = context.window.windowHandle();
    if (handle == nullptr) {
        printClickDiagnostic(QStringLiteral("DIAG local click ") + label + QStringLiteral(": event creation failed"));
        return false;
    }

    // The press and its release enter the queue as the window system hands them over, so the application's
    // filters see them as real input; they are handed over on the next turn of the loop, not here.
    QPointer<QWindow> target(handle);
    const QPointF local(windowPoint);
    const QPointF global(context.window.mapToGlobal(windowPoint));
    QTimer::singleShot(0, qApp, [target, local, global, eventNumber] {
        if (!target)
            return;
        qt_handleMouseEvent(target, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                            Qt::NoModifier, int(eventNumber));
        if (target)
            qt_handleMouseEvent(target, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                                Qt::NoModifier, int(eventNumber));
    });
    const bool received =
        CheckWait::until([&] { return context.monitorLog->size() > logBefore; }, clickCheckWait(200ms));
    // Whatever else the press set off (the launcher hiding) runs to its end before the outcome is read.
    CheckWait::settle(0ms);

    if (!received) {
        QString line;
        QTextStream(&line) << "DIAG local click " << label << ": no queued event; posted=" << eventNumber
                           << ", window=" << qint64(handle->winId());
        printClickDiagnostic(line);
        return false;
    }
    const std::int64_t receivedNumber = context.monitorLog->at(logBefore);
    if (receivedNumber != eventNumber) {
        QString line;
        QTextStream(&line) << "DIAG local click " << label << ": unexpected queue event; posted=" << eventNumber
                           << ", received=" << receivedNumber << ", expectedWindow=" << qint64(handle->winId())
                           << ", receivedWindow=" << qint64(handle->winId());
        printClickDiagnostic(line);
        return false;
    }

    const std::int64_t monitorDelta = std::int64_t(context.monitorLog->size() - logBefore);
    const std::int64_t probeDelta = context.probe.mouseDownCount - probeBefore;
    DarireriPanel *panel = controller.launcherPanel();
    const bool hasMenu = controller.views().editing && controller.views().editing->isMenuTracking();
    QString line;
    QTextStream(&line) << "DIAG local click " << label << ": hit=" << clickClassName(hit)
                       << ", monitorDelta=" << monitorDelta << ", probeDelta=" << probeDelta
                       << ", event=" << eventNumber << ", darireri=" << clickBool(panel && panel->isVisible())
                       << ", editor="
                       << clickBool(controller.views().editing && controller.views().editing->hasEditorPanel())
                       << ", dirty=" << clickBool(controller.quitActions().pendingFormEdit())
                       << ", picker=" << clickBool(controller.state().pickerActive()) << ", menu=" << clickBool(hasMenu)
                       << ", pending=" << clickBool(controller.state().launchPending())
                       << ", marked=" << clickBool(controller.keyboardActions().isComposingText())
                       << ", canonical=" << clickBool(context.workbench.activeWindow() == &context.window)
                       << ", key=" << clickBool(context.window.isActiveWindow())
                       << ", active=" << clickBool(QGuiApplication::applicationState() == Qt::ApplicationActive);
    printClickDiagnostic(line);
    return hit == &context.probe && monitorDelta == 1 && context.monitorLog->back() == eventNumber && probeDelta == 1;
}

bool launcherVisible(const DarireriController &controller)
{
    DarireriPanel *panel = controller.launcherPanel();
    return panel != nullptr && panel->isVisible();
}

} // namespace

void DarireriPresentationNativeChecks::localClick(DarireriPresentationFixture &fixture)
{
    if (fixture.listFixtureMissing)
        return;
    DarireriController &controller = fixture.controller;
    CheckCounts &counts = fixture.counts;

    const ActivationPolicy savedPolicy = applicationActivationPolicy();
    const ZazovoruVoda::DarireriConfiguration savedConfiguration = controller.configuration();
    const QDateTime savedFocusDeadline = controller.state().focusTransitionUntil();
    bool configurationFileExisted = false;
    const QByteArray configurationFileBefore = clickFileBytes(controller.store().url(), configurationFileExisted);
    // No loss of focus may hide the launcher during the part: only the monitor's dismissal is under test.
    controller.testing().setFocusTransitionUntil(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));

    // The workbench as the program builds it, over the launcher, with the calendar model over fakes that refuse
    // every access, the device model and the AI model, none of them started: its window is the canonical one the
    // monitor compares with, and the last scenario shows that dismissing reached none of them.
    CheckIsolatedModules::Options isolated;
    isolated.access = ZazovoruVoda::CalendarAccess::denied;
    isolated.refusal = "Isolated local event fixture";
    isolated.calendarFolder = "InteractionCalendar";
    isolated.aiFolder = "InteractionAI";
    CheckIsolatedModules isolatedModules(fixture.directory, isolated);
    WorkbenchModules modules;
    isolatedModules.mount(modules);
    auto owner = std::make_shared<DarireriWorkbenchOwner>(controller);
    WorkbenchAppModelEnvironment modelEnvironment;
    modelEnvironment.homeDirectory = fixture.directory;
    handCheckRootSiblings(modelEnvironment, controller);
    auto model = std::make_unique<WorkbenchAppModel>(owner.get(), workbenchRegistrations(modules, &controller), false,
                                                     modelEnvironment);
    WorkbenchWindowEnvironment windowEnvironment;
    windowEnvironment.screens = &displayScreens();
    auto made =
        std::make_unique<WorkbenchWindowController>(owner, std::move(model), std::move(windowEnvironment), false);
    WorkbenchWindowController *workbench = made.get();
    controller.siblings().replaceWorkbench(std::move(made));
    QPointer<WorkbenchCancelWindow> window = workbench->window();
    QPointer<DarireriInteractionClickProbe> probe;
    auto *editorHost = dynamic_cast<DarireriEditorHost *>(controller.views().editing.get());
    const auto savedMenuPresenter = editorHost ? editorHost->menuPresenter : nullptr;

    const auto tearDown = [&] {
        controller.startupActions().removeLocalEventMonitor();
        controller.testing().setLocalEventMonitorDidReceive(nullptr);
        controller.testing().setFocusTransitionUntil(savedFocusDeadline);
        controller.state().setPickerActive(false);
        controller.state().endLaunch();
        controller.state().setDraft(std::nullopt);
        if (editorHost)
            editorHost->menuPresenter = savedMenuPresenter;
        if (controller.views().editing)
            controller.views().editing->closeEditor(false);
        if (DarireriPanel *panel = controller.launcherPanel())
            panel->hide();
        delete probe.data();
        workbench->shutdown();
        if (window) {
            window->hide();
            window->close();
        }
        controller.siblings().replaceWorkbench(nullptr);
        setApplicationActivationPolicy(savedPolicy);
    };

    if (!window || !workbench->rootView()) {
        recordLocalClickCheck(counts, false, QStringLiteral("fixture owns the canonical native workbench window"));
        tearDown();
        return;
    }

    if (fixture.plantModelFault)
        fixture.plantModelFault(isolatedModules);

    window->hide();
    controller.show();
    recordLocalClickCheck(counts, launcherVisible(controller) && !window->isVisible() && !window->isActiveWindow(),
                          QStringLiteral("opening the launcher leaves an existing closed workbench closed"));

    workbench->show(std::nullopt, std::nullopt);
    CheckWait::until([&] { return !window || window->windowOpacity() >= WorkbenchWindowController::kFullyShownAlpha; },
                     clickCheckWait(600ms));

    // The probe lies above everything the workbench draws, at a place every page leaves inside the window.
    probe = new DarireriInteractionClickProbe(window);
    probe->setObjectName(QStringLiteral("qz.check.local-click.probe"));
    probe->setGeometry(300, 100, 24, 24);
    probe->show();
    probe->raise();

    auto monitorLog = std::make_shared<std::vector<std::int64_t>>();
    QPointer<QWindow> fixtureHandle = window->windowHandle();
    controller.testing().setLocalEventMonitorDidReceive([monitorLog, fixtureHandle](QObject *watched, QEvent *event) {
        if (event->type() == QEvent::MouseButtonPress && fixtureHandle && watched == fixtureHandle.data())
            monitorLog->push_back(std::int64_t(static_cast<QMouseEvent *>(event)->timestamp()));
    });
    // Installing twice leaves one monitor: the click must still be seen once.
    controller.startupActions().installLocalEventMonitor();
    controller.startupActions().installLocalEventMonitor();
    LocalClickContext context{controller, *workbench, *window, *probe, monitorLog};

    // plain
    controller.show();
    {
        const bool delivered = deliverProbeClick(QStringLiteral("plain"), context);
        recordLocalClickCheck(counts,
                              delivered && !launcherVisible(controller) && window->isVisible() &&
                                  controller.workbenchController() == workbench,
                              QStringLiteral("the production local monitor hides the launcher and delivers the "
                                             "original click once to the workbench"));
    }

    // dirty
    {
        ZazovoruVoda::BindingEditor editor(controller.configuration().bindings);
        ZazovoruVoda::LaunchTarget unsaved;
        unsaved.kind = ZazovoruVoda::TargetKind::web;
        unsaved.name = "Unsaved local fixture";
        unsaved.location = "https://example.com";
        editor.set(ZazovoruVoda::KeyBinding(unsaved, ""), "M");
        controller.state().setDraft(editor);
        controller.show();
        const bool delivered = deliverProbeClick(QStringLiteral("dirty"), context);
        recordLocalClickCheck(counts,
                              delivered && launcherVisible(controller) && controller.state().draft() &&
                                  controller.state().draft()->bindings == editor.bindings &&
                                  controller.state().draft()->history == editor.history &&
                                  controller.quitActions().pendingFormEdit(),
                              QStringLiteral("dirty launcher edits stay visible and unchanged while the workbench "
                                             "still receives its click"));
        controller.state().setDraft(std::nullopt);
    }

    // editor
    {
        if (controller.views().editing)
            controller.views().editing->showBindingEditor("M", ZazovoruVoda::TargetKind::web, std::nullopt,
                                                          controller.contentSurface());
        QPointer<BindingForm> form = controller.views().editing ? controller.views().editing->bindingForm() : nullptr;
        if (form && form->aliasField())
            form->aliasField()->setText(QStringLiteral("未保存的网页名称"));
        QPointer<DarireriPanel> editorPanel =
            controller.views().editing ? controller.views().editing->editorPanel() : nullptr;
        const bool delivered = deliverProbeClick(QStringLiteral("editor"), context);
        DarireriPanel *editorPanelAfter =
            controller.views().editing ? controller.views().editing->editorPanel() : nullptr;
        recordLocalClickCheck(counts,
                              delivered && launcherVisible(controller) && form &&
                                  controller.views().editing->bindingForm() == form.data() && editorPanel &&
                                  editorPanelAfter == editorPanel.data() && editorPanel->isVisible() &&
                                  form->hasUnsavedChanges() && form->aliasField() &&
                                  form->aliasField()->text() == QStringLiteral("未保存的网页名称"),
                              QStringLiteral("an active binding editor and its unsaved text survive the same "
                                             "workbench interaction"));
        if (controller.views().editing)
            controller.views().editing->closeEditor(false);
    }

    // picker
    {
        controller.state().setPickerActive(true);
        const bool delivered = deliverProbeClick(QStringLiteral("picker"), context);
        recordLocalClickCheck(counts, delivered && launcherVisible(controller) && controller.state().pickerActive(),
                              QStringLiteral("an active picker session blocks launcher auto-dismissal without "
                                             "swallowing the workbench click"));
        controller.state().setPickerActive(false);
    }

    // menu: the click is delivered while the launcher's menu is up (the host's presenter runs for as long as the
    // menu is open, so the check runs inside it).
    {
        QMenu menu(QStringLiteral("Isolated menu guard"));
        bool recorded = false;
        if (editorHost) {
            editorHost->menuPresenter = [&](QMenu &shown, const QPoint &) {
                const bool delivered = deliverProbeClick(QStringLiteral("menu"), context);
                recordLocalClickCheck(counts,
                                      delivered && launcherVisible(controller) &&
                                          editorHost->trackingMenu() == &shown && &shown == &menu,
                                      QStringLiteral("a protected launcher menu remains intact while local click "
                                                     "delivery continues"));
                recorded = true;
            };
            editorHost->popUpMenu(menu, controller.contentSurface());
            editorHost->menuPresenter = savedMenuPresenter;
        }
        if (!recorded)
            recordLocalClickCheck(counts, false,
                                  QStringLiteral("a protected launcher menu remains intact while local click "
                                                 "delivery continues"));
    }

    // pending
    {
        controller.state().testing().setLaunchPending(true);
        const bool delivered = deliverProbeClick(QStringLiteral("pending"), context);
        recordLocalClickCheck(counts, delivered && launcherVisible(controller) && controller.state().launchPending(),
                              QStringLiteral("a pending launcher operation is not cancelled by clicking the "
                                             "workbench"));
        controller.state().endLaunch();
    }

    // unguarded
    {
        const bool delivered = deliverProbeClick(QStringLiteral("unguarded"), context);
        bool configurationFileExists = false;
        const QByteArray configurationFileAfter = clickFileBytes(controller.store().url(), configurationFileExists);
        recordLocalClickCheck(
            counts,
            delivered && !launcherVisible(controller) && controller.configuration() == savedConfiguration &&
                configurationFileExists == configurationFileExisted &&
                configurationFileAfter == configurationFileBefore && !controller.state().launchPending() &&
                !isolatedModules.sampling() && isolatedModules.calendarRequests() == 0 &&
                isolatedModules.calendarReads() == 0 && isolatedModules.notificationRequests() == 0,
            QStringLiteral("removing guards restores dismissal without saving drafts, launching "
                           "targets, sampling hardware or accessing accounts"));
    }

    tearDown();
}

} // namespace QuorvelDarireri
