#pragma once

#include "QuorvelDarireri/Launcher/LauncherSettingsOwner.h"
#include "QuorvelDarireri/Platform/FileChooser.h"

#include "ZazovoruVoda/Launcher/BindingHotKey.h"
#include "ZazovoruVoda/Launcher/DarireriConfiguration.h"
#include "ZazovoruVoda/Launcher/LaunchTarget.h"
#include "ZazovoruVoda/Launcher/SearchEntry.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTimer;
class QWidget;

namespace QuorvelDarireri {

class CommandRunner;
class TargetResolver;

/// Ends a wait of the caller that holds it: a view that goes away cancels the waits it started.
class WorkbenchTaskCancellation
{
public:
    void cancel()
    {
        if (m_cancelled)
            return;
        m_cancelled = true;
        // A wait ends at once rather than at its next timer; observers may drop this object meanwhile.
        std::vector<std::function<void()>> observers = std::move(m_observers);
        m_observers.clear();
        for (auto &observer : observers)
            observer();
    }
    bool isCancelled() const { return m_cancelled; }
    /// Runs `observer` when `cancel()` is called (never when it already was).
    void whenCancelled(std::function<void()> observer)
    {
        if (!m_cancelled)
            m_observers.push_back(std::move(observer));
    }

private:
    bool m_cancelled = false;
    std::vector<std::function<void()>> m_observers;
};

/// The model behind the launcher section of the settings page, the binding manager, the binding editor and the
/// move confirmation. It owns no configuration: the launcher controller validates, saves and applies every change;
/// the model keeps a copy for the views, turns each user action into one controller operation and reports the
/// outcome as `error` or a one-shot `status`. Main thread only.
class WorkbenchDarireriSettingsModel : public QObject
{
    Q_OBJECT

public:
    /// The 15 direct-launch prefixes offered, in the page's order (shift alone is not offered).
    static const std::array<std::optional<ZazovoruVoda::KeyShortcutPrefix>, 15> &prefixChoices();
    /// The folders every application scan reads, so never stored as scan directories: the launcher's application
    /// folders (`ApplicationFolders`); none without a launcher.
    std::vector<std::string> systemApplicationDirectories() const;
    /// Scan directories stop growing at this many.
    static constexpr std::size_t kMaximumScanDirectories = 100;
    /// How long a refresh waits for a running scan before it reloads with what is known.
    static constexpr std::chrono::milliseconds kDefaultScanWaitLimit{30000};
    /// The Shortcuts command-line tool; absent on this desktop, so its "unavailable" answer is the usual one.
    static constexpr const char *kShortcutsToolPath = "/usr/bin/shortcuts";
    static constexpr double kShortcutsTimeoutSeconds = 15;

    /// `chooser` shows the dialogs (the real `QtFileChooser` when none); the model keeps it.
    explicit WorkbenchDarireriSettingsModel(LauncherSettingsOwner *owner, std::unique_ptr<FileChooser> chooser = {},
                                            QObject *parent = nullptr);
    ~WorkbenchDarireriSettingsModel() override;

    LauncherSettingsOwner *owner() const { return m_owner.data(); }

    // Published state; each assignment emits its signal, also when the value is unchanged.
    const ZazovoruVoda::DarireriConfiguration &configuration() const { return m_configuration; }
    const std::vector<ZazovoruVoda::LaunchTarget> &applications() const { return m_applications; }
    const std::optional<std::string> &error() const { return m_error; }
    void setError(std::optional<std::string> error);
    const std::optional<std::string> &status() const { return m_status; }
    void setStatus(std::optional<std::string> status);
    int editorCloseRequest() const { return m_editorCloseRequest; }
    /// The binding manager raises it by one to ask an open binding editor to close; the model never does.
    void requestEditorClose();
    bool pickerBusy() const { return m_pickerBusy; }
    bool rescanningApplications() const { return m_rescanningApplications; }

    /// Re-reads the owner's configuration and rebuilds `applications` (scanned then added, one per identity key,
    /// the added one winning; sorted by name, numbers by value, case ignored).
    void reload();
    /// Commits `change` applied to a copy of the settings; true when committed. Reloads either way.
    bool applySettings(const std::function<void(ZazovoruVoda::DarireriSettings &)> &change);
    /// Index into `prefixChoices()` of the configuration's prefix; 0 when none matches.
    int selectedPrefixIndex() const;
    /// Nothing for an index outside 0…14.
    void selectPrefix(int index);
    /// Saves (or, with none, removes) the key's binding; `allowMove` lets an application bound to another key move
    /// here. True when saved.
    bool saveBinding(const std::optional<ZazovoruVoda::KeyBinding> &binding, const std::string &key, bool allowMove);
    void undoLastRemoval();
    void restoreLastValidConfiguration();

