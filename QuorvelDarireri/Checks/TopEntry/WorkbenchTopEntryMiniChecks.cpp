// The segments of the top-entry lifecycle checks that run on the real island and the real Mini: the workbench's
// own window-modal and application-modal dialogs through the entry's context changes, the Mini approach with its
// geometry and look, its layout editing through its own controls, the island's pointer behaviour and the Mini
// header's navigation.
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Checks/Home/WorkbenchFluidHomeChecks.h"
#include "QuorvelDarireri/Checks/TopEntry/WorkbenchTopEntryChecks.h"
#include "QuorvelDarireri/Checks/TopEntry/WorkbenchTopEntryStack.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/TopEntry/WorkbenchMiniLayout.h"
#include "QuorvelDarireri/TopEntry/WorkbenchSummaryPanel.h"
#include "QuorvelDarireri/TopEntry/WorkbenchTopEntryController.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "ZazovoruVoda/Launcher/DarireriTheme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace QuorvelDarireri {
namespace WorkbenchTopEntryMiniChecksDetail {

using ZazovoruVoda::WorkbenchMiniCardID;

// Both drafts are non-ASCII text, so every read back goes through QString::fromUtf8. The two
// strings differ, so the sheet's field and the modal's field each have their own expected value.
const char *const kSheetDraft = "未保存的顶部入口草稿";
const char *const kModalDraft = "未保存的模态草稿";

// Accepts null because the island pointer it is given can be missing; a missing window counts as
// not shown. QWidget::isVisible stays true for a minimized window, so minimization has to be
// tested separately with isMinimized.
bool shown(const QWidget *window)
{
    return window != nullptr && window->isVisible();
}

/// A window-modal dialog of `W` is the Linux form of a sheet attached to it.
bool attachedTo(const QDialog &sheet, const QWidget *W)
{
    // Tests parent and modality but not visibility, so it still holds for a sheet that was hidden
    // together with its window. That is what lets the explicit-close check ask for a hidden sheet
    // that is still attached.
    return sheet.parentWidget() == W && sheet.windowModality() == Qt::WindowModal;
}

/// One press of a Mini control: its identifier and the check it records.
struct MiniPress
{
    // UTF-8 text that pressEach turns into a QString and looks up below the root it is given.
    const char *identifier;
    const char *title;
};

/// Presses each control in turn in `root`, each press its own check, with a pause after each: what the press
/// changed is read only once the Mini has had half a second to act on it.
void pressEach(WorkbenchTopEntryStack &stack, CheckCounts &counts, QWidget *root, std::initializer_list<MiniPress> rows)
{
    // The order of the rows matters, since a press often acts on the state the previous one left:
    // a hide control is pressed only after mini-configure has opened a draft. A failed press is
    // recorded and the remaining rows still run.
    for (const MiniPress &row : rows) {
        // Only the outcome of the press itself is recorded here. What it changed in preferences or
        // geometry is for the caller to check once the whole list is done.
        counts.record(WorkbenchTopEntryChecks::pressNativeControl(QString::fromUtf8(row.identifier), root),
                      QString::fromUtf8(row.title));
        stack.pause();
    }
}

/// One reading of the pointer: where it is, and at which uptime.
struct MiniPoll
{
    // The uptime is in seconds and is a literal chosen by the checks, not read from a clock. Later
    // readings use larger values, from 12 in the modal session to 19.7 in the header navigation,
    // so a new reading has to fit between its neighbours.
    ZazovoruVoda::ScreenPoint at;
    double uptime;
};

// The readings are delivered back to back with no pause between them, so only their uptimes tell
// the entry how long the pointer stayed. Animations and timers that need real time get it from a
// pause after the call.
void pollEach(WorkbenchTopEntryStack &stack, std::initializer_list<MiniPoll> polls)
{
    for (const MiniPoll &poll : polls)
        stack.poll(poll.at, poll.uptime);
}

std::string joined(const std::vector<WorkbenchMiniCardID> &cards)
{
    std::string text;
    for (const WorkbenchMiniCardID &card : cards)
        text += (text.empty() ? "" : ",") + card.rawValue;
    return text;
}

// Builds the expected value for comparisons with == on whole vectors, so the order of the names
// counts as well as their presence.
std::vector<WorkbenchMiniCardID> cards(std::initializer_list<const char *> raw)
{
    std::vector<WorkbenchMiniCardID> made;
    for (const char *value : raw)
        made.emplace_back(value);
    return made;
}

} // namespace WorkbenchTopEntryMiniChecksDetail

using namespace WorkbenchTopEntryMiniChecksDetail;

