/*
 * Runs the settings page's slower work: searching the applications, waiting for scans, listing
 * shortcuts through a command and showing the file dialogs. Scans, the command and dialogs finish
 * in callbacks, which may come after the view, the model or the owner has gone; QPointer guards,
 * the weak owner and the caller's cancellation object decide what such a callback may still do.
 * Both scan requests share waitForScan(), and dialogs share openPicker(), whose generation count
 * tells a current answer from a stale one. A finished scan reaches the views through reload().
 */
#include "QuorvelDarireri/Editors/ShortcutsListLoader.h"
#include "QuorvelDarireri/Launcher/LauncherSettingsOwner.h"
#include "QuorvelDarireri/Platform/ProcessStartError.h"
#include "QuorvelDarireri/SystemServices/CommandRunner.h"
#include "QuorvelDarireri/SystemServices/TargetResolver.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettingsModel.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Launcher/SearchEngine.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QTimer>
#include <cerrno>
#include <exception>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

constexpr const char *settingsApplicationsShortcutsUnavailable = "未能读取快捷指令，可直接填写已有快捷指令名称。";
constexpr const char *settingsApplicationsStillScanning = "应用列表仍在扫描，完成后会自动更新。";

} // namespace

std::vector<LaunchTarget> WorkbenchDarireriSettingsModel::matchingApplications(const std::string &query) const
{
    // Built on the first search and kept until reload() drops it. Code that changes m_applications
    // must reset this cache as well, or searches keep answering from the old list.
    if (!m_applicationEntries) {
        std::vector<SearchEntry> entries;
        entries.reserve(m_applications.size());
        for (const LaunchTarget &target : m_applications)
            entries.emplace_back(target, std::nullopt, std::nullopt, std::vector<std::string>());
        m_applicationEntries = std::move(entries);
    }
    const std::vector<SearchEntry> found = SearchEngine::search(*m_applicationEntries, query, false);
    std::vector<LaunchTarget> matches;
    matches.reserve(found.size());
    for (const SearchEntry &entry : found)
        matches.push_back(entry.target());
    return matches;
}

// `finished` can run before this method returns, in the two early cases below, so a caller must
// have its own state ready before calling. Cancellation is tested first and therefore wins even
// when no scan is running.
void WorkbenchDarireriSettingsModel::waitForScan(const std::shared_ptr<WorkbenchTaskCancellation> &cancellation,
                                                 std::function<void(bool cancelled)> finished)
{
    if (cancellation && cancellation->isCancelled()) {
        finished(true);
        return;
    }
    // Nothing runs after the request (no catalog, or the controller is gone): the list is as fresh as it gets.
    if (!m_owner || !m_owner->isScanning()) {
        finished(false);
        return;
    }

    // The wait belongs to the model: it ends with it, and whichever of the scan's end, the cap, the controller's
    // end or the caller's cancellation comes first answers, once. The scan's end is only announced when no
    // further scan follows it, so a scan asked for meanwhile is waited for too.
    auto *waiter = new QObject(this);
    auto *cap = new QTimer(waiter);
    cap->setSingleShot(true);
    // Shared by all the sources that can end the wait. If the cap fires and the scan's end arrives
    // before the waiter is deleted, the second call finds true and returns, so `finished` runs at
    // most once.
    auto ended = std::make_shared<bool>(false);
    auto end =
        std::make_shared<std::function<void(bool)>>([waiter, ended, finished = std::move(finished)](bool cancelled) {
            if (*ended)
                return;
            *ended = true;
            // Deletion is deferred because this may be running inside a signal of the cap timer,
            // which is the waiter's child. Once the waiter goes, the connections made with it as
            // context go too.
            waiter->deleteLater();
            finished(cancelled);
        });
    m_owner->whenApplicationScanFinished(waiter, [end] { (*end)(false); });
    // The owner's end counts as "not cancelled", so callers must test the owner themselves: the
    // refresh relies on the check in reload(), the rescan makes its own.
    connect(m_owner.object(), &QObject::destroyed, waiter, [end] { (*end)(false); });
    connect(cap, &QTimer::timeout, waiter, [end] { (*end)(false); });
    // The cancellation object belongs to the caller and can outlive the model. The guard is null
    // once the waiter is gone, so a late cancel() does nothing.
    if (cancellation)
        cancellation->whenCancelled([guard = QPointer<QObject>(waiter), end] {
            if (guard)
                (*end)(true);
        });
    // The limit is read here, so changing it later affects only waits that start afterwards.
    cap->start(m_scanWaitLimit);
}

