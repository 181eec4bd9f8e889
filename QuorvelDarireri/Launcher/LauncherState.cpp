/*
 * Holds the launcher's mutable state and tells listeners when it changes. An ordinary setter
 * compares first and returns silently on an equal value; otherwise it stores the value and then
 * emits, so a listener already reads the new state. Related fields share one signal: query,
 * selection and results feed each other through `setQuery` and `setResults`, while scans and
 * launches are begin/end pairs with a flag between them. A few fields, such as the last removed
 * binding and the request for another scan, change without a signal. The `Testing` methods write
 * the same fields, mostly without those checks.
 */
#include "QuorvelDarireri/Launcher/LauncherState.h"

#include <algorithm>
#include <utility>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

// The comparison comes before the move, so an equal argument is left intact and nothing is
// announced.
void LauncherState::setConfiguration(DarireriConfiguration &&configuration)
{
    if (m_configuration == configuration)
        return;
    m_configuration = std::move(configuration);
    Q_EMIT configurationChanged();
}

void LauncherState::setConfiguration(const DarireriConfiguration &configuration)
{
    if (m_configuration == configuration)
        return;
    m_configuration = configuration;
    Q_EMIT configurationChanged();
}

void LauncherState::storeApplications(std::vector<LaunchTarget> applications)
{
    if (m_applications == applications)
        return;
    m_applications = std::move(applications);
    Q_EMIT applicationsChanged();
}

// Removes each entry with this id, duplicates included, and returns false without a signal when
// none matched. The two search indexes keep their entries until `setIndexes` replaces them.
bool LauncherState::forgetApplication(const std::string &identityKey)
{
    if (std::erase_if(m_applications, [&](const LaunchTarget &target) { return target.id() == identityKey; }) == 0)
        return false;
    Q_EMIT applicationsChanged();
    return true;
}

void LauncherState::setIndexes(std::vector<SearchEntry> applicationIndex, std::vector<SearchEntry> searchIndex)
{
    // The entries share their fields with the last build's where nothing changed, so the comparison is cheap.
    if (m_applicationIndex == applicationIndex && m_searchIndex == searchIndex)
        return;
    // Both indexes are replaced before the one signal, so a listener never sees a new index beside
    // an old one.
    m_applicationIndex = std::move(applicationIndex);
    m_searchIndex = std::move(searchIndex);
    Q_EMIT applicationsChanged();
}

void LauncherState::setQuery(const std::string &text)
{
    // Line breaks become spaces before the comparison: "a\nb" set over a stored "a b" counts as
    // unchanged and keeps the selection.
    std::string flattened = text;
    std::replace(flattened.begin(), flattened.end(), '\n', ' ');
    if (flattened == m_query)
        return;
    m_query = std::move(flattened);
    // Worked out before the reset below, which would erase the evidence.
    const bool selectionMoved =
        m_selection != SearchSelection() || m_keyboardSelectionVisible || m_verticalSelectedIndex != 0;
    m_selection.reset();
    m_keyboardSelectionVisible = false;
    m_verticalSelectedIndex = 0;
    Q_EMIT queryChanged();
    if (selectionMoved)
        Q_EMIT selectionChanged();
}

// Replaces the results and pulls both selections back into their range, even when the results are
// equal, since the selection may have been set out of range meanwhile.
void LauncherState::setResults(std::vector<SearchEntry> results, int pageSize)
{
    const bool changed = m_results != results;
    if (changed)
        m_results = std::move(results);
    const int count = static_cast<int>(m_results.size());
    const SearchSelection before = m_selection;
    const int verticalBefore = m_verticalSelectedIndex;
    m_selection.clamp(count, pageSize);
    // With 3 results an index of 5 becomes 2; with none, the inner maximum turns -1 into 0, so the
    // index is never negative.
    m_verticalSelectedIndex = std::min(std::max(m_verticalSelectedIndex, 0), std::max(count - 1, 0));
    // New results show their selection anyway; the same results only announce a selection they moved.
    if (changed)
        Q_EMIT resultsChanged();
    else if (m_selection != before || m_verticalSelectedIndex != verticalBefore)
        Q_EMIT selectionChanged();
}

void LauncherState::setSelection(const SearchSelection &selection)
{
    if (m_selection == selection)
        return;
    m_selection = selection;
    Q_EMIT selectionChanged();
}

// Takes the index unchecked; only the next `setResults` brings it into range.
void LauncherState::setVerticalSelectedIndex(int index)
{
    if (m_verticalSelectedIndex == index)
        return;
    m_verticalSelectedIndex = index;
    Q_EMIT selectionChanged();
}

void LauncherState::setKeyboardSelectionVisible(bool visible)
{
    if (m_keyboardSelectionVisible == visible)
        return;
    m_keyboardSelectionVisible = visible;
    Q_EMIT selectionChanged();
}

// Resets three fields under a single signal, and stays silent when all are already at their
// defaults.
void LauncherState::resetSelection()
{
    if (m_selection == SearchSelection() && !m_keyboardSelectionVisible && m_verticalSelectedIndex == 0)
        return;
    m_selection = SearchSelection();
    m_keyboardSelectionVisible = false;
    m_verticalSelectedIndex = 0;
    Q_EMIT selectionChanged();
}

void LauncherState::setSearchView(bool searchView)
{
    if (m_searchView == searchView)
        return;
    m_searchView = searchView;
    Q_EMIT viewChanged();
}

void LauncherState::setTextMode(bool textMode)
{
    if (m_textMode == textMode)
        return;
    m_textMode = textMode;
    Q_EMIT viewChanged();
}

void LauncherState::setExpanded(bool expanded)
{
    if (m_expanded == expanded)
        return;
    m_expanded = expanded;
    Q_EMIT viewChanged();
}