    /// The applications matching `query`, best first.
    std::vector<ZazovoruVoda::LaunchTarget> matchingApplications(const std::string &query) const;
    /// Optionally asks for a forced scan, waits for the running scan to finish (the controller's
    /// `applicationScanFinished`, at most 30 s) and reloads, unless `cancellation` was cancelled meanwhile.
    /// `done` runs after the reload (or when the wait was cancelled).
    void refreshApplications(bool scan, std::shared_ptr<WorkbenchTaskCancellation> cancellation = {},
                             std::function<void()> done = {});
    /// The page's "重新扫描应用": ignored while one runs; ends with the count or the still-scanning status.
    /// `done` runs when it has ended, and at once for an ignored request.
    void rescanApplications(std::shared_ptr<WorkbenchTaskCancellation> cancellation = {},
                            std::function<void()> done = {});
    /// The user's Shortcuts (`/usr/bin/shortcuts list`, 15 s); empty with `error` set on failure. `completion`
    /// runs on the main thread unless `cancellation` was cancelled.
    void loadShortcuts(std::function<void(std::vector<ZazovoruVoda::LaunchTarget>)> completion,
                       std::shared_ptr<WorkbenchTaskCancellation> cancellation = {});
    /// Opens the dialog that picks a target of `kind`; `completion` runs only for a confirmed choice.
    void chooseTarget(ZazovoruVoda::TargetKind kind, std::function<void(ZazovoruVoda::LaunchTarget)> completion,
                      QWidget *parent = nullptr);
    void cancelPicker();
    /// The scan-directories card's "添加": several folders at once.
    void addScanDirectories(QWidget *parent = nullptr);
    void removeScanDirectory(const std::string &path);

    /// The longest wait for a running scan (`kDefaultScanWaitLimit` unless set; tests shorten it).
    std::chrono::milliseconds scanWaitLimit() const { return m_scanWaitLimit; }
    void setScanWaitLimit(std::chrono::milliseconds limit) { m_scanWaitLimit = limit; }
    /// The program `loadShortcuts` runs (`kShortcutsToolPath` unless set; tests give a script).
    const std::string &shortcutsToolPath() const { return m_shortcutsToolPath; }
    void setShortcutsToolPath(std::string path) { m_shortcutsToolPath = std::move(path); }

Q_SIGNALS:
    void configurationChanged();
    void applicationsChanged();
    void errorChanged();
    void statusChanged();
    void editorCloseRequestChanged();
    void pickerBusyChanged();
    void rescanningApplicationsChanged();

private:
    void setPickerBusy(bool busy);
    void setRescanningApplications(bool rescanning);
    /// Clears the controller's last message, so that a refusal that leaves none is not read as an older one.
    void beginControllerCall();
    /// The controller's message of the call that just failed, else `fallback`.
    std::string failureMessage(const char *fallback) const;
    /// Waits for the scan now running (none: answers at once) and answers whether the caller cancelled.
    void waitForScan(const std::shared_ptr<WorkbenchTaskCancellation> &cancellation,
                     std::function<void(bool cancelled)> finished);
    /// Shows one dialog of the model, with `pickerBusy` and the controller's `pickerActive` set while it is open.
    void openPicker(const FileChooser::Request &request, QWidget *parent, FileChooser::Completion completion);
    /// Clears the open dialog's flags (of the controller too, while it exists).
    void closePicker();
    /// Commits `directories` as the scan directories; on success asks for a scan and says so.
    void commitScanDirectories(std::vector<std::string> directories);

    WeakLauncherSettingsOwner m_owner;
    std::unique_ptr<FileChooser> m_chooser;
    ZazovoruVoda::DarireriConfiguration m_configuration;
    std::vector<ZazovoruVoda::LaunchTarget> m_applications;
    /// The search entries of `m_applications`, made at the first search after each reload: every keystroke in
    /// the editor's search ranks the same entries, and indexing thousands of names again per key took most of it.
    mutable std::optional<std::vector<ZazovoruVoda::SearchEntry>> m_applicationEntries;
    std::optional<std::string> m_error;
    std::optional<std::string> m_status;
    int m_editorCloseRequest = 0;
    bool m_pickerBusy = false;
    bool m_rescanningApplications = false;
    QMetaObject::Connection m_observation;
    /// Counts dialogs; a completion of an earlier one (closed by `cancelPicker`) finds a newer count and stops.
    int m_pickerGeneration = 0;
    std::chrono::milliseconds m_scanWaitLimit = kDefaultScanWaitLimit;
    std::string m_shortcutsToolPath = kShortcutsToolPath;
};

} // namespace QuorvelDarireri