// Runs a window-modal sheet through dismissal, close and reopening, then an application-modal
// dialog through the same context changes. It ends with the workbench closed, which
// runMiniApproach needs because several of its checks require a hidden workbench. Without a
// workbench window it returns and records nothing.
void WorkbenchTopEntryChecks::runNativeSheetAndModal(WorkbenchTopEntryStack &stack, CheckCounts &counts)
{
    WorkbenchTopEntryController &entry = *stack.controller;
    WorkbenchWindowController &windows = *stack.workbench;
    WorkbenchAppModel &model = windows.model();
    QWidget *W = windows.window();
    if (W == nullptr)
        return;
    // The one content tree is the one the fixture was built with, whatever the stretches before did to it.
    const auto *const content = stack.setupContentView;
    const auto C = stack.centre;
    const auto T = stack.top;
    stack.launcher->menuActions().requestWorkbench();
    // The window is already visible while its opacity is still rising, so visibility alone would
    // let the checks start in the middle of the opening fade.
    WorkbenchTopEntryStack::waitUntil([W] { return W->isVisible() && W->windowOpacity() >= 0.999; });

    // The later check that the route is still settings shows that neither the outside click nor
    // the dismissal navigated away.
    model.navigate(ZazovoruVoda::WorkbenchRoute::settings);
    // The dialog lives on the stack although W is its parent. It is destroyed when this function
    // returns, while W still exists, and a QObject's destructor takes it off its parent's child
    // list, so W does not delete it a second time.
    QDialog sheet(W);
    sheet.setObjectName(QStringLiteral("top-entry-check-sheet"));
    sheet.setWindowModality(Qt::WindowModal);
    sheet.resize(320, 150);
    // Owned by the sheet through its parent, so the pointer is good for as long as the sheet is.
    auto *draft = new QLineEdit(QString::fromUtf8(kSheetDraft), &sheet);
    draft->setGeometry(20, 60, 280, 24);
    // QDialog emits finished from done, accept and reject but not when it is merely hidden. A
    // count that stays at 0 while the workbench closes therefore shows that the sheet was hidden
    // and not ended.
    int completions = 0;
    QObject::connect(&sheet, &QDialog::finished, &sheet, [&completions] { ++completions; });
    // open returns at once, unlike exec, so the steps below run while the sheet is up. The counter
    // has to be connected before this.
    sheet.open();
    // The full pause of each step that waits: a late second completion or a late attachment has the time to show.
    stack.pause();
    counts.record(attachedTo(sheet, W) && sheet.isVisible(),
                  QStringLiteral("the canonical workbench owns its native sheet"));

    // The centre of the sheet lies outside the island, so the entry is told of an outside click
    // that really belongs to the workbench's own dialog. The dismissal after it is the second
    // context change the sheet has to survive.
    entry.handleOutsideClick(stack.storedPoint(QRectF(sheet.geometry()).center()));
    entry.dismissPresentation(false);
    // Long enough for the island's 0.28 s exit to have run out: nothing it does later may take the sheet along.
    stack.pause();
    counts.record(shown(W) && sheet.isVisible() && attachedTo(sheet, W),
                  QStringLiteral("context changes preserve the ordinary parent and attached native sheet"));
    // Four things are compared at once: the typed text, the identity of the content view, the
    // page, and the absence of any completion. A rebuilt content tree would fail here even if it
    // looked the same.
    counts.record(draft->text() == QString::fromUtf8(kSheetDraft) && windows.rootView() == content &&
                      model.route() == ZazovoruVoda::WorkbenchRoute::settings && completions == 0,
                  QStringLiteral("canonical context changes preserve unsaved sheet input, page and modal session"));

    // The command is a callback that may be unset, so it is tested before each call.
    if (model.closeWindow)
        model.closeWindow();
    WorkbenchTopEntryStack::waitUntil([W] { return !W->isVisible(); });
    // The sheet must be invisible yet still attached and unfinished, and the launcher must have
    // left the regular activation policy. All of this is read only after the window is hidden,
    // since a closing fade may still be running before that.
    counts.record(!W->isVisible() && !sheet.isVisible() && attachedTo(sheet, W) && completions == 0 &&
                      windows.rootView() == content && !stack.launcher->startupActions().isRegularActivationPolicy(),
                  QStringLiteral("explicit close hides the ordinary sheet family while retaining its attachment and "
                                 "draft"));

    // The sheet is not opened again here: the request concerns the workbench alone, and the wait
    // expects the sheet to come back along with its parent.
    stack.launcher->menuActions().requestWorkbench();
    WorkbenchTopEntryStack::waitUntil(
        [W, &sheet] { return W->isVisible() && sheet.isVisible() && W->windowOpacity() >= 0.999; });
    counts.record(shown(W) && sheet.isVisible() && windows.activeWindow() == W && model.hostWindow() == W &&
                      draft->text() == QString::fromUtf8(kSheetDraft) && completions == 0 &&
                      stack.launcher->startupActions().isRegularActivationPolicy(),
                  QStringLiteral("top expansion after sheet close restores the same native family and regular Dock "
                                 "target"));

    // done emits finished once and already hides the dialog, so the hide after it brings no second
    // signal. The pause gives a late completion time to raise the count above the expected 1.
    sheet.done(QDialog::Rejected);
    sheet.hide();
    stack.pause();
    counts.record(completions == 1,
                  QStringLiteral("the retained native sheet completes exactly once when explicitly ended"));

    // The application-modal session: its timer is started first, so it fires inside the session.
    QDialog modal(W);
    modal.setObjectName(QStringLiteral("top-entry-check-modal"));
    modal.setWindowModality(Qt::ApplicationModal);
    modal.resize(300, 140);
    auto *modalDraft = new QLineEdit(QString::fromUtf8(kModalDraft), &modal);
    modalDraft->setGeometry(16, 50, 268, 24);
    // Both flags are written by the timer's handler and read after exec returns. They start as
    // false, so a session that ends before the handler has run fails both checks.
    bool result = false;
    bool stopped = false;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setInterval(150);
    // The handler runs in the nested event loop of exec, while this function is blocked there. Its
    // readings hold the pointer at the top for 0.36 s, from 13.0 to 13.36, longer than the 0.13 s
    // that brings up the Mini in runMiniApproach, and the modal family must stay as it is.
    QObject::connect(&timer, &QTimer::timeout, &modal, [&] {
        entry.dismissPresentation(false);
        stack.poll(C, 12.0);
        stack.poll(T, 13.0);
        stack.poll(T, 13.36);
        // Everything is read before done is called, because ending the session hides the dialog
        // and would make the visibility and activeModalWidget tests false.
        result = modal.isVisible() && shown(W) && QApplication::activeModalWidget() == &modal &&
                 modalDraft->text() == QString::fromUtf8(kModalDraft) && windows.activeWindow() == W;
        stopped = true;
        modal.done(0);
    });
    timer.start();
    // Blocks until the handler calls done(0) and then returns that 0. QDialog::Rejected is also 0,
    // so the response alone could not tell a deliberate end from a rejection; the stopped flag
    // makes the difference in the check below.
    const int response = modal.exec();
    // Keeps the handler from firing in a later event loop if the dialog ended before the 150 ms
    // were over.
    timer.stop();
    counts.record(result, QStringLiteral("context changes and hover polling preserve the same ordinary app-modal "
                                         "family and its unsaved input"));
    counts.record(response == 0 && stopped,
                  QStringLiteral("an ordinary app-modal session ends only when explicitly stopped"));
    modal.hide();

    stack.pause();
    if (model.closeWindow)
        model.closeWindow();
    WorkbenchTopEntryStack::waitUntil([W] { return !W->isVisible(); });
}

