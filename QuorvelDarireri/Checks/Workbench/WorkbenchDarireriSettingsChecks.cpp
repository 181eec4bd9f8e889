/*
 * Drives a real launcher controller and settings model over a temporary folder and checks what
 * reaches the store, the binding lists and the error state. run() is one sequence in which later
 * steps build on earlier ones: settings and two bindings are saved, lists are built from them, a
 * draft blocks a removal, and the removal is then made and undone. The controller comes first and
 * goes last, since the model and the lists are built on it. An exception in the sequence becomes a
 * failed check, and both ways out go through the same tear-down.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchDarireriSettingsChecks.h"

#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/LauncherEventLoopServices.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/DarireriBindingListRow.h"
#include "QuorvelDarireri/NativeViews/DarireriBindingListView.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/FlippedView.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettingsModel.h"

#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <QDir>
#include <QUuid>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

/// A web binding on a reserved example host; saving it never opens it.
KeyBinding settingsChecksBinding(const std::string &name, const std::string &path)
{
    LaunchTarget target;
    target.kind = TargetKind::web;
    target.name = name;
    // The path follows the host directly, so it has to begin with a slash.
    target.location = "https://example.com" + path;
    return KeyBinding(target, "");
}

/// Two absent bindings are equal; present ones by target and alias.
bool settingsChecksSameBinding(const std::optional<KeyBinding> &left, const std::optional<KeyBinding> &right)
{
    if (!left || !right)
        return !left && !right;
    return left->target == right->target && left->alias == right->alias;
}

std::optional<KeyBinding> settingsChecksBindingOf(const DarireriConfiguration &configuration, const std::string &key)
{
    // Uses find, so asking for an unbound key adds nothing to the map. The binding is returned as
    // a copy and stays usable after the configuration changes or goes away.
    const auto found = configuration.bindings.find(key);
    return found == configuration.bindings.end() ? std::nullopt : std::optional<KeyBinding>(found->second);
}

/// Limits hold as written in a release build; a sanitizer build stretches them by the run's time scale.
std::chrono::milliseconds settingsChecksScaled(std::chrono::milliseconds limit)
{
    return CheckWait::scaled(limit);
}

} // namespace

bool WorkbenchDarireriSettingsChecks::waitForApplicationScan(DarireriController &controller,
                                                             std::chrono::milliseconds limit)
{
    // Returns at once when no scan is running, because waiting for a signal that has already
    // passed would use up the whole limit.
    if (!controller.state().scanning())
        return true;
    // The state is read again after a failed wait, so a scan that ended without the signal being
    // caught still counts as finished. False means the scan is still marked as running.
    return CheckWait::forSignal(&controller, &DarireriController::applicationScanFinished,
                                settingsChecksScaled(limit)) ||
           !controller.state().scanning();
}

CheckCounts WorkbenchDarireriSettingsChecks::run()
{
    // Hands on a default-constructed factory, which reaches runBindingsModalChecks unchanged.
    return run(DarireriBindingsManagerFactory());
}

CheckCounts WorkbenchDarireriSettingsChecks::run(const DarireriBindingsManagerFactory &makeManager)
{
    CheckCounts counts;
    // The random identifier gives each run its own folder, so parallel runs do not share stored
    // settings and the removal at the end deletes only what this run made.
    const std::filesystem::path directory =
        std::filesystem::path(QDir::tempPath().toStdString()) /
        ("quorvel-launcher-settings-checks-" +
         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());

    DarireriControllerEnvironment environment;
    environment.screens = &displayScreens();

    useEventLoopServices(environment);
    environment.arguments = {"quorvel"};
    environment.applicationSupport = directory;
    // Answers the migration step with a fixed result, so no earlier user data is brought into the
    // fixture through it.
    environment.migrate = [](const std::filesystem::path &) { return LegacyIdentityMigration::Outcome::noLegacyData; };
    auto controller = std::make_unique<DarireriController>(environment, directory);
    std::unique_ptr<WorkbenchDarireriSettingsModel> model;
    std::vector<std::unique_ptr<DarireriBindingListView>> lists;

    const auto tearDown = [&] {
        // The panel may be missing when an exception came early. Shortcuts are released and the
        // panel is hidden while the controller that provides them still exists.
        if (controller->views().panel) {
            controller->services().hotKey->unregister();
            controller->services().bindingHotKeys->unregisterAll();
            controller->views().panel->hide();
        }
        // The lists were built with references to the controller and the model with a pointer to
        // it, so both go before the controller does.
        lists.clear();
        model.reset();
        // A scan the page asked for must not read a folder that is being removed.
        waitForApplicationScan(*controller);
        controller.reset();
        std::error_code ignored;
        // The error_code form reports a failed deletion without throwing, so leftover files cannot
        // disturb the results already recorded.
        std::filesystem::remove_all(directory, ignored);
    };

    // Nothing in this configuration asks for a system-wide shortcut; the last check relies on it.
    DarireriConfiguration fixture = controller->configuration();
    fixture.settings.workbenchHotKey.reset();
    fixture.settings.applicationViewHotKey.reset();
    fixture.settings.darireriHotKey.reset();
    fixture.settings.directLaunchPrefix.reset();
    fixture.bindingHotKeys.clear();
    controller->setConfiguration(fixture);

    const KeyBinding first = settingsChecksBinding("Synthetic first", "/first");
    const KeyBinding second = settingsChecksBinding("Synthetic second", "/second");
    try {
        // The configuration without shortcuts is stored before the panel and the model are made,
        // so neither starts from a store that asks for one.
        controller->store().save(controller->configuration());
        controller->startupActions().makePanel();
        model = std::make_unique<WorkbenchDarireriSettingsModel>(controller.get());

        // The third setting matters beyond this check: hiding unbound keys is what limits the
        // ordinary list further down to two rows.
        const bool updated = model->applySettings([](DarireriSettings &settings) {
            settings.display = DisplayMode::list;
            settings.defaultView = DarireriDefaultView::applications;
            settings.hideUnboundKeys = true;
        });
        counts.record(updated,
                      QStringLiteral("darireri settings save the real default view, visibility and list layout"));

        // Read back through the store and not from the controller's memory, so a change that was
        // never written fails here.
        const std::optional<DarireriConfiguration> reloaded = controller->store().load();
        counts.record(reloaded && reloaded->settings.display == DisplayMode::list &&
                          reloaded->settings.defaultView == DarireriDefaultView::applications &&
                          reloaded->settings.hideUnboundKeys,
                      QStringLiteral("darireri presentation preferences survive storage reload"));

        const bool savedFirst = model->saveBinding(first, "A", false);
        // The second save is tried only if the first succeeded. Both bindings are needed later:
        // the list order and the undo check each expect A and = to be present.
        const bool savedSecond = savedFirst && model->saveBinding(second, "=", false);
        counts.record(savedFirst && savedSecond,
                      QStringLiteral("binding manager writes separate physical keys without executing either target"));

        const std::optional<DarireriConfiguration> stored = controller->store().load();
        counts.record(
            stored && settingsChecksSameBinding(settingsChecksBindingOf(*stored, "A"), first),
            QStringLiteral("binding manager persists selected target through the existing configuration store"));

        const QRect listFrame(0, 0, 600, 320);
        lists.push_back(
            std::make_unique<DarireriBindingListView>(*controller, *controller->views().editing, listFrame));
        // The reference stays valid when the vector grows, because the view lives on the heap and
        // only its owning pointer moves.
        const DarireriBindingListView &ordinary = *lists.back();
        std::vector<std::string> shownKeys;
        for (const DarireriBindingListRow *row : ordinary.rows())
            shownKeys.push_back(row->key());
        // A was saved first but = is expected first, so the order in which bindings were saved
        // must not show in the list. The exact comparison also rejects any extra row for an
        // unbound key.
        counts.record(shownKeys == std::vector<std::string>{"=", "A"},
                      QStringLiteral("ordinary list hides unbound keys and preserves physical keyboard order"));
        bool contained = ordinary.document() != nullptr;
        if (contained) {
            // The document's rect starts at 0,0 and a row's geometry is relative to its parent, so
            // the comparison holds only while rows are direct children of the document.
            const QRect document = ordinary.document()->rect();
            for (const DarireriBindingListRow *row : ordinary.rows())
                contained = contained && document.contains(row->geometry());
        }
        counts.record(contained, QStringLiteral("list rows are contained by their independent scroll document"));

        // The draft is in place before the second list is built. Nothing else changed, so the
        // growth from 2 rows to 38 is due to editing.
        controller->state().setDraft(BindingEditor(controller->configuration().bindings));
        lists.push_back(
            std::make_unique<DarireriBindingListView>(*controller, *controller->views().editing, listFrame));
        const DarireriBindingListView &editingList = *lists.back();
        // The row count is compared with the keyboard layout here and with the number 38 below, so
        // adding a key to the layout means updating the check as well. With two keys bound, 36 of
        // the rows are unbound.
        bool everyRowEditing = editingList.rows().size() == KeyboardLayout::keys().size();
        for (const DarireriBindingListRow *row : editingList.rows())
            everyRowEditing = everyRowEditing && row->editing();
        counts.record(everyRowEditing && editingList.rows().size() == 38,
                      QStringLiteral("editing list exposes all 38 positions even when unbound keys are hidden"));

        // A missing binding asks for removal. The call must be refused, and A must still hold its
        // first target, so a refusal that had already changed the data would fail too.
        const bool removedDuringDraft = model->saveBinding(std::nullopt, "A", false);
        counts.record(!removedDuringDraft &&
                          settingsChecksSameBinding(settingsChecksBindingOf(model->configuration(), "A"), first),
                      QStringLiteral("settings reject binding changes while a separate launcher draft is active"));

        // With the draft cleared, the same call as before has to succeed, which shows that the
        // draft was the reason for the refusal.
        controller->state().setDraft(std::nullopt);
        const bool removed = model->saveBinding(std::nullopt, "A", false);
        counts.record(removed && !settingsChecksBindingOf(controller->configuration(), "A"),
                      QStringLiteral("binding removal uses real persisted configuration"));

        // Depends on the removal of A just above. The = binding is checked too, so an undo that
        // brought back A at the cost of other bindings would fail.
        model->undoLastRemoval();
        counts.record(settingsChecksSameBinding(settingsChecksBindingOf(controller->configuration(), "A"), first) &&
                          settingsChecksSameBinding(settingsChecksBindingOf(controller->configuration(), "="), second),
                      QStringLiteral("removal undo restores only the removed binding"));
        // The text is compared exactly, so a new wording in the model has to be repeated here.
        counts.record(model->status() == std::optional<std::string>("已撤销移除"),
                      QStringLiteral("successful removal undo replaces its obsolete status message"));

        // A full copy, taken after the undo, so the failed save can be compared with every value
        // and not just the two it tries to change.
        const DarireriConfiguration before = controller->configuration();
        // Turning off both actions and applications is the combination that must be refused; the
        // callback itself runs normally and the save reports false.
        const bool invalidSaved = model->applySettings([](DarireriSettings &settings) {
            settings.actionsEnabled = false;
            settings.applicationsEnabled = false;
        });
        counts.record(!invalidSaved, QStringLiteral("invalid panel configuration fails visibly"));
        // Controller and model are compared separately, so a rejected value that stayed behind in
        // only one of them is noticed.
        counts.record(controller->configuration() == before && model->configuration() == before &&
                          model->error().has_value(),
                      QStringLiteral("failed settings save retains persisted values and reports an error"));
    } catch (const std::exception &error) {
        counts.record(false, QStringLiteral("unexpected launcher settings check failure: ") +
                                 QString::fromStdString(error.what()));
        // The modal checks are left out on this path, because they need the controller and model
        // in the state that the full sequence leaves.
        tearDown();
        return counts;
    }

    // The binding manager modal's checks (WorkbenchBindingManagerModalChecks.cpp).
    counts += runBindingsModalChecks(*controller, *model, makeManager);

    // Has to come before the tear-down, which unregisters all shortcuts and would hide one
    // registered by mistake. Standing after the modal checks, it covers them as well.
    counts.record(!controller->services().hotKey->shortcut() &&
                      controller->services().bindingHotKeys->shortcuts().empty(),
                  QStringLiteral("isolated launcher settings and modal checks never register a system shortcut"));
    tearDown();
    return counts;
}

} // namespace QuorvelDarireri
