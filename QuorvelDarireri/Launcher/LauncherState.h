#pragma once

#include "QuorvelDarireri/Platform/WindowActivation.h"

#include "ZazovoruVoda/Launcher/BindingHotKey.h"
#include "ZazovoruVoda/Launcher/DarireriConfiguration.h"
#include "ZazovoruVoda/Launcher/LaunchTarget.h"
#include "ZazovoruVoda/Launcher/SearchEntry.h"
#include "ZazovoruVoda/Launcher/SearchSelection.h"

#include <QDateTime>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

/// What the launcher knows at a moment: the configuration in force, the scanned applications and their indexes,
/// the query and its results, the selection and the page, the views, the binding draft, the scan and launch flags,
/// the problems to show and the flags of an open picker or the full-screen panel. The launcher's operations change
/// it through the named operations below, each keeping its own rule (a new query starts the selection over, new
/// results clamp it); views and pages read it and follow its signals (the panel through `LauncherViewBinding`),
/// each announced only when what it stands for changed. Everything lives on the main thread.
class LauncherState : public QObject
{
    Q_OBJECT

public:
    /// The binding (and its own hot key) of the last removal committed outside edit mode, for "撤销".
    struct RemovedBinding
    {
        std::string key;
        ZazovoruVoda::KeyBinding binding;
        std::optional<ZazovoruVoda::BindingHotKey> hotKey;
    };

    using QObject::QObject;

    // ---- The configuration in force -------------------------------------------------------------------------

    const ZazovoruVoda::DarireriConfiguration &configuration() const { return m_configuration; }
    void setConfiguration(ZazovoruVoda::DarireriConfiguration &&configuration);
    /// Copies over the configuration in force, whose lists keep their storage (thousands of names are not freed
    /// and allocated again).
    void setConfiguration(const ZazovoruVoda::DarireriConfiguration &configuration);

    // ---- Applications and the search indexes ----------------------------------------------------------------

    const std::vector<ZazovoruVoda::LaunchTarget> &applications() const { return m_applications; }
    /// The application index (what an empty query shows, in its order) and the search index.
    const std::vector<ZazovoruVoda::SearchEntry> &applicationIndex() const { return m_applicationIndex; }
    const std::vector<ZazovoruVoda::SearchEntry> &searchIndex() const { return m_searchIndex; }
    /// The applications a scan found replace the earlier list.
    void storeApplications(std::vector<ZazovoruVoda::LaunchTarget> applications);
    /// An application went away: it leaves the list (the indexes are built again by the caller). False when it was
    /// not there.
    bool forgetApplication(const std::string &identityKey);
    void setIndexes(std::vector<ZazovoruVoda::SearchEntry> applicationIndex,
                    std::vector<ZazovoruVoda::SearchEntry> searchIndex);

    // ---- Query, results and selection ------------------------------------------------------------------------

    const std::string &query() const { return m_query; }
    /// The query takes `text` with its line breaks as spaces, and the selection starts over (page 0, item 0, the
    /// outline hidden, the list's first row); the same query changes nothing.
    void setQuery(const std::string &text);
    const std::vector<ZazovoruVoda::SearchEntry> &results() const { return m_results; }
    /// New results bring the grid selection and the list's selected row back inside them; the same results
    /// announce only a selection they moved.
    void setResults(std::vector<ZazovoruVoda::SearchEntry> results, int pageSize);
    /// The grid's page and selected item within it.
    const ZazovoruVoda::SearchSelection &selection() const { return m_selection; }
    void setSelection(const ZazovoruVoda::SearchSelection &selection);
    /// The selected row of the list layout.
    int verticalSelectedIndex() const { return m_verticalSelectedIndex; }
    void setVerticalSelectedIndex(int index);
    /// The selection outline shows only once the keyboard moved it.
    bool keyboardSelectionVisible() const { return m_keyboardSelectionVisible; }
    void setKeyboardSelectionVisible(bool visible);
    /// Page 0, item 0, the outline hidden, the list's first row.
    void resetSelection();