// Takes the entry from hover to the open Mini, then through its looks and its layout editing. It
// fills the record with the Mini's window number and target frame, which later checks compare
// against, and leaves the Mini open with its default layout. It returns false only when the Mini's
// content is gone after the keyboard layout was saved.
bool WorkbenchTopEntryChecks::runMiniApproach(WorkbenchTopEntryStack &stack, CheckCounts &counts,
                                              TopEntrySummaryPanelRecord &record)
{
    WorkbenchTopEntryController &entry = *stack.controller;
    WorkbenchAppModel &model = stack.workbench->model();
    const auto C = stack.centre;
    const auto T = stack.top;
    const double top = stack.screenTop();
    // Allows one unit of difference from the screen's top edge; an absent frame counts as not
    // reaching it.
    const auto reachesScreenTop = [top](const std::optional<QRectF> &frame) {
        return frame && std::fabs(frame->top() - top) <= 1;
    };
    const auto sameFrame = [&stack, &record] { return stack.islandFrame() == record.frame; };
    // Compares a rendered frame with the recorded target, within one unit for width, height and
    // top edge. The record is captured by reference, so this gives false until the frame has been
    // recorded. The horizontal position is not compared.
    const auto atTarget = [&](const std::optional<QRectF> &rendered) {
        return rendered && record.frame && std::fabs(rendered->width() - record.frame->width()) <= 1 &&
               std::fabs(rendered->height() - record.frame->height()) <= 1 && reachesScreenTop(rendered);
    };
    const auto workbenchHidden = [&stack] { return !stack.workbenchOpen(); };

    // The reading at the centre puts the pointer away from the top first, so the one at 15 is an
    // arrival. The pause lets real time pass while the last uptime given stays at 15, and the
    // entry is expected to be pending still.
    entry.setMode(ZazovoruVoda::WorkbenchTopEntryMode::summary);
    stack.poll(C, 14);
    stack.poll(T, 15);
    stack.pause();
    // Nothing of the island is on screen while the entry waits out its dwell: no notch stage before the Mini.
    counts.record(entry.isEntryPending() && !entry.isSummaryVisible() && !shown(stack.island),
                  QStringLiteral("mini approach has no visible intermediate notch expansion"));

    // An uptime 0.13 s after the arrival confirms the intent. The frame is read at once, without a
    // pause, because islandFrame gives the target of the expansion while renderedIslandFrame
    // follows what is drawn on the way there.
    stack.poll(T, 15.13);
    record.window = stack.summaryWindowNumber();
    record.frame = stack.islandFrame();
    counts.record(record.window && entry.isSummaryVisible() && reachesScreenTop(record.frame),
                  QStringLiteral("intent confirmation targets the complete mini card directly at the screen top"));

    // The X11 desktops reserve no top inset and have no camera housing.
    const double inset = 0;
    const double notch = 0;
    // Computed by the same layout function for the default cards, and kept because the check after
    // hiding a column compares the contracted Mini's height with it.
    const auto size = WorkbenchMiniLayout::panelSize(WorkbenchMiniCardID::defaultVisible(),
                                                     stack.screen.standardWidth(), inset, notch);
    const WorkbenchNotchSurface *surface = stack.island ? stack.island->surface() : nullptr;
    // Without a surface the value is -1, which lies below the inset of 0, so a missing surface
    // fails the check.
    counts.record(record.frame && record.frame->width() == size.width && record.frame->height() == size.height &&
                      (surface ? surface->contentTopInset() : -1) >= inset,
                  QStringLiteral("direct mini information has the intended width and reserves the physical camera "
                                 "area"));
    // Spells out the layout's formula as a second source for the numbers. With an inset of 0 the
    // height is max(12, 44) + 236 + 12 = 292. The width is the screen's less 32, held between 288
    // and 978: a width of 1920 gives 978, 1000 gives 968 and 300 gives 288.
    counts.record(size.height == std::max(inset + 12, 44.0) + 236 + 12 &&
                      size.width == std::min(std::max(stack.screen.standardWidth() - 32, 288.0), 978.0),
                  QStringLiteral("the default seven-card Mini fits four fixed-width columns within its screen and "
                                 "preserves the safe area"));
    // Without motion the island appears at its full size at once: there is no intermediate width to see.
    if (!stack.desktopReducesMotion()) {
        // The sample has to be taken before the wait below, which lasts until the island has
        // reached its target. It must be wider than 100 yet at least half a unit short of the
        // final width, with its top edge already in place.
        stack.shortPause();
        const std::optional<QRectF> opening = stack.renderedIslandFrame();
        counts.record(opening && record.frame && opening->width() > 100 &&
                          opening->width() < record.frame->width() - 0.5 && reachesScreenTop(opening),
                      QStringLiteral("the direct transition passes through an intermediate width while keeping its "
                                     "top anchor"));
    }
    // The result of the wait is not used; the check on the rendered geometry evaluates the same
    // condition again and records the outcome.
    WorkbenchTopEntryStack::waitUntil([&] { return atTarget(stack.renderedIslandFrame()); });

    counts.record(entry.isSummaryVisible() && workbenchHidden(),
                  QStringLiteral("summary mode shows the native quick-information panel without opening the "
                                 "workbench"));
    counts.record(atTarget(stack.renderedIslandFrame()),
                  QStringLiteral("the rendered mini information reaches its target geometry at the end of expansion"));

    // The light look at 0.82: the island's glass takes the light material over the same frame.
    const auto savedOpacity = stack.launcher->configuration().settings.glassOpacity;
    // Saved before anything is changed, since both the look and the opacity are put back after
    // this check and the theme loop builds on the saved look.
    const auto savedAppearance = stack.launcher->configuration().settings.workbenchAppearance;
    stack.launcher->setInterfaceOpacity(0.82);
    model.setAppearance(ZazovoruVoda::DarireriAppearance::light);
    // The island's own operation, which the entry runs on a new look: its glass and its Mini are made again.
    const auto applyIslandAppearance = [&stack] {
        if (stack.island)
            stack.island->applyAppearance();
    };
    applyIslandAppearance();
    model.applyAppearance();
    // Fetched again because applying a look makes the glass anew, so the pointer taken earlier may
    // no longer be the current surface.
    surface = stack.island ? stack.island->surface() : nullptr;
    // The expected material opacity is 0.87 although the interface opacity was just set to 0.82.
    // The theme loop expects the same 0.87 for a light look under the saved opacity, so the value
    // goes with the light look and not with the launcher's setting.
    counts.record(surface && surface->materialOpacity() == 0.87 && surface->usesLightAppearance() &&
                      stack.launcher->configuration().settings.workbenchAppearance ==
                          ZazovoruVoda::DarireriAppearance::light &&
                      sameFrame() && atTarget(stack.renderedIslandFrame()),
                  QStringLiteral("Mini applies the light material opacity and preserves its geometry"));
    // Restores both values before applying them to the island and the workbench, so neither is
    // drawn with a mixture of old and new settings.
    model.setAppearance(savedAppearance);
    stack.launcher->setInterfaceOpacity(savedOpacity);
    applyIslandAppearance();
    model.applyAppearance();

    // Every theme over the saved look, written into the settings without a save: the island takes the theme and
    // keeps that look's one glass and its frame.
    const ZazovoruVoda::DarireriTheme savedTheme = stack.launcher->configuration().settings.workbenchTheme;
    // Has to be read after the saved look is back in force; read any earlier it would describe the
    // light look set for the previous check. It selects the opacity expected for every theme, 0.87
    // for light and 0.72 otherwise.
    const bool savedLight = model.light();
    // Changes two fields in a copy of the whole configuration and hands that back, so all other
    // settings keep their values.
    const auto writeLook = [&stack](ZazovoruVoda::DarireriTheme theme, ZazovoruVoda::DarireriAppearance appearance) {
        ZazovoruVoda::DarireriConfiguration configuration = stack.launcher->configuration();
        configuration.settings.workbenchTheme = theme;
        configuration.settings.workbenchAppearance = appearance;
        stack.launcher->setConfiguration(configuration);
    };
    // Each entry pairs a theme with its name, and the name ends the check's title, so a failure
    // tells which theme it was.
    for (const auto &[theme, name] : ZazovoruVoda::EnumCases<ZazovoruVoda::DarireriTheme>::values) {
        writeLook(theme, savedAppearance);
        model.applyAppearance();
        applyIslandAppearance();
        surface = stack.island ? stack.island->surface() : nullptr;
        counts.record(surface && surface->theme() == theme &&
                          surface->materialOpacity() == (savedLight ? 0.87 : 0.72) && sameFrame(),
                      QStringLiteral("mini retains its safe-area geometry and shared material for ") +
                          QString::fromUtf8(name.data(), qsizetype(name.size())));
    }
    // Without this the Mini would go into the layout checks with the last theme of the loop.
    writeLook(savedTheme, savedAppearance);
    model.applyAppearance();
    applyIslandAppearance();

    // Layout editing through the Mini's own controls.
    QWidget *M = stack.island;
    QWidget *V = stack.miniContent();
    if (M == nullptr || V == nullptr) {
        counts.record(false, QStringLiteral("the real Mini exposes its own native content for modular interactions"));
        return true;
    }
    // A copy taken before editing starts. Comparing the preferences with it later shows whether a
    // draft change was stored before it was confirmed.
    const ZazovoruVoda::WorkbenchTopEntryPreferences P0 = entry.preferences();
    pressEach(stack, counts, V,
              {{"mini-configure", "the real Mini enters layout editing through its native control"},
               {"mini-card-codex", "the real Mini focuses a card without opening the workbench while editing"}});
    // The focused widget inside the Mini can be missing even after the card was pressed; the key
    // then goes to the Mini's window itself.
    QWidget *focus = M->focusWidget();
    std::printf("DETAIL mini keyboard before key=%s active=%s firstResponder=%s\n",
                M->isActiveWindow() ? "true" : "false",
                QGuiApplication::applicationState() == Qt::ApplicationActive ? "true" : "false",
                focus != nullptr ? focus->metaObject()->className() : "nil");
    // sendEvent delivers the key directly and returns once it is handled, so the step does not
    // depend on the desktop giving the Mini keyboard focus, and the event may live on the stack.
    // The lines printed around it are diagnostics and decide nothing.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(focus != nullptr ? focus : M, &down);
    // A whole pause: a draft change that the Mini stored a moment later would be seen as an early save.
    stack.pause();
    std::printf("DETAIL mini keyboard after order=%s\n", joined(entry.preferences().cardOrder).c_str());
    std::fflush(stdout);
    counts.record(entry.preferences() == P0 && workbenchHidden(),
                  QStringLiteral("a real Mini down-arrow edits only the draft without opening the workbench or "
                                 "saving early"));
    // The same control opens a draft and confirms it: pressed while editing, it saves.
    pressEach(stack, counts, V, {{"mini-configure", "the real Mini confirms the keyboard-reordered draft"}});
    // The expected order has codex directly after claude, where the down-arrow puts the focused
    // card. It lists eight cards while the default visible set has seven: traffic keeps a place in
    // the order but does not appear among the displayed cards later on.
    counts.record(entry.preferences().cardOrder ==
                          cards({"network", "thermal", "capacity", "todo", "claude", "codex", "cpu", "traffic"}) &&
                      entry.preferences().visibleCards == WorkbenchMiniCardID::defaultVisible() && workbenchHidden(),
                  QStringLiteral("saving persists the real down-arrow reorder within the quota column without "
                                 "navigation"));

    // The content is asked for again after a save and not carried over from V, and the same is
    // done once more before the defaults are restored.
    QWidget *V2 = stack.miniContent();
    if (V2 == nullptr) {
        counts.record(false, QStringLiteral("the Mini retains its content host after saving the keyboard layout"));
        return false;
    }
    pressEach(stack, counts, V2,
              {{"mini-configure", "the real Mini reopens a draft to hide quota cards"},
               {"mini-hide-codex", "the native hide control edits codex visibility"},
               {"mini-hide-claude", "the native hide control edits claude visibility"}});
    // The frame must still equal the recorded one although two cards are hidden in the draft, so
    // the Mini may contract only on confirmation.
    counts.record(entry.preferences().visibleCards == WorkbenchMiniCardID::defaultVisible() && sameFrame(),
                  QStringLiteral("native hide controls keep the saved card set and stable editing width until "
                                 "confirmation"));
    pressEach(stack, counts, V2, {{"mini-configure", "finishing native layout editing applies the selected card set"}});
    const auto displayed = entry.displayedCardIDs();
    const auto contracted = WorkbenchMiniLayout::panelSize(displayed, stack.screen.standardWidth(), inset, notch);
    const std::optional<QRectF> now = stack.islandFrame();
    counts.record(displayed == cards({"network", "thermal", "capacity", "todo", "cpu"}) && now &&
                      now->width() == contracted.width && now->height() == size.height,
                  QStringLiteral("hiding a column contracts the real Mini width while preserving its fixed "
                                 "safe-area height"));

    // If the content is gone, the presses are skipped, but the check after this block still runs
    // and expects defaults that nothing has restored. P1 is a fresh copy because the preferences
    // have been saved twice since P0 was taken.
    if (QWidget *V3 = stack.miniContent()) {
        const ZazovoruVoda::WorkbenchTopEntryPreferences P1 = entry.preferences();
        pressEach(stack, counts, V3,
                  {{"mini-configure", "restoring defaults begins a native Mini draft"},
                   {"mini-show-configuration", "the native Mini opens its card configuration"},
                   {"mini-restore", "the native configuration restores default cards in its draft"}});
        counts.record(entry.preferences() == P1, QStringLiteral("restoring default cards also waits for confirmation"));
        pressEach(stack, counts, V3, {{"mini-configure", "the native Mini confirms restored defaults"}});
    }
    const ZazovoruVoda::WorkbenchTopEntryPreferences restored = entry.preferences();
    // Equal window numbers show that the panel opened at the first approach was kept through all
    // the editing and not replaced by a new one. The frame has to be back at the recorded one as
    // well.
    counts.record(restored.visibleCards == WorkbenchMiniCardID::defaultVisible() &&
                      restored.cardOrder == WorkbenchMiniCardID::builtIn() && restored.usesDefaultLayout &&
                      sameFrame() && stack.summaryWindowNumber() == record.window,
                  QStringLiteral("restoring seven default cards reuses the same native panel and restores its "
                                 "four-column geometry"));
    return true;
}