void WorkbenchDarireriSettingsModel::refreshApplications(bool scan,
                                                         std::shared_ptr<WorkbenchTaskCancellation> cancellation,
                                                         std::function<void()> done)
{
    if (!m_owner) {
        if (done)
            done();
        return;
    }
    // The scan has to be requested before the wait, since waitForScan() answers at once when none
    // is running.
    if (scan)
        m_owner->scanApplications(true);
    QPointer<WorkbenchDarireriSettingsModel> self(this);
    waitForScan(cancellation, [self, done = std::move(done)](bool cancelled) {
        // Running into the time limit is not a cancellation, so the list is then reloaded with
        // what is known so far.
        if (self && !cancelled)
            self->reload();
        if (done)
            done();
    });
}

void WorkbenchDarireriSettingsModel::rescanApplications(std::shared_ptr<WorkbenchTaskCancellation> cancellation,
                                                        std::function<void()> done)
{
    // A second request while one runs is dropped; its caller learns at once that nothing more will come of it.
    if (m_rescanningApplications || !m_owner) {
        if (done)
            done();
        return;
    }
    // Raised before anything that emits or scans, so a request made from one of those slots is
    // dropped as a duplicate.
    setRescanningApplications(true);
    setError(std::nullopt);
    setStatus(std::nullopt);
    m_owner->scanApplications(true);
    QPointer<WorkbenchDarireriSettingsModel> self(this);
    waitForScan(cancellation, [self, done = std::move(done)](bool cancelled) {
        if (self) {
            if (!cancelled && self->m_owner) {
                self->reload();
                // A scan still running at this point normally means the time limit ended the wait.
                // Otherwise the status gives the merged count: 120 distinct scanned applications
                // plus 3 added ones, of which one shares a scanned identity, are reported as 122.
                if (self->m_owner->isScanning())
                    self->setStatus(std::string(settingsApplicationsStillScanning));
                else
                    self->setStatus("已重新扫描应用列表，共 " + std::to_string(self->m_applications.size()) +
                                    " 个应用。");
            }
            // Lowered after a cancelled wait too, or later rescans would all be ignored; and
            // before `done`, so that `done` may start another.
            self->setRescanningApplications(false);
        }
        if (done)
            done();
    });
}

void WorkbenchDarireriSettingsModel::loadShortcuts(std::function<void(std::vector<LaunchTarget>)> completion,
                                                   std::shared_ptr<WorkbenchTaskCancellation> cancellation)
{
    // With no way to run commands the caller gets an empty list and no error is set.
    if (!m_owner || !m_owner->commandRunning()) {
        if (completion && !(cancellation && cancellation->isCancelled()))
            completion({});
        return;
    }
    // As a child of the model, with the model as the connection's context, the watcher cannot
    // deliver a result to a destroyed model.
    auto *watcher = new QFutureWatcher<CommandResult>(this);
    QPointer<WorkbenchDarireriSettingsModel> self(this);
    connect(watcher, &QFutureWatcherBase::finished, this,
            [self, watcher, completion = std::move(completion), cancellation] {
                watcher->deleteLater();
                // A cancelled load reports nothing: neither the error nor the completion is
                // touched, though the command itself is not stopped here.
                if (cancellation && cancellation->isCancelled())
                    return;
                std::vector<LaunchTarget> shortcuts;
                std::optional<std::string> failure;
                try {
                    // result() rethrows what the run threw, so a tool that could not be started
                    // ends up in the handlers below instead of returning a value.
                    const CommandResult result = watcher->result();
                    if (ShortcutsListLoader::usable(result))
                        shortcuts = ShortcutsListLoader::parse(result.output);
                    else
                        failure = DarireriError::unavailable(settingsApplicationsShortcutsUnavailable).message();
                } catch (const ProcessStartError &error) {
                    // The desktop has no Shortcuts tool: its absence is the ordinary "unavailable", not a fault.
                    failure = error.code() == ENOENT
                                  ? DarireriError::unavailable(settingsApplicationsShortcutsUnavailable).message()
                                  : std::string(error.what());
                } catch (const std::exception &error) {
                    failure = std::string(error.what());
                }
                // A released controller makes the load silent; the list is empty either way.
                if (failure && self && self->m_owner)
                    self->setError(failure);
                // The error is published first, so a completion that gets an empty list can
                // already read the reason from error().
                if (completion)
                    completion(std::move(shortcuts));
            });
    // The future is set only after connecting, so a command that finishes very quickly is not
    // missed.
    watcher->setFuture(
        m_owner->commandRunning()->run(Command{m_shortcutsToolPath, {"list"}, std::nullopt, kShortcutsTimeoutSeconds}));
}

