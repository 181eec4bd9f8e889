/*
 * Holds the scan settings in two layers: a draft that the scope editor changes freely, and the
 * committed values from which scan scopes are built. Opening the editor copies committed to draft,
 * applying copies draft to committed, and cancelling resets the draft. A committed change that
 * makes the listed results stale goes through `discardResults`, which empties the shared session's
 * result state and returns to the start screen; the preference is saved after that. Setters refuse
 * to run while the model is busy wherever they touch committed settings, and views learn of
 * changes through the session's `announce`. Size fields stay as typed text and are parsed only
 * when a number is needed.
 */
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanner.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <system_error>

// The scan scope, its draft in the scope editor, and the scan options.

namespace QuorvelDarireri {

using ZazovoruVoda::SpaceCleaningScope;
using ZazovoruVoda::SpaceCleaningScopeKind;
using ZazovoruVoda::SpaceCleaningURL;

// ----- choosing the scope -----

void CleaningScanModel::setDraftScope(CleaningScopeChoice choice)
{
    if (m_draftScope == choice)
        return;
    m_draftScope = choice;
    m_session.announce();
}

// Only the global choice is committed here. A custom choice merely opens the editor, and the
// committed scope stays as it was until `applyScopeDraft` runs, so cancelling leaves nothing to
// undo.
void CleaningScanModel::selectScopeChoice(CleaningScopeChoice choice)
{
    if (m_model.isBusy())
        return;
    if (choice == CleaningScopeChoice::custom) {
        openScopeEditor(true);
        return;
    }
    if (m_scopeChoice == CleaningScopeChoice::global)
        return;
    // The committed groups and folders stay for a later custom choice.
    m_scopeChoice = CleaningScopeChoice::global;
    // Comes before the save because it also resets the session's message; text put there earlier
    // would be lost.
    m_model.results().discardResults();
    saveScopePreference();
}

void CleaningScanModel::openScopeEditor(bool custom)
{
    if (m_model.isBusy())
        return;
    // Must be read before `screen` is overwritten below: cancelling, or applying an unchanged
    // draft, returns to this screen.
    m_session.scopeOrigin = m_session.screen;
    // With `custom` set over a committed global choice, the draft differs from the start, so
    // `hasUnappliedScopeDraft` is true before the user changes anything.
    m_draftScope = custom ? CleaningScopeChoice::custom : m_scopeChoice;
    m_draftDirectories = m_customDirectories;
    m_draftScopeGroups = m_selectedScopeGroups;
    m_session.screen = CleaningScreen::scope;
    m_session.announce();
}

void CleaningScanModel::cancelScopeEditor()
{
    if (m_model.isBusy())
        return;
    m_draftScope = m_scopeChoice;
    m_draftDirectories = m_customDirectories;
    m_draftScopeGroups = m_selectedScopeGroups;
    // Drops the access entries of folders picked in this editing session but never committed.
    releaseDraftFolderAccess();
    m_session.screen = m_session.scopeOrigin;
    m_session.announce();
}

void CleaningScanModel::setDraftScopeGroup(CleaningScopeGroup group, bool included)
{
    // Groups can be edited only in the open editor with a custom draft; under a global draft every
    // group already counts as included, so a change would have no visible effect.
    if (m_session.screen != CleaningScreen::scope || m_model.isBusy() || m_session.frozenForQuit ||
        m_draftScope != CleaningScopeChoice::custom)
        return;
    if (included)
        m_draftScopeGroups.insert(group);
    else
        m_draftScopeGroups.erase(group);
    m_session.announce();
}

void CleaningScanModel::toggleDraftScopeGroup(CleaningScopeGroup group)
{
    setDraftScopeGroup(group, m_draftScopeGroups.count(group) == 0);
}

void CleaningScanModel::chooseScanDirectories()
{
    if (m_model.isBusy() || m_session.frozenForQuit || m_session.screen != CleaningScreen::scope ||
        !m_session.services.chooseFolders)
        return;
    // The chooser may answer after this object is gone; the `QPointer` is null by then and the
    // answer is dropped. An empty optional leaves the draft alone, and `addScanDirectories` checks
    // screen and busy state again since both may have changed meanwhile.
    QPointer<CleaningScanModel> self(this);
    m_session.services.chooseFolders(m_session.hostWindow, [self](std::optional<std::vector<SpaceCleaningURL>> chosen) {
        if (self && chosen)
            self->addScanDirectories(*chosen);
    });
}

// Adds what passes the checks and skips the rest one by one, so a single bad folder doesn't reject
// the others. Afterwards the whole draft, old entries included, is reduced to outermost folders
// and sorted by path.
void CleaningScanModel::addScanDirectories(const std::vector<SpaceCleaningURL> &urls)
{
    if (m_session.screen != CleaningScreen::scope || m_model.isBusy())
        return;
    for (const SpaceCleaningURL &url : urls) {
        const SpaceCleaningURL standardized = url.standardized();
        // Compared by standardized path, so two spellings of one folder count as a repeat. A
        // repeat is skipped before the limit check and never raises the limit message.
        const bool repeated = std::any_of(m_draftDirectories.begin(), m_draftDirectories.end(), [&](const auto &d) {
            return d.standardized().path() == standardized.path();
        });
        if (repeated)
            continue;
        // The count is taken before nested folders are folded away below. Folders added before the
        // limit was reached stay in the draft.
        if (m_draftDirectories.size() >= static_cast<std::size_t>(kMaximumCustomDirectories)) {
            m_session.message = "最多选择 128 个位置。";
            break;
        }
        if (!standardized.isFileURL())
            continue;
        // The `error_code` overloads don't throw; a folder that is missing or can't be read simply
        // fails the test and is skipped.
        std::error_code error;
        if (!std::filesystem::is_directory(standardized.path(), error))
            continue;
        // `is_directory` follows links, so a link to a folder passes it; this second test, which
        // looks at the entry itself, is what refuses it.
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(standardized.path(), error)))
            continue;
        if (std::find(m_session.securityScopedDirectories.begin(), m_session.securityScopedDirectories.end(), url) ==
            m_session.securityScopedDirectories.end())
            m_session.securityScopedDirectories.push_back(url);
        m_draftDirectories.push_back(url);
    }
    // A folder inside another one of the draft adds nothing: the outer one is scanned whole.
    std::vector<SpaceCleaningURL> kept;
    for (const SpaceCleaningURL &candidate : m_draftDirectories) {
        const std::string path = candidate.standardized().path();
        const bool inside = std::any_of(m_draftDirectories.begin(), m_draftDirectories.end(), [&](const auto &other) {
            const std::string outer = other.standardized().path();
            // The closing slash keeps siblings apart: `/a/b` lies inside `/a`, but `/ab` does not.
            // The root already ends in a slash and would otherwise become `//`, matching nothing.
            const std::string prefix = outer == "/" ? outer : outer + "/";
            // Identity is checked by address, so both loops must walk the same vector, and it must
            // not change until they finish.
            return &other != &candidate && path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
        });
        if (!inside)
            kept.push_back(candidate);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const SpaceCleaningURL &a, const SpaceCleaningURL &b) {
        return ZazovoruVoda::Text::localizedStandardCompare(a.path(), b.path()) < 0;
    });
    m_draftDirectories = std::move(kept);
    m_session.announce();
}