// Relies on runMiniApproach: the Mini is still open, and the record holds the window number and
// frame that must survive closing, reopening and reversal. It continues the uptimes from there and
// ends with the workbench closed.
void WorkbenchTopEntryChecks::runIslandAndHeader(WorkbenchTopEntryStack &stack, CheckCounts &counts,
                                                 const TopEntrySummaryPanelRecord &record)
{
    WorkbenchTopEntryController &entry = *stack.controller;
    WorkbenchWindowController &windows = *stack.workbench;
    WorkbenchAppModel &model = windows.model();
    QWidget *W = windows.window();
    if (W == nullptr)
        return;
    // The fixture's own content view and the frame the window was moved to, not what it has now.
    const auto *const content = stack.setupContentView;
    const QRect moved = stack.movedFrame;
    const auto C = stack.centre;
    const auto T = stack.top;
    const auto sameWindow = [&stack, &record] { return stack.summaryWindowNumber() == record.window; };
    const auto sameFrame = [&stack, &record] { return stack.islandFrame() == record.frame; };
    const auto closeWorkbench = [&model, W] {
        if (model.closeWindow)
            model.closeWindow();
        WorkbenchTopEntryStack::waitUntil([W] { return !W->isVisible(); });
    };
    // The sum always differs from this process's own id, so the entry is told that another
    // application has become active.
    const std::int64_t another = QCoreApplication::applicationPid() + 100000;

    entry.applicationDidActivate(another);
    stack.pause();
    counts.record(!entry.isSummaryVisible() && !W->isVisible() &&
                      !stack.launcher->startupActions().isRegularActivationPolicy(),
                  QStringLiteral("unlike a complete workbench, the compact Mini still closes on another-app "
                                 "activation"));

    // A departure followed by a new arrival opens the Mini again; 0.2 s at the top, from 15.5 to
    // 15.7, is enough.
    pollEach(stack, {{C, 15.4}, {T, 15.5}, {T, 15.7}});
    stack.pause();
    if (record.frame) {
        // The point is centred horizontally, 24 units above the lower edge. For a Mini 292 high
        // whose top is at 0 that is y = 268, still inside the frame.
        entry.handleOutsideClick(stack.storedPoint({record.frame->center().x(), record.frame->bottom() - 24}));
        counts.record(entry.isSummaryVisible(),
                      QStringLiteral("a click inside the expanded island preserves its information surface"));
    }
    pollEach(stack, {{T, 15.8}, {T, 16.1}});
    counts.record(entry.isSummaryVisible() && sameWindow() && sameFrame(),
                  QStringLiteral("staying over the open island does not restart anticipation or repeat expansion"));

    // After 0.35 s away from the top the collapse begins, and the pointer is back 0.01 s later.
    // The short pause lets the collapse get under way before the hover is confirmed at 16.92; the
    // full pause then outlasts the exit, so an old completion that still hid the Mini would be
    // seen.
    pollEach(stack, {{C, 16.2}, {C, 16.55}, {T, 16.56}});
    stack.shortPause();
    stack.poll(T, 16.92);
    stack.pause();
    counts.record(entry.isSummaryVisible() && sameWindow() && sameFrame() && shown(stack.island),
                  QStringLiteral("re-entry during collapse reverses the same surface without a stale completion "
                                 "hiding the new mini"));

    // The same 0.35 s of absence as before, this time with no return, so the collapse runs to its
    // end.
    pollEach(stack, {{C, 17}, {C, 17.35}});
    stack.pause();
    counts.record(!entry.isSummaryVisible(),
                  QStringLiteral("leaving the top summary closes its native panel after the exit delay"));

    pollEach(stack, {{T, 18}, {T, 18.36}});
    stack.pause();
    entry.dismissPresentation(false);
    // The pointer has not left the top since the dismissal, and staying there must not open the
    // Mini again.
    stack.poll(T, 18.8);
    counts.record(!entry.isSummaryVisible(),
                  QStringLiteral("context dismissal closes the quick summary and prevents immediate hover "
                                 "reactivation"));
    // The reading at the centre has to come first: after a dismissal, the Mini is expected to open
    // again only once the pointer has left the top and returned.
    pollEach(stack, {{C, 18.9}, {T, 19}, {T, 19.2}});
    stack.pause();
    counts.record(entry.isSummaryVisible() && !W->isVisible(),
                  QStringLiteral("the compact Mini can reopen while the canonical workbench remains closed"));

    WorkbenchContextModel &context = stack.context->model();
    // An empty result from the press counts as a failure in the same way as false.
    const bool noCity = !context.settings().city.has_value();
    // With a city configured the date link is not pressed at all.
    counts.record(noCity && WorkbenchTopEntryChecks::pressMiniOpenContextDate(stack.miniContent()).value_or(false),
                  QStringLiteral("the real Mini date entry responds before a city is configured"));
    stack.pause();
    // Compares the geometry with the frame recorded when the window was moved, and the content
    // with the view it was built with, so a window made anew or put back at its default place
    // would fail.
    counts.record(!entry.isSummaryVisible() && shown(W) && windows.activeWindow() == W && W->geometry() == moved &&
                      windows.rootView() == content && stack.launcher->startupActions().isRegularActivationPolicy(),
                  QStringLiteral("expanding Mini restores the same positioned ordinary window, content and Dock "
                                 "target"));
    counts.record(model.route() == ZazovoruVoda::WorkbenchRoute::overview && !context.showWeather() &&
                      !model.modals().isPresenting(),
                  QStringLiteral("the Mini date opens Home without a city dialog"));

    // Opening the workbench closed the Mini, so the workbench is hidden and the hover repeated to
    // reach the second link.
    closeWorkbench();
    pollEach(stack, {{C, 19.3}, {T, 19.4}, {T, 19.7}});
    stack.pause();
    counts.record(WorkbenchTopEntryChecks::pressMiniOpenContextWeather(stack.miniContent()).value_or(false),
                  QStringLiteral("the real Mini weather header responds before a city is configured"));
    stack.pause();
    counts.record(shown(W) && model.route() == ZazovoruVoda::WorkbenchRoute::calendar && context.showWeather() &&
                      model.modals().isPresenting(),
                  QStringLiteral("the Mini weather header opens the city picker on Calendar & Reminders"));

    // Gives the id of the topmost dialog, or nothing when none is up. Comparing ids tells a dialog
    // that stayed from one that was closed and opened again.
    const auto presentationID = [&model]() -> std::optional<QUuid> {
        const auto topmost = model.modals().topmostPresentation();
        if (!topmost)
            return std::nullopt;
        return topmost->id;
    };
    const std::optional<QUuid> picker = presentationID();
    // Two further requests arrive while the city picker is up: one for the picker itself and one
    // for another page. Neither may replace the dialog or leave the calendar.
    model.openFromTopEntry(WorkbenchMiniHeaderDestination::calendarCitySettings);
    model.openFromTopEntry(WorkbenchMiniHeaderDestination::home);
    stack.pause();
    // Two absent ids would compare as equal, so the check also asks for exactly one presentation.
    counts.record(model.route() == ZazovoruVoda::WorkbenchRoute::calendar && presentationID() == picker &&
                      model.modals().presentations().size() == 1,
                  QStringLiteral("repeated Mini header navigation preserves the current city draft and its calendar "
                                 "page"));
    context.dismissDialogs();
    stack.pause();
    counts.record(model.route() == ZazovoruVoda::WorkbenchRoute::calendar && !model.modals().isPresenting(),
                  QStringLiteral("closing the city picker leaves Calendar & Reminders open"));
    closeWorkbench();
}

