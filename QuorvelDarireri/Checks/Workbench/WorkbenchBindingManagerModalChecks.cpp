// The second half of the launcher settings checks: the production binding manager mounted in a hidden window with
// the shared modal host, driven through its inspection hook, the modal coordinator and the launcher controller's
// real configuration store.

#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Launcher/DarireriBindingsModalFixture.h"
#include "QuorvelDarireri/Checks/Launcher/DarireriBindingsModalRoot.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchDarireriSettingsChecks.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingInspection.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettingsModel.h"

#include "ZazovoruVoda/Launcher/KeyboardLayout.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

using namespace std::chrono_literals;

// Width by which a dialog content is recognised among the widgets; heights vary with the content
// and are judged by the script.
constexpr double kBindingsModalMaterialWidth = 470;
// Common start of the web addresses the script types, apart from the refused one.
constexpr char kBindingsModalHost[] = "https://example.com";

std::string bindingsModalAddress(const std::string &path)
{
    return kBindingsModalHost + path;
}

// Typed in step 3 and discarded in step 7; step 8 then expects an empty field. The static is built
// on the first call, so the reference stays valid for later ones.
const std::string &bindingsModalDraftAddress()
{
    static const std::string address = bindingsModalAddress("/unsaved-v5-draft");
    return address;
}

// Typed once in step 10 and submitted twice: the first save meets the blocked file, the second
// must succeed with the text still in the editor.
const std::string &bindingsModalSavedAddress()
{
    static const std::string address = bindingsModalAddress("/saved-v5-editor");
    return address;
}

/// A file address with an empty host: refused as a web target.
const std::string &bindingsModalRefusedAddress()
{
    static const std::string address = "file:///not-an-allowed-web-target";
    return address;
}

/// One pass of the run loop long enough for published changes, dialog layers and their layout to land.
void bindingsModalSettle()
{
    CheckWait::settle(40ms);
}