    // ---- Views ----------------------------------------------------------------------------------------------

    /// The applications view is shown (else the keys view).
    bool searchView() const { return m_searchView; }
    void setSearchView(bool searchView);
    /// The applications view's text input mode (Chinese and digits typed as text, no quick keys).
    bool textMode() const { return m_textMode; }
    void setTextMode(bool textMode);
    /// The full-screen launcher.
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    /// A file or application picker of the launcher is up: the panel must not hide meanwhile.
    bool pickerActive() const { return m_pickerActive; }
    void setPickerActive(bool active);

    // ---- The panel on screen --------------------------------------------------------------------------------

    /// The list layout's scroll position, kept while the list is built again.
    QPointF verticalScrollOrigin() const { return m_verticalScrollOrigin; }
    void setVerticalScrollOrigin(QPointF origin) { m_verticalScrollOrigin = origin; }
    /// The panel's size as last placed; empty before the first placement.
    QSizeF lastSize() const { return m_lastSize; }
    void setLastSize(QSizeF size) { m_lastSize = size; }
    /// Focus losses before this moment do not hide the panel.
    const QDateTime &focusTransitionUntil() const { return m_focusTransitionUntil; }
    void setFocusTransitionUntil(QDateTime until) { m_focusTransitionUntil = std::move(until); }
    /// The window that was active when the panel was shown; it gets the focus back when the panel hides.
    const std::optional<ActiveWindow> &previousApp() const { return m_previousApp; }
    void setPreviousApp(std::optional<ActiveWindow> window) { m_previousApp = window; }
    /// The quit under way hands over to an update's relaunch instead of ending the program.
    bool preparingUpdateRelaunch() const { return m_preparingUpdateRelaunch; }
    void setPreparingUpdateRelaunch(bool preparing) { m_preparingUpdateRelaunch = preparing; }

    // ---- Binding edit mode ----------------------------------------------------------------------------------

    const std::optional<ZazovoruVoda::BindingEditor> &draft() const { return m_draft; }
    bool isEditingBindings() const { return m_draft.has_value(); }
    /// The bindings the keys view shows: the draft's in edit mode, else the configuration's.
    const std::map<std::string, ZazovoruVoda::KeyBinding> &editingBindings() const
    {
        return m_draft ? m_draft->bindings : m_configuration.bindings;
    }
    /// Edit mode starts (or goes on) with this draft; none ends it.
    void setDraft(std::optional<ZazovoruVoda::BindingEditor> draft);
    /// Applies one change to the draft (nothing outside edit mode); answers what `change` answered.
    bool changeDraft(const std::function<bool(ZazovoruVoda::BindingEditor &)> &change);
    const std::optional<RemovedBinding> &lastRemoved() const { return m_lastRemoved; }
    /// Remembers the last removal for "撤销"; none forgets it.
    void setLastRemoved(std::optional<RemovedBinding> removed);

    // ---- Scanning -------------------------------------------------------------------------------------------

    bool scanning() const { return m_scanning; }
    /// A scan was asked for while one ran: another follows it.
    bool scanAgain() const { return m_scanAgain; }
    /// When the last scan stored its applications.
    const QDateTime &lastScan() const { return m_lastScan; }
    void beginScan();
    void requestAnotherScan();
    /// The running scan ended, stored or abandoned: the throttle counts from now.
    void endScan();
    /// Whether another scan was asked for while one ran; the request is used up.
    bool takeAnotherScanRequest();

    // ---- Launching ------------------------------------------------------------------------------------------

    bool launchPending() const { return m_launchPending; }
    /// Every show and hide of the panel advances it; a launch only re-fronts the panel of its own epoch.
    int launchEpoch() const { return m_launchEpoch; }
    /// A launch starts; answers its epoch.
    int beginLaunch();
    void endLaunch();
    /// The panel was shown or hidden: a pending launch ends and the epoch advances.
    void advanceLaunchEpoch();