void CleaningScanModel::removeDraftDirectory(const SpaceCleaningURL &url)
{
    m_draftDirectories.erase(std::remove(m_draftDirectories.begin(), m_draftDirectories.end(), url),
                             m_draftDirectories.end());
    m_session.announce();
}

void CleaningScanModel::applyScopeDraft()
{
    if (m_session.screen != CleaningScreen::scope || m_model.isBusy() || !isScopeDraftValid())
        return;
    // Worked out before the assignments below, which would make both sides equal. Under a global
    // choice, differing groups or folders don't count as a change, since a global scan ignores
    // them; they are still committed for a later custom choice.
    const bool unchanged = m_draftScope == m_scopeChoice &&
                           (m_draftScope == CleaningScopeChoice::global ||
                            (m_draftDirectories == m_customDirectories && m_draftScopeGroups == m_selectedScopeGroups));
    m_scopeChoice = m_draftScope;
    m_customDirectories = m_draftDirectories;
    m_selectedScopeGroups = m_draftScopeGroups;
    if (unchanged) {
        m_session.screen = m_session.scopeOrigin;
        m_session.announce();
    } else {
        // This also leaves the editor, for the start screen rather than the screen it was opened
        // from.
        m_model.results().discardResults();
    }
    saveScopePreference();
    // Has to follow the commit above: entries are kept by comparing them with the committed
    // folders, so running it earlier would drop the newly applied ones.
    releaseDraftFolderAccess();
}