/// The pending layout of the whole window, done now.
void bindingsModalLayOut()
{
    // A null receiver covers the pending layout requests of the thread's objects, so sizes read
    // straight afterwards are not those of an earlier layout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

/// Shortest form that reads back the same, always with a fractional part ("470.0").
std::string bindingsModalNumber(double value)
{
    char buffer[64];
    // Without a precision argument to_chars writes the shortest text that reads back to the same
    // double, for which 64 characters are ample.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // 470 comes out as "470" and becomes "470.0". An exponent is left as it is, and the n in the
    // search set keeps "inf" and "nan" from getting a fraction.
    if (text.find_first_of(".eEn") == std::string::npos)
        text += ".0";
    return text;
}

// None means that the read hook is empty, which is the state step 7 expects once the editor is
// gone. Callers therefore test the result before reading a field.
std::optional<WorkbenchBindingInspection::Snapshot> bindingsModalSnapshot(const WorkbenchBindingInspection &inspection)
{
    if (!inspection.readEditor)
        return std::nullopt;
    return inspection.readEditor();
}

// Hands out a copy, so the result stays usable after the configuration changes. A key without a
// binding gives none instead of throwing.
std::optional<KeyBinding> bindingsModalBinding(const DarireriConfiguration &configuration, const std::string &key)
{
    const auto found = configuration.bindings.find(key);
    return found == configuration.bindings.end() ? std::nullopt : std::optional<KeyBinding>(found->second);
}

// An unbound key counts as a mismatch; only the address is compared, not the kind of target.
bool bindingsModalBoundTo(const DarireriConfiguration &configuration, const std::string &key,
                          const std::string &address)
{
    const std::optional<KeyBinding> binding = bindingsModalBinding(configuration, key);
    return binding && binding->target.location == address;
}

/// The configuration file read afresh; none when it is missing or cannot be read.
std::optional<DarireriConfiguration> bindingsModalStored(const DarireriController &controller)
{
    try {
        // Goes to the store instead of the controller's configuration in memory, so a save that
        // never reached the disk shows up as a difference.
        return controller.store().load();
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Calling an empty std::function would throw and end the script. Skipping it lets the run go on,
// and the record that follows reports the missing effect.
void bindingsModalCall(const std::function<void()> &hook)
{
    if (hook)
        hook();
}

// Same guard for hooks that take a key or a typed address.
void bindingsModalCall(const std::function<void(const std::string &)> &hook, const std::string &text)
{
    if (hook)
        hook(text);
}

/// What the script builds; torn down once, whatever happened.
struct BindingsModalRun
{
    // The modal root receives references to the fixture, the inspection and the coordinator, so
    // all three are held here beside it for the length of the run.
    std::unique_ptr<DarireriBindingsModalFixture> fixture = std::make_unique<DarireriBindingsModalFixture>();
    WorkbenchBindingInspection inspection;
    std::unique_ptr<WorkbenchModalCoordinator> coordinator = std::make_unique<WorkbenchModalCoordinator>();
    std::unique_ptr<QWidget> window;
    // Only observes: the window owns the root as its Qt parent, and the pointer turns null by
    // itself when the root is deleted.
    QPointer<DarireriBindingsModalRoot> root;

    // Counts the manager as well: 1 is the manager alone, 2 adds the key editor, 3 adds the
    // discard confirmation.
    std::size_t count() const { return coordinator->presentations().size(); }

    std::vector<QWidget *> materials() const
    {
        // Pending layout is applied before anything is collected, since callers judge the heights
        // of the widgets returned.
        bindingsModalLayOut();
        if (!root)
            return {};
        std::vector<QWidget *> views;
        for (QObject *child : root->children())
            if (child->isWidgetType())
                views.push_back(static_cast<QWidget *>(child));
        return WorkbenchDarireriSettingsChecks::materialViews(views);
    }

    /// Every dialog closed, the window gone, every hook emptied, no file dialog left open.
    void tearDown(WorkbenchDarireriSettingsModel &model)
    {
        // Dialogs are let go of first, while the window and root that show them still exist.
        coordinator->invalidateAll();
        if (window) {
            window->hide();
            // Deleting the root by hand takes it out of the window's children, so the later reset
            // of the window does not delete it again. If it is already gone, the pointer is null
            // and the delete does nothing.
            delete root.data();
        }
        // The hooks are emptied after the root has been deleted, so nothing can call into its
        // views through them.
        inspection.openKey = {};
        inspection.clearEditorHooks();
        model.cancelPicker();
        // Contents the coordinator let go of are deleted later; they must go while the model still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The window goes before the coordinator that was given it as host, and both go after the
        // deferred deletions above.
        window.reset();
        coordinator.reset();
    }
};

/// The storage failure fixture could not be built; says why.
class BindingsModalFixtureError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace

// Walks the widget trees depth first and lists a matching parent before its descendants. A view
// qualifies when it sits directly in a modal host, is still on that host's stack and has the
// dialog width. Null entries are skipped, and an empty input gives an empty list.
std::vector<QWidget *> WorkbenchDarireriSettingsChecks::materialViews(const std::vector<QWidget *> &views)
{
    std::vector<QWidget *> found;
    for (QWidget *view : views) {
        if (view == nullptr)
            continue;
        // A widget under any other parent is no candidate, but its children are still searched
        // further down.
        if (const auto *host = qobject_cast<const WorkbenchModalHost *>(view->parentWidget())) {
            // The host draws the dialog material behind the contents the coordinator stacks; a content that left
            // the stack and waits for deletion is no dialog any more.
            const WorkbenchModalCoordinator *coordinator = WorkbenchModalEnvironment::coordinatorOf(host);
            // A host without a coordinator has no stack to compare with, so its contents are not
            // counted.
            const bool stacked = coordinator != nullptr &&
                                 std::any_of(coordinator->presentations().begin(), coordinator->presentations().end(),
                                             [view](const WorkbenchModalCoordinator::Presentation &presentation) {
                                                 return presentation.content == view;
                                             });
            // QWidget widths are whole numbers, so a difference below 1 admits 470 only; 469 and
            // 471 are both out.
            if (stacked && std::abs(view->width() - kBindingsModalMaterialWidth) < 1)
                found.push_back(view);
        }
        // The descent goes on even below a match, so a host nested inside a dialog is found too.
        std::vector<QWidget *> children;
        for (QObject *child : view->children())
            if (child->isWidgetType())
                children.push_back(static_cast<QWidget *>(child));
        const std::vector<QWidget *> nested = materialViews(children);
        found.insert(found.end(), nested.begin(), nested.end());
    }
    return found;
}

// Builds the line printed in step 4. Materials of 470 by 480 and 470 by 300 would read
// "470.0×480.0,470.0×300.0" after the label; an empty list leaves the label alone.
QString WorkbenchDarireriSettingsChecks::materialSizesDetail(const std::vector<QWidget *> &materials)
{
    QStringList sizes;
    for (const QWidget *material : materials)
        sizes.push_back(QString::fromStdString(bindingsModalNumber(material->width())) + QChar(0x00D7) +
                        QString::fromStdString(bindingsModalNumber(material->height())));
    return QStringLiteral("launcher modal sizes=") + sizes.join(QLatin1Char(','));
}

// Gives each key position an address of its own, index 7 ending in "/v5-physical-key-7", so a
// target saved under the wrong key can be told apart.
std::string WorkbenchDarireriSettingsChecks::physicalKeyAddress(std::size_t index)
{
    return bindingsModalAddress("/v5-physical-key-" + std::to_string(index));
}

// Position in the key list decides the expected address, so the list must have the same order as
// when the targets were typed. Bindings for other keys go unnoticed here, and an empty list
// matches; the caller checks the number of bindings as well.
bool WorkbenchDarireriSettingsChecks::physicalKeyTargetsMatch(const std::vector<std::string> &keys,
                                                              const std::map<std::string, KeyBinding> &bindings)
{
    for (std::size_t index = 0; index < keys.size(); ++index) {
        const auto found = bindings.find(keys[index]);
        if (found == bindings.end() || found->second.target.location != physicalKeyAddress(index))
            return false;
    }
    return true;
}

// Clears whatever stands at the location, the blocking directory included, because the file cannot
// be written over a directory. A location that is already empty is no error for remove_all.
void WorkbenchDarireriSettingsChecks::restoreConfigurationFile(const std::filesystem::path &location,
                                                               const QByteArray &bytes)
{
    std::error_code ignored;
    std::filesystem::remove_all(location, ignored);
    try {
        // The explicit size hands over the bytes exactly as read, zero bytes included. The view
        // only borrows them for the duration of the call.
        ProtectedAtomicFile::write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                   location);
    } catch (const std::exception &) {
        // The checks that follow read the file and report what is missing.
    }
}

// Plays one continuous scenario in which a step starts from the dialogs and bindings the previous
// one left behind, so the order is fixed. The dialog count should run 1, 2, 3, 2, 3, 1, 2, 1, then
// 2 and 1 for each physical key, and finally 0. A failed expectation is recorded and the script
// carries on.
CheckCounts WorkbenchDarireriSettingsChecks::runBindingsModalChecks(DarireriController &controller,
                                                                    WorkbenchDarireriSettingsModel &model,
                                                                    const DarireriBindingsManagerFactory &makeManager)
{
    CheckCounts counts;
    BindingsModalRun run;
    WorkbenchBindingInspection &inspection = run.inspection;
    // Reads the editor anew at each call; an earlier snapshot would not show what later typing
    // changed.
    const auto snapshot = [&] { return bindingsModalSnapshot(inspection); };

    // 1. A borderless 700 × 700 window, invisible and transparent to the mouse, never activated.
    run.window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    run.window->setObjectName(QStringLiteral("qz.check.darireri-bindings.window"));
    run.window->setAttribute(Qt::WA_ShowWithoutActivating);
    // The window really is shown, so it must neither catch clicks nor, with zero opacity, be seen.
    run.window->setAttribute(Qt::WA_TransparentForMouseEvents);
    run.window->setWindowOpacity(0);
    run.window->setGeometry(0, 0, 700, 700);
    run.root =
        new DarireriBindingsModalRoot(*run.fixture, model, inspection, *run.coordinator, makeManager, run.window.get());
    run.root->setGeometry(0, 0, 700, 700);
    run.coordinator->setHostWindow(run.window.get());
    run.window->show();
    // Presenting the fixture is what brings up the manager; the open-key hook being set afterwards
    // shows that its view is mounted.
    run.fixture->setPresented(true);
    bindingsModalSettle();
    counts.record(run.count() == 1 && static_cast<bool>(inspection.openKey),
                  QStringLiteral("actual binding manager mounts inside the shared native modal host"));

    // 2.
    {
        // all_of is true for an empty list, so the list must also have an entry. The upper bound
        // of 560 lies well below the 700 of the window, which a stretched dialog would reach.
        const std::vector<QWidget *> materials = run.materials();
        const bool followsContent =
            !materials.empty() && std::all_of(materials.begin(), materials.end(),
                                              [](QWidget *m) { return m->height() > 400 && m->height() < 560; });
        counts.record(followsContent, QStringLiteral("470-point binding manager material follows its content height "
                                                     "without stretching to the viewport"));
    }
    bindingsModalCall(inspection.openKey, "1");
    bindingsModalSettle();
    {
        const auto editor = snapshot();
        counts.record(run.count() == 2 && editor && editor->key == "1",
                      QStringLiteral("binding manager opens its real nested editor for a physical key"));
    }

    // 3.
    bindingsModalCall(inspection.selectWeb);
    bindingsModalSettle();
    bindingsModalCall(inspection.writeLocation, bindingsModalDraftAddress());
    bindingsModalSettle();
    // Kept across the discard question: step 6 compares it with the editor found then, so a
    // rebuilt editor holding the same text would not pass.
    std::optional<QUuid> editorIdentity;
    {
        const auto editor = snapshot();
        if (editor)
            editorIdentity = editor->id;
        counts.record(editor && editor->kind == TargetKind::web && editor->location == bindingsModalDraftAddress() &&
                          editor->dirty,
                      QStringLiteral("real web editor retains the typed target as an unsaved draft"));
    }

    // 4.
    {
        const std::vector<QWidget *> materials = run.materials();
        printCheckDetail(materialSizesDetail(materials));
        // Manager and editor must both be present, hence two materials or more. None may reach
        // 560, and at least one has to fall strictly between 150 and 450.
        const bool compact =
            materials.size() >= 2 &&
            std::all_of(materials.begin(), materials.end(), [](QWidget *m) { return m->height() < 560; }) &&
            std::any_of(materials.begin(), materials.end(),
                        [](QWidget *m) { return m->height() > 150 && m->height() < 450; });
        counts.record(compact, QStringLiteral("real web editor has its own compact material height while its manager "
                                              "remains mounted"));
    }

    // 5. The window's own close road for the topmost dialog.
    run.coordinator->requestDismissTopmost();
    bindingsModalSettle();
    counts.record(run.count() == 3, QStringLiteral("closing a dirty real editor opens a nested discard confirmation"));
    {
        const std::vector<QWidget *> materials = run.materials();
        // One material in this range is enough, as the taller dialogs beneath it are still in the
        // list.
        counts.record(std::any_of(materials.begin(), materials.end(),
                                  [](QWidget *m) { return m->height() > 100 && m->height() < 250; }),
                      QStringLiteral("nested discard confirmation sizes its material to its short message and "
                                     "actions"));
    }

    // 6.
    bindingsModalCall(inspection.continueEditing);
    bindingsModalSettle();
    {
        const auto editor = snapshot();
        counts.record(run.count() == 2 && editor && editorIdentity && editor->id == *editorIdentity &&
                          editor->location == bindingsModalDraftAddress(),
                      QStringLiteral("continue editing preserves the same native editor and draft after nested "
                                     "cancellation"));
    }

    // 7.
    run.coordinator->requestDismissTopmost();
    bindingsModalSettle();
    bindingsModalCall(inspection.discardChanges);
    bindingsModalSettle();
    // Discarding removes two layers at once, the question and the editor, so the count drops from
    // 3 to 1. The emptied read hook shows that the editor view is gone too.
    counts.record(run.count() == 1 && !inspection.readEditor && !bindingsModalBinding(controller.configuration(), "1"),
                  QStringLiteral("confirmed discard removes the editor while preserving its manager and persisted "
                                 "configuration"));

    // 8.
    bindingsModalCall(inspection.openKey, "1");
    bindingsModalSettle();
    bindingsModalCall(inspection.selectWeb);
    bindingsModalSettle();
    {
        const auto editor = snapshot();
        counts.record(editor && editor->location.empty(),
                      QStringLiteral("reopening a discarded key cannot resurrect its abandoned URL"));
    }

    // 9.
    bindingsModalCall(inspection.writeLocation, bindingsModalRefusedAddress());
    bindingsModalSettle();
    bindingsModalCall(inspection.saveEditor);
    bindingsModalSettle();
    // Three sides of a refusal: the model reports an error, the editor is still stacked, and the
    // key has no binding in the controller's configuration.
    counts.record(run.count() == 2 && model.error().has_value() &&
                      !bindingsModalBinding(controller.configuration(), "1"),
                  QStringLiteral("invalid web input leaves the actual editor open and never writes a binding"));

    // 10.
    bindingsModalCall(inspection.writeLocation, bindingsModalSavedAddress());
    bindingsModalSettle();

    // 11. A directory where the configuration file belongs: the next write fails for real.
    const std::filesystem::path location = controller.store().url();
    QByteArray storedBytes;
    try {
        QFile file(QString::fromStdString(location.string()));
        if (!file.open(QIODevice::ReadOnly))
            throw BindingsModalFixtureError(file.errorString().toStdString());
        // The file's content is held in memory before the file is removed;
        // restoreConfigurationFile later writes these bytes back.
        storedBytes = file.readAll();
        // The configuration and the editor's identity are taken before the save, as there is
        // nothing to compare with afterwards.
        const DarireriConfiguration beforeFailure = controller.configuration();
        const auto identityBeforeFailure = snapshot();
        std::error_code error;
        // remove returns false without an error when nothing was there, so both results are
        // tested. The content is written back before the exception leaves this block.
        if (!std::filesystem::remove(location, error) || error) {
            restoreConfigurationFile(location, storedBytes);
            throw BindingsModalFixtureError(error ? error.message() : "the configuration file was not there");
        }
        // create_directory likewise returns false without an error if a directory already exists,
        // which explains the second message.
        if (!std::filesystem::create_directory(location, error) || error) {
            restoreConfigurationFile(location, storedBytes);
            throw BindingsModalFixtureError(error ? error.message() : "something already stands at its place");
        }
        bindingsModalCall(inspection.saveEditor);
        bindingsModalSettle();
        const auto editor = snapshot();
        // The save must fail without side effects: an error is reported, the same editor is still
        // open and dirty with its address, and the configuration in memory equals the earlier
        // copy.
        counts.record(model.error().has_value() && run.count() == 2 && editor && identityBeforeFailure &&
                          editor->id == identityBeforeFailure->id && editor->location == bindingsModalSavedAddress() &&
                          editor->dirty && controller.configuration() == beforeFailure,
                      QStringLiteral("a real configuration-write failure preserves the mounted binding editor "
                                     "identity, complete draft and existing bindings for retry"));
        // Must come before the retry below, which would otherwise run into the directory again.
        restoreConfigurationFile(location, storedBytes);
    } catch (const std::exception &error) {
        // A fixture that could not be set up counts as one failed check in place of the one above,
        // and the script goes on to the retry.
        counts.record(false, QStringLiteral("isolated binding storage failure fixture: ") +
                                 QString::fromStdString(error.what()));
    }
    // The retry, with the file back in its place.
    bindingsModalCall(inspection.saveEditor);
    bindingsModalSettle();

    // 12.
    counts.record(run.count() == 1 &&
                      bindingsModalBoundTo(controller.configuration(), "1", bindingsModalSavedAddress()),
                  QStringLiteral("saving from the actual web editor dismisses only the editor and persists its "
                                 "target"));
    {
        // Step 12 has looked at memory so far; this load compares the file itself.
        const std::optional<DarireriConfiguration> stored = bindingsModalStored(controller);
        counts.record(stored && bindingsModalBoundTo(*stored, "1", bindingsModalSavedAddress()),
                      QStringLiteral("nested editor save survives a fresh read from its isolated configuration "
                                     "file"));
    }

    // 13. Every physical key, punctuation included, through the same editor.
    bool opened = true;
    bool saved = true;
    const std::vector<std::string> &keys = KeyboardLayout::keys();
    for (std::size_t index = 0; index < keys.size(); ++index) {
        const std::string &key = keys[index];
        // Built from the same index that physicalKeyTargetsMatch uses after the loop.
        const std::string address = physicalKeyAddress(index);
        bindingsModalCall(inspection.openKey, key);
        bindingsModalSettle();
        if (opened) {
            const auto editor = snapshot();
            // The key in the snapshot is compared as well, since an editor opened for another key
            // would also bring the count to 2.
            opened = editor && editor->key == key && run.count() == 2;
        }
        bindingsModalCall(inspection.selectWeb);
        bindingsModalSettle();
        bindingsModalCall(inspection.writeLocation, address);
        bindingsModalSettle();
        bindingsModalCall(inspection.saveEditor);
        bindingsModalSettle();
        if (saved) {
            const std::optional<KeyBinding> binding = bindingsModalBinding(controller.configuration(), key);
            // Checked directly after the save: the right kind and address are in memory and only
            // the manager is left, ready for the next key.
            saved = binding && binding->target.kind == TargetKind::web && binding->target.location == address &&
                    run.count() == 1;
        }
    }
    counts.record(opened, QStringLiteral("all 38 physical keys open the same real binding editor, including "
                                         "punctuation positions"));
    {
        // One load after the loop covers the keyboard. A missing or additional binding fails the
        // size test, and a swapped one fails the address test.
        const std::optional<DarireriConfiguration> stored = bindingsModalStored(controller);
        counts.record(saved && stored && stored->bindings.size() == 38 &&
                          physicalKeyTargetsMatch(keys, stored->bindings),
                      QStringLiteral("all 38 physical positions save their own real web target through the nested "
                                     "editor and configuration store"));
    }

    // 14.
    run.fixture->setPresented(false);
    bindingsModalSettle();
    counts.record(run.count() == 0 && !inspection.openKey,
                  QStringLiteral("closing the binding manager releases its nested UI inspection and modal state"));
    run.tearDown(model);
    return counts;
}

} // namespace QuorvelDarireri
