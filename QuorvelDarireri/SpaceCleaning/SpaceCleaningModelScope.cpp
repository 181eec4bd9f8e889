/*
 * Holds the scan scope and the scan options, and turns them into the scopes a scan walks. The
 * scope editor works on draft copies: opening it copies the committed values, applying writes them
 * back, and cancelling restores the draft. A change that makes existing results outdated goes
 * through discardResults, which also returns to the start screen. Size limits stay as typed text
 * and are parsed when needed. Mutating calls are refused while the model is busy, apart from
 * removing a draft folder and the internal helpers.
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

namespace {

// Returns a view into the caller's text, so it must not outlive that text. Text made only of
// blanks gives an empty view.
std::string_view trimmedText(std::string_view text)
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

// ----- choosing the scope -----

void SpaceCleaningModel::selectScopeChoice(CleaningScopeChoice choice)
{
    if (isBusy())
        return;
    // Choosing custom commits nothing; it only opens the editor with a custom draft. m_scopeChoice
    // changes later, in applyScopeDraft.
    if (choice == CleaningScopeChoice::custom) {
        openScopeEditor(true);
        return;
    }
    if (m_scopeChoice == CleaningScopeChoice::global)
        return;
    // The committed groups and folders stay for a later custom choice.
    m_scopeChoice = CleaningScopeChoice::global;
    discardResults();
    saveScopePreference();
}

void SpaceCleaningModel::openScopeEditor(bool custom)
{
    if (isBusy())
        return;
    // Remembered before m_screen is overwritten, so that cancelling or applying an unchanged draft
    // can go back to where the editor was opened.
    m_scopeOrigin = m_screen;
    m_draftScope = custom ? CleaningScopeChoice::custom : m_scopeChoice;
    m_draftDirectories = m_customDirectories;
    m_draftScopeGroups = m_selectedScopeGroups;
    m_screen = CleaningScreen::scope;
    announce();
}

void SpaceCleaningModel::cancelScopeEditor()
{
    if (isBusy())
        return;
    // The draft is put back to the committed values first, so nothing abandoned shows up as an
    // unapplied change or in the next editing session.
    m_draftScope = m_scopeChoice;
    m_draftDirectories = m_customDirectories;
    m_draftScopeGroups = m_selectedScopeGroups;
    releaseDraftFolderAccess();
    m_screen = m_scopeOrigin;
    announce();
}

// Groups can be changed only in a custom draft on the scope screen. Inserting a present group or
// erasing an absent one leaves the set as it was.
void SpaceCleaningModel::setDraftScopeGroup(CleaningScopeGroup group, bool included)
{
    if (m_screen != CleaningScreen::scope || isBusy() || m_frozenForQuit || m_draftScope != CleaningScopeChoice::custom)
        return;
    if (included)
        m_draftScopeGroups.insert(group);
    else
        m_draftScopeGroups.erase(group);
    announce();
}

void SpaceCleaningModel::toggleDraftScopeGroup(CleaningScopeGroup group)
{
    setDraftScopeGroup(group, m_draftScopeGroups.count(group) == 0);
}

void SpaceCleaningModel::chooseScanDirectories()
{
    if (isBusy() || m_frozenForQuit || m_screen != CleaningScreen::scope || !m_services.chooseFolders)
        return;
    QPointer<SpaceCleaningModel> self(this);
    // The answer may come after the model is gone or without a choice, so both are tested.
    // addScanDirectories checks the screen and the busy state again, because they may have changed
    // while the picker was open.
    m_services.chooseFolders(m_hostWindow, [self](std::optional<std::vector<SpaceCleaningURL>> chosen) {
        if (self && chosen)
            self->addScanDirectories(*chosen);
    });
}

// Adds the usable folders to the draft, then removes nested ones and sorts the rest. An unusable
// URL is skipped without stopping the others; only reaching the maximum ends the loop early.
void SpaceCleaningModel::addScanDirectories(const std::vector<SpaceCleaningURL> &urls)
{
    if (m_screen != CleaningScreen::scope || isBusy())
        return;
    for (const SpaceCleaningURL &url : urls) {
        const SpaceCleaningURL standardized = url.standardized();
        // Paths are compared in standardized form, so two spellings of one folder count as a
        // repeat. The test comes before the limit, so a repeated folder in a full list raises no
        // message.
        const bool repeated = std::any_of(m_draftDirectories.begin(), m_draftDirectories.end(), [&](const auto &d) {
            return d.standardized().path() == standardized.path();
        });
        if (repeated)
            continue;
        if (m_draftDirectories.size() >= static_cast<std::size_t>(kMaximumCustomDirectories)) {
            m_message = "最多选择 128 个位置。";
            break;
        }
        if (!standardized.isFileURL())
            continue;
        std::error_code error;
        if (!std::filesystem::is_directory(standardized.path(), error))
            continue;
        // is_directory follows links, so a link to a folder passes the check above. symlink_status
        // looks at the entry itself and lets such a link be left out.
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(standardized.path(), error)))
            continue;
        // The URL is kept exactly as chosen, not in standardized form. A folder later folded into
        // an outer one stays in this list until releaseDraftFolderAccess filters it.
        if (std::find(m_securityScopedDirectories.begin(), m_securityScopedDirectories.end(), url) ==
            m_securityScopedDirectories.end())
            m_securityScopedDirectories.push_back(url);
        m_draftDirectories.push_back(url);
    }
    // A folder inside another one of the draft adds nothing: the outer one is scanned whole.
    std::vector<SpaceCleaningURL> kept;
    for (const SpaceCleaningURL &candidate : m_draftDirectories) {
        const std::string path = candidate.standardized().path();
        const bool inside = std::any_of(m_draftDirectories.begin(), m_draftDirectories.end(), [&](const auto &other) {
            const std::string outer = other.standardized().path();
            // The trailing slash makes the match stop at a folder boundary: with outer /a, the
            // prefix /a/ covers /a/b but not /ab. The root already ends in a slash, and adding
            // another would match nothing.
            const std::string prefix = outer == "/" ? outer : outer + "/";
            return &other != &candidate && path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
        });
        if (!inside)
            kept.push_back(candidate);
    }
    // The folders get a fixed display order, which also matters to applyScopeDraft: it compares
    // the draft and committed lists element by element.
    std::stable_sort(kept.begin(), kept.end(), [](const SpaceCleaningURL &a, const SpaceCleaningURL &b) {
        return ZazovoruVoda::Text::localizedStandardCompare(a.path(), b.path()) < 0;
    });
    m_draftDirectories = std::move(kept);
    announce();
}

void SpaceCleaningModel::removeDraftDirectory(const SpaceCleaningURL &url)
{
    m_draftDirectories.erase(std::remove(m_draftDirectories.begin(), m_draftDirectories.end(), url),
                             m_draftDirectories.end());
    announce();
}

void SpaceCleaningModel::applyScopeDraft()
{
    if (m_screen != CleaningScreen::scope || isBusy() || !isScopeDraftValid())
        return;
    // A global draft counts as unchanged whatever its folders and groups are, since a global scan
    // ignores them. For a custom draft both must match the committed values.
    const bool unchanged = m_draftScope == m_scopeChoice &&
                           (m_draftScope == CleaningScopeChoice::global ||
                            (m_draftDirectories == m_customDirectories && m_draftScopeGroups == m_selectedScopeGroups));
    m_scopeChoice = m_draftScope;
    m_customDirectories = m_draftDirectories;
    m_selectedScopeGroups = m_draftScopeGroups;
    // An unchanged draft keeps the results and returns to the earlier screen. A changed one
    // discards them, because they were found under another scope.
    if (unchanged) {
        m_screen = m_scopeOrigin;
        announce();
    } else {
        discardResults();
    }
    saveScopePreference();
    // Runs after the draft has been committed, so that the newly accepted folders are judged
    // against the new scope and not the old one.
    releaseDraftFolderAccess();
}

// Keeps only entries that isCommittedCustomDirectory accepts, so the committed folders have to be
// up to date before the call.
void SpaceCleaningModel::releaseDraftFolderAccess()
{
    std::vector<SpaceCleaningURL> kept;
    for (const SpaceCleaningURL &url : m_securityScopedDirectories)
        if (isCommittedCustomDirectory(url))
            kept.push_back(url);
    m_securityScopedDirectories = std::move(kept);
}

bool SpaceCleaningModel::hasUnappliedScopeDraft() const
{
    if (m_screen != CleaningScreen::scope)
        return false;
    if (m_draftScope != m_scopeChoice)
        return true;
    // Groups are one tap to set again; a chosen folder list is what leaving the editor would lose.
    return m_draftScope == CleaningScopeChoice::custom && m_draftDirectories != m_customDirectories;
}

// A custom scope needs at least one group or one folder; either alone is enough.
bool SpaceCleaningModel::isScopeValid() const
{
    return m_scopeChoice == CleaningScopeChoice::global || !m_selectedScopeGroups.empty() ||
           !m_customDirectories.empty();
}

bool SpaceCleaningModel::isScopeDraftValid() const
{
    return m_draftScope == CleaningScopeChoice::global || !m_draftScopeGroups.empty() || !m_draftDirectories.empty();
}

bool SpaceCleaningModel::includesScopeGroup(CleaningScopeGroup group, bool draft) const
{
    const CleaningScopeChoice choice = draft ? m_draftScope : m_scopeChoice;
    if (choice == CleaningScopeChoice::global)
        return true;
    return (draft ? m_draftScopeGroups : m_selectedScopeGroups).count(group) > 0;
}

std::vector<std::string> SpaceCleaningModel::scopeGroupLocations(CleaningScopeGroup group) const
{
    // The home path is made canonical before places are resolved, with the plain path as fallback
    // when that gives no value.
    const auto places = ZazovoruVoda::SpaceCleaningPlaces::resolve(
        ZazovoruVoda::SpaceCleaningScanner::canonicalURL(
            ZazovoruVoda::SpaceCleaningURL::fileURL(m_homeDirectory.string(), true))
            .value_or(ZazovoruVoda::SpaceCleaningURL::fileURL(m_homeDirectory.string(), true))
            .path(),
        placesEnvironment());
    // The qualified name reaches the free function; unqualified, the member of the same name would
    // be found instead.
    return QuorvelDarireri::scopeGroupLocations(group, places);
}

std::string SpaceCleaningModel::scopeSummary() const
{
    std::string scope;
    if (m_scopeChoice == CleaningScopeChoice::global) {
        scope = "全局扫描 · 当前用户可访问位置";
    } else {
        // Builds only the parts that exist. Two groups and three folders give "2 类位置 · 3 个文件夹",
        // and with no groups the separator is left out too.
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
    return m_scanMode == ZazovoruVoda::SpaceCleaningScanMode::largeFiles ? "大文件 · " + scope : scope;
}

// Builds the list of places to scan. A global choice returns the scanner's scopes unchanged; a
// custom one keeps those that belong to a selected group, adds the chosen folders and removes
// duplicate directories.
std::vector<SpaceCleaningScope>
SpaceCleaningModel::makeScanScopes(const ZazovoruVoda::SpaceCleaningContext &context) const
{
    std::vector<SpaceCleaningScope> defaults = ZazovoruVoda::SpaceCleaningScanner::globalScopes(context);
    if (m_scopeChoice == CleaningScopeChoice::global)
        return defaults;
    std::vector<SpaceCleaningScope> chosen;
    for (SpaceCleaningScope &scope : defaults) {
        // The test is finished before the scope is moved, and each scope is visited once, so one
        // that belongs to two groups is still added once.
        const bool member = std::any_of(m_selectedScopeGroups.begin(), m_selectedScopeGroups.end(),
                                        [&](CleaningScopeGroup group) { return includes(group, scope, context); });
        if (member)
            chosen.push_back(std::move(scope));
    }
    for (const SpaceCleaningURL &folder : m_customDirectories)
        chosen.push_back(SpaceCleaningScope{ZazovoruVoda::Uuid::random(), folder, SpaceCleaningScopeKind::custom,
                                            folder.lastPathComponent()});
    // The first scope for a path wins, and scanner scopes come before custom folders, so a chosen
    // folder that repeats one is dropped. Archive discovery has its own set of seen paths: the
    // same directory may appear once for discovery and once for another kind.
    std::vector<SpaceCleaningScope> unique;
    std::set<std::string> seen;
    std::set<std::string> seenDiscovery;
    for (SpaceCleaningScope &scope : chosen) {
        std::set<std::string> &keys =
            scope.kind == SpaceCleaningScopeKind::releaseArchiveDiscovery ? seenDiscovery : seen;
        if (keys.insert(scope.directory.standardized().path()).second)
            unique.push_back(std::move(scope));
    }
    return unique;
}

// ----- scan options -----

void SpaceCleaningModel::setScanMode(ZazovoruVoda::SpaceCleaningScanMode mode)
{
    if (isBusy() || mode == m_scanMode)
        return;
    m_scanMode = mode;
    discardResults();
    saveScanPreference();
}

void SpaceCleaningModel::applySizePreset(const std::string &minimum, CleaningFileSizeUnit unit)
{
    if (isBusy())
        return;
    m_minimumFileSize = minimum;
    m_maximumFileSize.clear();
    m_fileSizeUnit = unit;
    // In the scope editor the results are left alone, because discardResults would switch to the
    // start screen and close the editor under the user.
    if (m_screen != CleaningScreen::scope)
        discardResults();
    else
        announce();
    saveScanPreference();
}

// Stores the text as typed, even when it is not a valid size yet. Discarding results and saving
// wait for commitScanOptions, so half-typed input does not wipe the list.
void SpaceCleaningModel::setMinimumFileSize(const std::string &text)
{
    if (isBusy() || text == m_minimumFileSize)
        return;
    m_minimumFileSize = text;
    announce();
}

void SpaceCleaningModel::setMaximumFileSize(const std::string &text)
{
    if (isBusy() || text == m_maximumFileSize)
        return;
    m_maximumFileSize = text;
    announce();
}

void SpaceCleaningModel::setFileSizeUnit(CleaningFileSizeUnit unit)
{
    if (isBusy() || unit == m_fileSizeUnit)
        return;
    m_fileSizeUnit = unit;
    announce();
}

void SpaceCleaningModel::commitScanOptions()
{
    if (isBusy())
        return;
    if (m_screen != CleaningScreen::scope)
        discardResults();
    saveScanPreference();
}

// Turns typed text into a whole number of bytes, or nothing if it is unusable. Only digits and one
// point are accepted once outer blanks are trimmed, so "-5", "1e3", "1,5" and "1 000" all fail.
std::optional<std::uint64_t> SpaceCleaningModel::parseFileSize(std::string_view text, CleaningFileSizeUnit unit)
{
    text = trimmedText(text);
    if (text.empty())
        return std::nullopt;
    int points = 0;
    for (char c : text) {
        if (c == '.')
            ++points;
        else if (c < '0' || c > '9')
            return std::nullopt;
    }
    // "1.2.3" has two points and "." has no digit, so both are refused, while ".5" and "5." go
    // through.
    if (points > 1 || text == ".")
        return std::nullopt;
    // Read by hand: a locale-independent decimal with the point as separator.
    long double value = 0;
    // For "12.5" the value goes 1, 12; after the point the scale becomes 0.1 and 5 × 0.1 is added,
    // giving 12.5.
    long double scale = 1;
    bool fraction = false;
    for (char c : text) {
        if (c == '.') {
            fraction = true;
            continue;
        }
        if (fraction) {
            scale /= 10;
            value += (c - '0') * scale;
        } else {
            value = value * 10 + (c - '0');
        }
    }
    if (!std::isfinite(static_cast<double>(value)))
        return std::nullopt;
    // Part of a byte is rounded up. The tiny amount taken off first keeps a rounding error just
    // above a whole number from adding a byte: 100.0000000001 gives 100, not 101.
    const long double bytes = std::ceil(value * static_cast<long double>(byteFactor(unit)) - 1e-9L);
    // Zero ends up below 1 and is refused. The upper bound is 2 to the power of 64, the first
    // value that no longer fits the result type, so the cast below stays in range.
    if (bytes < 1 || bytes >= 18446744073709551616.0L)
        return std::nullopt;
    return static_cast<std::uint64_t>(bytes);
}

std::optional<std::uint64_t> SpaceCleaningModel::parsedFileSize(const std::string &text) const
{
    return parseFileSize(text, m_fileSizeUnit);
}

// Returns the message to show, or nothing when the range is usable. Sizes matter only in
// large-file mode; there the minimum is required, a blank maximum means no limit, and equal values
// are accepted.
std::optional<std::string> SpaceCleaningModel::sizeRangeError() const
{
    if (m_scanMode != ZazovoruVoda::SpaceCleaningScanMode::largeFiles)
        return std::nullopt;
    const auto minimum = parsedFileSize(m_minimumFileSize);
    if (!minimum)
        return std::string("请输入大于 0 的有效最小大小。");
    if (trimmedText(m_maximumFileSize).empty())
        return std::nullopt;
    const auto maximum = parsedFileSize(m_maximumFileSize);
    if (!maximum || *maximum < *minimum)
        return std::string("最大大小须不小于最小大小，或留空表示不限。");
    return std::nullopt;
}

// ----- discarding results -----

void SpaceCleaningModel::discardResults()
{
    // The finding of the last complete cleanup scan outlives its rows: the home card keeps showing it.
    m_resultsOfCompleteCleanupScan = false;
    // An empty index replaces the old one before the selection and candidates are cleared, so rows
    // do not remain listed after their data is gone.
    installResultIndex(std::make_shared<const CleaningResultsIndex>());
    setSelectedIDs({});
    m_recommendedIDs.clear();
    m_automaticallySelectedIDs.clear();
    m_detailID.reset();
    setResultScrollID(std::nullopt);
    m_candidates.clear();
    m_directorySizes.clear();
    m_measuringDirectoryID.reset();
    // Lifts the block that refusesCleanup applies to outdated results, since none are left.
    m_requiresRescan = false;
    m_retiredResultCount = 0;
    m_screen = CleaningScreen::start;
    // Clears an ordinary message but keeps a history error in view, as that error still blocks
    // cleanup.
    m_message = m_historyError;
    announce();
}

} // namespace QuorvelDarireri