void WorkbenchDarireriSettingsModel::openPicker(const FileChooser::Request &request, QWidget *parent,
                                                FileChooser::Completion completion)
{
    // Without a chooser the request ends silently: no flag is raised and the completion is never
    // called.
    if (!m_chooser)
        return;
    // Ties the callback to this dialog. If it opens as 1 and cancelPicker() raises the count to 2,
    // an answer still carrying 1 is dropped.
    const int generation = ++m_pickerGeneration;
    // Both flags go up before open(), because the callback ignores an answer that arrives while
    // the busy flag is down, and a chooser could answer from within open().
    setPickerBusy(true);
    if (m_owner)
        m_owner->setPickerActive(true);
    QPointer<WorkbenchDarireriSettingsModel> self(this);
    m_chooser->open(request, parent,
                    [self, generation, completion = std::move(completion)](std::optional<QStringList> paths) {
                        // A dialog closed by `cancelPicker` (or replaced since) has nothing left to report.
                        if (!self || self->m_pickerGeneration != generation || !self->m_pickerBusy)
                            return;
                        // The flags are cleared before the completion runs, so the completion may
                        // open the next dialog; chooseTarget() would refuse while the picker is
                        // still busy.
                        self->closePicker();
                        completion(std::move(paths));
                    });
}

void WorkbenchDarireriSettingsModel::closePicker()
{
    setPickerBusy(false);
    if (m_owner)
        m_owner->setPickerActive(false);
}

void WorkbenchDarireriSettingsModel::chooseTarget(TargetKind kind, std::function<void(LaunchTarget)> completion,
                                                  QWidget *parent)
{
    // One dialog at a time: a second request is dropped without calling its completion, as is one
    // made while the launcher quits.
    if (m_pickerBusy || !m_owner || m_owner->isQuitting())
        return;
    FileChooser::Request request;
    request.title = QStringLiteral("选择") + QString::fromUtf8(title(kind).data(), qsizetype(title(kind).size()));
    request.mode = kind == TargetKind::folder ? FileChooser::Mode::directory : FileChooser::Mode::file;
    // The other kinds get no name filter, so their dialogs accept a file of any name.
    if (kind == TargetKind::app)
        request.nameFilters = {QStringLiteral("应用 (*.desktop *.AppImage)")};
    else if (kind == TargetKind::shell)
        request.nameFilters = {QStringLiteral("Shell 脚本 (*.sh)")};
    QPointer<WorkbenchDarireriSettingsModel> self(this);
    openPicker(request, parent, [self, kind, completion = std::move(completion)](std::optional<QStringList> paths) {
        // The owner is tested again because it can go away while the dialog is open. An absent or
        // empty choice ends here, without a call to the completion.
        if (!self || !self->m_owner || !paths || paths->isEmpty() || !completion)
            return;
        const TargetResolver *resolver = self->m_owner->chosenTargetResolver();
        if (!resolver)
            return;
        // Only the first path counts, even if the dialog returned several.
        completion(resolver->target(kind, paths->first().toStdString()));
    });
}

void WorkbenchDarireriSettingsModel::cancelPicker()
{
    if (!m_pickerBusy)
        return;
    // Raised before cancel(), so that a chooser answering from within cancel() is already stale;
    // otherwise its callback would close the picker and run the completion of a dialog that was
    // called off.
    ++m_pickerGeneration;
    m_chooser->cancel();
    closePicker();
}

} // namespace QuorvelDarireri