    // ---- Problems -------------------------------------------------------------------------------------------

    /// The configuration file could not be read or written at start-up.
    const std::optional<std::string> &storageProblem() const { return m_storageProblem; }
    void setStorageProblem(std::optional<std::string> problem);
    /// The launcher hot key and the per-binding hot keys that could not be registered.
    const std::optional<std::string> &hotKeyProblem() const { return m_hotKeyProblem; }
    const std::optional<std::string> &bindingHotKeyProblem() const { return m_bindingHotKeyProblem; }
    void setHotKeyProblem(std::optional<std::string> problem);
    void setBindingHotKeyProblem(std::optional<std::string> problem);
    bool hotKeysStarted() const { return m_hotKeysStarted; }
    void setHotKeysStarted(bool started);
    /// Why the last commit failed; none after a successful one.
    const std::optional<std::string> &lastSaveError() const { return m_lastSaveError; }
    void setLastSaveError(std::optional<std::string> error);

    // ---- For tests and self-checks only ---------------------------------------------------------------------

    /// Puts the launcher into situations its own operations cannot reach on a test machine (hundreds of scanned
    /// applications without installing them, a scan that seems to run forever, a launch left pending). Only tests
    /// and self-checks use it; every change is announced like any other.
    class Testing
    {
    public:
        explicit Testing(LauncherState &state) : m_state(state) {}
        void setApplications(std::vector<ZazovoruVoda::LaunchTarget> applications);
        /// Keeps only the first `count` applications.
        void truncateApplications(std::size_t count);
        void setApplicationIndex(std::vector<ZazovoruVoda::SearchEntry> index);
        void setSearchIndex(std::vector<ZazovoruVoda::SearchEntry> index);
        void setResults(std::vector<ZazovoruVoda::SearchEntry> results);
        /// The query as given, the selection left alone.
        void setQuery(std::string query);
        void setScanning(bool scanning, bool scanAgain = false);
        void setLastScan(QDateTime when);
        void setLaunchPending(bool pending);
        void setLaunchEpoch(int epoch);

    private:
        LauncherState &m_state;
    };
    Testing testing() { return Testing(*this); }

Q_SIGNALS:
    void configurationChanged();
    void applicationsChanged();
    void queryChanged();
    void resultsChanged();
    void selectionChanged();
    void viewChanged();
    void pickerActiveChanged();
    void editModeChanged();
    void scanningChanged();
    void launchChanged();
    void problemsChanged();

private:
    ZazovoruVoda::DarireriConfiguration m_configuration;
    std::vector<ZazovoruVoda::LaunchTarget> m_applications;
    std::vector<ZazovoruVoda::SearchEntry> m_applicationIndex;
    std::vector<ZazovoruVoda::SearchEntry> m_searchIndex;
    std::string m_query;
    std::vector<ZazovoruVoda::SearchEntry> m_results;
    ZazovoruVoda::SearchSelection m_selection;
    int m_verticalSelectedIndex = 0;
    bool m_keyboardSelectionVisible = false;
    bool m_searchView = false;
    bool m_textMode = false;
    bool m_expanded = false;
    bool m_pickerActive = false;
    QPointF m_verticalScrollOrigin;
    QSizeF m_lastSize;
    QDateTime m_focusTransitionUntil;
    std::optional<ActiveWindow> m_previousApp;
    bool m_preparingUpdateRelaunch = false;
    std::optional<ZazovoruVoda::BindingEditor> m_draft;
    std::optional<RemovedBinding> m_lastRemoved;
    bool m_scanning = false;
    bool m_scanAgain = false;
    QDateTime m_lastScan;
    bool m_launchPending = false;
    int m_launchEpoch = 0;
    std::optional<std::string> m_storageProblem;
    std::optional<std::string> m_hotKeyProblem;
    std::optional<std::string> m_bindingHotKeyProblem;
    bool m_hotKeysStarted = false;
    std::optional<std::string> m_lastSaveError;
};

} // namespace QuorvelDarireri