void CleaningScanModel::releaseDraftFolderAccess()
{
    std::vector<SpaceCleaningURL> kept;
    for (const SpaceCleaningURL &url : m_session.securityScopedDirectories)
        if (isCommittedCustomDirectory(url))
            kept.push_back(url);
    m_session.securityScopedDirectories = std::move(kept);
}

bool CleaningScanModel::hasUnappliedScopeDraft() const
{
    if (m_session.screen != CleaningScreen::scope)
        return false;
    if (m_draftScope != m_scopeChoice)
        return true;
    // Groups are one tap to set again; a chosen folder list is what leaving the editor would lose.
    return m_draftScope == CleaningScopeChoice::custom && m_draftDirectories != m_customDirectories;
}

// A custom scope needs at least one group or one folder; a global one is always valid.
bool CleaningScanModel::isScopeValid() const
{
    return m_scopeChoice == CleaningScopeChoice::global || !m_selectedScopeGroups.empty() ||
           !m_customDirectories.empty();
}

bool CleaningScanModel::isScopeDraftValid() const
{
    return m_draftScope == CleaningScopeChoice::global || !m_draftScopeGroups.empty() || !m_draftDirectories.empty();
}

bool CleaningScanModel::includesScopeGroup(CleaningScopeGroup group, bool draft) const
{
    const CleaningScopeChoice choice = draft ? m_draftScope : m_scopeChoice;
    if (choice == CleaningScopeChoice::global)
        return true;
    return (draft ? m_draftScopeGroups : m_selectedScopeGroups).count(group) > 0;
}

std::vector<std::string> CleaningScanModel::scopeGroupLocations(CleaningScopeGroup group) const
{
    // The canonical form of the home folder is preferred, with the plain path as fallback when
    // none can be made.
    const auto places = ZazovoruVoda::SpaceCleaningPlaces::resolve(
        ZazovoruVoda::SpaceCleaningScanner::canonicalURL(
            ZazovoruVoda::SpaceCleaningURL::fileURL(m_session.homeDirectory.string(), true))
            .value_or(ZazovoruVoda::SpaceCleaningURL::fileURL(m_session.homeDirectory.string(), true))
            .path(),
        m_session.placesEnvironment());
    // The qualification is needed: inside this class the bare name finds the member function, not
    // the free function.
    return QuorvelDarireri::scopeGroupLocations(group, places);
}

// Two groups and three folders give "自定义范围 · 2 类位置 · 3 个文件夹"; a large-file scan puts "大文件 · " in
// front.
std::string CleaningScanModel::scopeSummary() const
{
    std::string scope;
    if (m_scopeChoice == CleaningScopeChoice::global) {
        scope = "全局扫描 · 当前用户可访问位置";
    } else {
        std::string parts;
        if (!m_selectedScopeGroups.empty())
            parts = std::to_string(m_selectedScopeGroups.size()) + " 类位置";
        if (!m_customDirectories.empty()) {
            if (!parts.empty())
                parts += " · ";
            parts += std::to_string(m_customDirectories.size()) + " 个文件夹";
        }
        scope = "自定义范围 · " + (parts.empty() ? std::string("未选择位置") : parts);
    }
    return m_session.scanMode == ZazovoruVoda::SpaceCleaningScanMode::largeFiles ? "大文件 · " + scope : scope;
}