// Crosses a running close with full-screen and minimize requests, then covers minimization,
// reopening and the plain close. The permission check is recorded on both ways out, including the
// early one without a window.
void WorkbenchTopEntryChecks::runFullScreenMinimizeAndReopen(WorkbenchTopEntryStack &stack, CheckCounts &counts)
{
    WorkbenchWindowController &windows = *stack.workbench;
    WorkbenchAppModel &model = windows.model();
    DarireriController &launcher = *stack.launcher;
    // The last check of the stretch, after every window command: none of them asked for a permission either.
    const auto recordNoPermissionRequests = [&stack, &counts] {
        counts.record(stack.calendarSystem->permissionRequests == 0 && stack.calendarSystem->reads == 0 &&
                          stack.reminders->permissionRequests == 0,
                      QStringLiteral("top entry integration does not request permissions or access calendar "
                                     "accounts"));
    };
    QWidget *W = windows.window();
    if (W == nullptr) {
        recordNoPermissionRequests();
        return;
    }
    launcher.menuActions().requestWorkbench();
    WorkbenchTopEntryStack::waitUntil([W] { return W->isVisible() && W->windowOpacity() >= 0.999; });
    // The page shown at this point is the reference for both reopenings below.
    const ZazovoruVoda::WorkbenchRoute pageB = model.route();
    // A window that is opening can also be partly transparent. What marks a close is that the
    // model already reports the window as not visible while it is still on screen.
    const auto fading = [W, &model] { return W->isVisible() && W->windowOpacity() < 0.99 && !model.windowVisible(); };
    // Stops waiting as soon as the opacity has dropped and tests the state at once, so that the
    // next request lands inside the fade. It returns false if the close had already ended, which
    // fails the check that depends on it.
    const auto closeAndCatchTheFade = [W, &model, &fading] {
        if (model.closeWindow)
            model.closeWindow();
        WorkbenchTopEntryStack::waitUntil([W] { return W->windowOpacity() < 0.99; });
        return fading();
    };

    // Without a compositor a close ends at once: there is no fade for a later request to cancel, and the two
    // checks of a cancelled fade are left out.
    if (Palette::translucentWindows()) {
        // No full-screen transition of the system starts: the request is only recorded.
        QWidget *toggled = nullptr;
        // The real handler is kept so that it can be put back after the check.
        const auto kept = windows.performFullScreenToggle;
        windows.performFullScreenToggle = [&toggled](QWidget *window) { toggled = window; };
        const bool fade1 = closeAndCatchTheFade();
        launcher.menuActions().toggleWorkbenchFullScreenFromMenu();
        stack.pause();
        // Besides the recorded request, the window must be fully opaque and still visible after
        // the pause; a close that was not cancelled would have hidden it by then.
        counts.record(fade1 && toggled == W && W->isVisible() && W->windowOpacity() == 1.0 && model.windowVisible() &&
                          launcher.startupActions().isRegularActivationPolicy(),
                      QStringLiteral("a fresh fullscreen menu request cancels a live close fade before crossing the "
                                     "OS transition boundary"));
        // The replacement holds a reference to a variable local to this block, so it must not stay
        // installed once the block is left.
        windows.performFullScreenToggle = kept;

        const bool fade2 = closeAndCatchTheFade();
        if (model.minimizeWindow)
            model.minimizeWindow();
        // Read before any event is processed, so the opacity has to be restored within the
        // minimize call itself and not by a later animation step.
        const double opacityAtOnce = W->windowOpacity();
        WorkbenchTopEntryStack::waitUntil([W] { return W->isMinimized(); });
        stack.pause();
        counts.record(fade2 && opacityAtOnce == 1.0 && W->isMinimized() && W->windowOpacity() == 1.0 &&
                          launcher.startupActions().isRegularActivationPolicy(),
                      QStringLiteral("a fresh minimize request restores opacity and invalidates an in-progress close "
                                     "completion"));
    } else {
        std::printf("SKIP top entry close-fade cancellation (no compositor: a close ends at once)\n");
        std::fflush(stdout);
        // Minimizes here too, because the check after the branches and the reopening both start
        // from a minimized window.
        if (model.minimizeWindow)
            model.minimizeWindow();
        WorkbenchTopEntryStack::waitUntil([W] { return W->isMinimized(); });
        stack.pause();
    }
    // Qt still counts a minimized window as visible, so the suspended state is read from the model
    // and not from isVisible.
    counts.record(W->isMinimized() && !model.windowVisible() && launcher.startupActions().isRegularActivationPolicy(),
                  QStringLiteral("native minimization preserves the Dock target while suspending the foreground "
                                 "surface"));

    const bool reopened = stack.reopen();
    WorkbenchTopEntryStack::waitUntil(
        [W, &model] { return !W->isMinimized() && W->isVisible() && model.windowVisible(); });
    counts.record(reopened && !W->isMinimized() && W->isVisible() && model.windowVisible() && model.route() == pageB &&
                      launcher.startupActions().isRegularActivationPolicy(),
                  QStringLiteral("Dock reopen deminiaturizes the same ordinary window and retains its current page"));

    if (model.closeWindow)
        model.closeWindow();
    WorkbenchTopEntryStack::waitUntil([W] { return !W->isVisible(); });
    // Distinguishes hiding from quitting: the launcher must still hold this same controller, the
    // model must not be quitting, and the calendar must not have suspended its notifications.
    counts.record(!W->isVisible() && !model.windowVisible() && !launcher.startupActions().isRegularActivationPolicy() &&
                      launcher.workbenchController() == static_cast<WorkbenchWindowControlling *>(&windows) &&
                      !model.quitting() && !stack.calendar->ownNotificationsSuspendedForQuit(),
                  QStringLiteral("custom close only hides the frontend, returns to background mode and preserves "
                                 "running services"));
    counts.record(!LauncherQuitActions::applicationShouldTerminateAfterLastWindowClosed(),
                  QStringLiteral("closing the last workbench window never terminates the background app"));
    (void)stack.reopen();
    // This reopening starts from a closed window, where the one before started from a minimized
    // one. Its return value is dropped and the resulting window, page and activation policy are
    // checked instead.
    WorkbenchTopEntryStack::waitUntil([W, &model] { return W->isVisible() && model.windowVisible(); });
    counts.record(W->isVisible() && model.route() == pageB && launcher.startupActions().isRegularActivationPolicy(),
                  QStringLiteral("Dock/application reopen after close restores the same controller and page"));
    recordNoPermissionRequests();
}

} // namespace QuorvelDarireri