void LauncherState::setPickerActive(bool active)
{
    if (m_pickerActive == active)
        return;
    m_pickerActive = active;
    Q_EMIT pickerActiveChanged();
}

void LauncherState::setDraft(std::optional<BindingEditor> draft)
{
    if (m_draft == draft)
        return;
    m_draft = std::move(draft);
    Q_EMIT editModeChanged();
}

// Edits the draft in place and returns the callback's answer, or false without calling it when
// there is no draft. The signal depends on whether the draft differs afterwards, not on the
// answer. The callback must not clear the draft, which is read again after it.
bool LauncherState::changeDraft(const std::function<bool(BindingEditor &)> &change)
{
    if (!m_draft)
        return false;
    const BindingEditor before = *m_draft;
    const bool answer = change(*m_draft);
    if (*m_draft != before)
        Q_EMIT editModeChanged();
    return answer;
}

void LauncherState::setLastRemoved(std::optional<RemovedBinding> removed)
{
    m_lastRemoved = std::move(removed);
}

void LauncherState::beginScan()
{
    if (m_scanning)
        return;
    m_scanning = true;
    Q_EMIT scanningChanged();
}

void LauncherState::requestAnotherScan()
{
    m_scanAgain = true;
}

// The time is stamped even when no scan was running, and before the signal, so a listener reads
// the new time.
void LauncherState::endScan()
{
    m_lastScan = QDateTime::currentDateTimeUtc();
    if (!m_scanning)
        return;
    m_scanning = false;
    Q_EMIT scanningChanged();
}

// Reads and clears the request in one step; several requests made during a scan yield a single
// true.
bool LauncherState::takeAnotherScanRequest()
{
    return std::exchange(m_scanAgain, false);
}

// Returns the current epoch as the launch's number. A second call while one is pending returns the
// same number without a signal.
int LauncherState::beginLaunch()
{
    if (m_launchPending)
        return m_launchEpoch;
    m_launchPending = true;
    Q_EMIT launchChanged();
    return m_launchEpoch;
}

void LauncherState::endLaunch()
{
    if (!m_launchPending)
        return;
    m_launchPending = false;
    Q_EMIT launchChanged();
}

// Makes earlier launch numbers outdated: after a launch begun at 4, the epoch is 5 and nothing is
// pending. `endLaunch`, by contrast, leaves the number alone.
void LauncherState::advanceLaunchEpoch()
{
    ++m_launchEpoch;
    m_launchPending = false;
    Q_EMIT launchChanged();
}

void LauncherState::setStorageProblem(std::optional<std::string> problem)
{
    if (m_storageProblem == problem)
        return;
    m_storageProblem = std::move(problem);
    Q_EMIT problemsChanged();
}

void LauncherState::setHotKeyProblem(std::optional<std::string> problem)
{
    if (m_hotKeyProblem == problem)
        return;
    m_hotKeyProblem = std::move(problem);
    Q_EMIT problemsChanged();
}

// Kept apart from the launcher key's problem, so `startHotKeys` can clear one while the other
// stands.
void LauncherState::setBindingHotKeyProblem(std::optional<std::string> problem)
{
    if (m_bindingHotKeyProblem == problem)
        return;
    m_bindingHotKeyProblem = std::move(problem);
    Q_EMIT problemsChanged();
}

void LauncherState::setHotKeysStarted(bool started)
{
    m_hotKeysStarted = started;
}

void LauncherState::setLastSaveError(std::optional<std::string> error)
{
    if (m_lastSaveError == error)
        return;
    m_lastSaveError = std::move(error);
    Q_EMIT problemsChanged();
}

void LauncherState::Testing::setApplications(std::vector<LaunchTarget> applications)
{
    m_state.storeApplications(std::move(applications));
}

// Keeps the first `count` entries; a list already that short is left alone, without a signal.
void LauncherState::Testing::truncateApplications(std::size_t count)
{
    if (m_state.m_applications.size() <= count)
        return;
    m_state.m_applications.resize(count);
    Q_EMIT m_state.applicationsChanged();
}

void LauncherState::Testing::setApplicationIndex(std::vector<SearchEntry> index)
{
    m_state.m_applicationIndex = std::move(index);
    Q_EMIT m_state.applicationsChanged();
}

void LauncherState::Testing::setSearchIndex(std::vector<SearchEntry> index)
{
    m_state.m_searchIndex = std::move(index);
    Q_EMIT m_state.applicationsChanged();
}

// Leaves the selection unclamped, unlike the ordinary setter.
void LauncherState::Testing::setResults(std::vector<SearchEntry> results)
{
    m_state.m_results = std::move(results);
    Q_EMIT m_state.resultsChanged();
}

// Neither flattens line breaks nor resets the selection.
void LauncherState::Testing::setQuery(std::string query)
{
    m_state.m_query = std::move(query);
    Q_EMIT m_state.queryChanged();
}

void LauncherState::Testing::setScanning(bool scanning, bool scanAgain)
{
    m_state.m_scanning = scanning;
    m_state.m_scanAgain = scanAgain;
    Q_EMIT m_state.scanningChanged();
}

void LauncherState::Testing::setLastScan(QDateTime when)
{
    m_state.m_lastScan = std::move(when);
}

void LauncherState::Testing::setLaunchPending(bool pending)
{
    m_state.m_launchPending = pending;
    Q_EMIT m_state.launchChanged();
}

// Leaves the pending flag as it is, unlike `advanceLaunchEpoch`.
void LauncherState::Testing::setLaunchEpoch(int epoch)
{
    m_state.m_launchEpoch = epoch;
    Q_EMIT m_state.launchChanged();
}

} // namespace QuorvelDarireri