std::vector<SpaceCleaningScope>
CleaningScanModel::makeScanScopes(const ZazovoruVoda::SpaceCleaningContext &context) const
{
    std::vector<SpaceCleaningScope> defaults = ZazovoruVoda::SpaceCleaningScanner::globalScopes(context);
    if (m_scopeChoice == CleaningScopeChoice::global)
        return defaults;
    std::vector<SpaceCleaningScope> chosen;
    for (SpaceCleaningScope &scope : defaults) {
        // Each default scope is tested once against all selected groups, so one that belongs to
        // two groups is still added once.
        const bool member = std::any_of(m_selectedScopeGroups.begin(), m_selectedScopeGroups.end(),
                                        [&](CleaningScopeGroup group) { return includes(group, scope, context); });
        if (member)
            chosen.push_back(std::move(scope));
    }
    // Custom folders go in after the group scopes, and the first of two equal paths wins below: a
    // folder that a group already covers keeps the group's scope and kind.
    for (const SpaceCleaningURL &folder : m_customDirectories)
        chosen.push_back(SpaceCleaningScope{ZazovoruVoda::Uuid::random(), folder, SpaceCleaningScopeKind::custom,
                                            folder.lastPathComponent()});
    std::vector<SpaceCleaningScope> unique;
    std::set<std::string> seen;
    std::set<std::string> seenDiscovery;
    for (SpaceCleaningScope &scope : chosen) {
        // Discovery scopes have their own set of keys, so one may share a folder with an ordinary
        // scope without either displacing the other. Only equal paths are merged, not nested ones.
        std::set<std::string> &keys =
            scope.kind == SpaceCleaningScopeKind::releaseArchiveDiscovery ? seenDiscovery : seen;
        if (keys.insert(scope.directory.standardized().path()).second)
            unique.push_back(std::move(scope));
    }
    return unique;
}

// ----- scan options -----

void CleaningScanModel::setScanMode(ZazovoruVoda::SpaceCleaningScanMode mode)
{
    if (m_model.isBusy() || mode == m_session.scanMode)
        return;
    m_session.scanMode = mode;
    m_model.results().discardResults();
    saveScanPreference();
}

void CleaningScanModel::applySizePreset(const std::string &minimum, CleaningFileSizeUnit unit)
{
    if (m_model.isBusy())
        return;
    m_minimumFileSize = minimum;
    m_maximumFileSize.clear();
    m_fileSizeUnit = unit;
    // Discarding results would switch to the start screen and so close the scope editor; while it
    // is open, the change is only announced.
    if (m_session.screen != CleaningScreen::scope)
        m_model.results().discardResults();
    else
        m_session.announce();
    saveScanPreference();
}

// Stores the text unchecked, so half-typed input survives; `sizeRangeError` judges it. Results are
// left alone until `commitScanOptions`.
void CleaningScanModel::setMinimumFileSize(const std::string &text)
{
    if (m_model.isBusy() || text == m_minimumFileSize)
        return;
    m_minimumFileSize = text;
    m_session.announce();
}

void CleaningScanModel::setMaximumFileSize(const std::string &text)
{
    if (m_model.isBusy() || text == m_maximumFileSize)
        return;
    m_maximumFileSize = text;
    m_session.announce();
}

void CleaningScanModel::setFileSizeUnit(CleaningFileSizeUnit unit)
{
    if (m_model.isBusy() || unit == m_fileSizeUnit)
        return;
    m_fileSizeUnit = unit;
    m_session.announce();
}

void CleaningScanModel::commitScanOptions()
{
    if (m_model.isBusy())
        return;
    if (m_session.screen != CleaningScreen::scope)
        m_model.results().discardResults();
    saveScanPreference();
}

// Accepts digits with at most one point: "5." reads as 5 and ".5" as 0.5, while signs, exponents
// and grouping commas give none. Zero gives none too, so a returned size is at least 1 byte.
std::optional<std::uint64_t> CleaningScanModel::parseFileSize(std::string_view given, CleaningFileSizeUnit unit)
{
    // White space of any kind around the number goes: a full-width space from an input method, a no-break space.
    const std::string trimmed = ZazovoruVoda::Text::trimmed(given);
    // A view into `trimmed`, which must therefore outlive it.
    const std::string_view text = trimmed;
    if (text.empty())
        return std::nullopt;
    int points = 0;
    for (char c : text) {
        if (c == '.')
            ++points;
        else if (c < '0' || c > '9')
            return std::nullopt;
    }
    if (points > 1 || text == ".")
        return std::nullopt;
    // Read by hand: a locale-independent decimal with the point as separator.
    long double value = 0;
    long double scale = 1;
    bool fraction = false;
    for (char c : text) {
        if (c == '.') {
            fraction = true;
            continue;
        }
        if (fraction) {
            // For "1.25" the scale goes 0.1, then 0.01, so the value grows 1, 1.2, 1.25.
            scale /= 10;
            value += (c - '0') * scale;
        } else {
            value = value * 10 + (c - '0');
        }
    }
    if (!std::isfinite(static_cast<double>(value)))
        return std::nullopt;
    // Part of a byte rounds up. The small subtraction absorbs decimal error: with a factor of
    // 1000, "0.3" could come out a hair above 300 and would otherwise round to 301.
    const long double bytes = std::ceil(value * static_cast<long double>(byteFactor(unit)) - 1e-9L);
    // The upper bound is 2 to the 64th, the first value that doesn't fit; converting it or
    // anything larger to the integer type would be undefined.
    if (bytes < 1 || bytes >= 18446744073709551616.0L)
        return std::nullopt;
    return static_cast<std::uint64_t>(bytes);
}

std::optional<std::uint64_t> CleaningScanModel::parsedFileSize(const std::string &text) const
{
    return parseFileSize(text, m_fileSizeUnit);
}

// Sizes matter only in large-file mode. A blank minimum is an error, a blank maximum means no
// limit, and equal bounds pass: 100 to 100 is valid, 100 to 50 is not.
std::optional<std::string> CleaningScanModel::sizeRangeError() const
{
    if (m_session.scanMode != ZazovoruVoda::SpaceCleaningScanMode::largeFiles)
        return std::nullopt;
    const auto minimum = parsedFileSize(m_minimumFileSize);
    if (!minimum)
        return std::string("请输入大于 0 的有效最小大小。");
    if (ZazovoruVoda::Text::trimmed(m_maximumFileSize).empty())
        return std::nullopt;
    const auto maximum = parsedFileSize(m_maximumFileSize);
    if (!maximum || *maximum < *minimum)
        return std::string("最大大小须不小于最小大小，或留空表示不限。");
    return std::nullopt;
}

// ----- discarding results -----

void CleaningResultsModel::discardResults()
{
    // The finding of the last complete cleanup scan outlives its rows: the home card keeps showing it.
    m_session.resultsOfCompleteCleanupScan = false;
    installResultIndex(std::make_shared<const CleaningResultsIndex>());
    setSelectedIDs({});
    m_session.recommendedIDs.clear();
    m_session.automaticallySelectedIDs.clear();
    m_session.detailID.reset();
    setResultScrollID(std::nullopt);
    m_session.candidates.clear();
    m_session.directorySizes.clear();
    m_session.measuringDirectoryID.reset();
    m_session.requiresRescan = false;
    m_session.retiredResultCount = 0;
    m_session.screen = CleaningScreen::start;
    // Replaces whatever message was showing, so only a history error remains visible after the
    // reset.
    m_session.message = m_session.historyError;
    // Announced last, once rows, selection, detail and screen all agree.
    m_session.announce();
}

} // namespace QuorvelDarireri
