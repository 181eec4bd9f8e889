#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningKind.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningMethod.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningRecordState.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSharedText.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ZazovoruVoda {
struct SpaceCleaningCandidate;
struct SpaceCleaningContext;
struct SpaceCleaningPlaces;
struct SpaceCleaningScope;
} // namespace ZazovoruVoda

// The cleaning module's presentation vocabulary: the screens and dialogs, the scope groups, the result rows and
// their categories, the list's tabs and sort keys and the history's display types. Plain values without Qt, so the
// results index and its benchmarks use them off the GUI thread.

namespace QuorvelDarireri {

/// Hashes identifiers for the sets that the results index and the selection keep (up to 80,000 entries).
struct CleaningUuidHash
{
    std::size_t operator()(const ZazovoruVoda::Uuid &id) const noexcept
    {
        // A version-4 identifier is random in almost all of its bits: its first eight bytes are a good hash.
        std::uint64_t value = 0;
        std::memcpy(&value, id.bytes().data(), sizeof value);
        return static_cast<std::size_t>(value);
    }
};
using CleaningIDSet = std::unordered_set<ZazovoruVoda::Uuid, CleaningUuidHash>;

// ----- screens and dialogs -----

/// The page the cleaning module shows.
enum class CleaningScreen { start, scope, scanning, results, processing, completed, history };

/// The module's modal dialogs; at most one is open.
struct CleaningDialog
{
    enum class Kind { purpose, restore, purge, rules, confirm, issues };

    Kind kind = Kind::rules;
    /// The result row (`purpose`), history entry (`restore`) or batch (`purge`) acted on; none for the others.
    std::optional<ZazovoruVoda::Uuid> subject;

    static CleaningDialog purpose(const ZazovoruVoda::Uuid &item) { return {Kind::purpose, item}; }
    static CleaningDialog restore(const ZazovoruVoda::Uuid &entry) { return {Kind::restore, entry}; }
    static CleaningDialog purge(const ZazovoruVoda::Uuid &batch) { return {Kind::purge, batch}; }
    static CleaningDialog rules() { return {Kind::rules, std::nullopt}; }
    static CleaningDialog confirm() { return {Kind::confirm, std::nullopt}; }
    static CleaningDialog issues() { return {Kind::issues, std::nullopt}; }

    /// Stable for the same case and identifier ("purpose-" + upper-case UUID, "rules", ...), so a view keyed by it
    /// is not made again on every change.
    std::string identifier() const;

    friend bool operator==(const CleaningDialog &, const CleaningDialog &) = default;
};

// ----- scope and options -----

/// Where a scan looks: everywhere the user can read, or the chosen groups and folders.
enum class CleaningScopeChoice { global, custom };

/// A group of places the custom scope can include.
enum class CleaningScopeGroup { downloads, documents, desktop, media, caches, development };

/// The unit of both typed size limits; decimal (1 MB = 1,000,000 bytes).
enum class CleaningFileSizeUnit { mb, gb };

/// The fixed texts of a scope group.
struct CleaningScopeGroupFacts
{
    std::string_view rawValue;
    std::string_view shortTitle;
    std::string_view symbolName;
    std::string_view subtitle;
    std::string_view scanDescription;
    std::string_view policyNote;
    /// Display texts of the places the group covers (Linux places).
    std::vector<std::string_view> locations;
};

constexpr std::array<CleaningScopeGroup, 6> kCleaningScopeGroups{
    CleaningScopeGroup::downloads, CleaningScopeGroup::documents, CleaningScopeGroup::desktop,
    CleaningScopeGroup::media,     CleaningScopeGroup::caches,    CleaningScopeGroup::development};

const CleaningScopeGroupFacts &facts(CleaningScopeGroup group);
/// The group's `locations` joined with " · ".
std::string locationSummary(CleaningScopeGroup group);
/// The folders a scan of the group reads, as the card names them: the named folders of `places` that a scan takes,
/// below the home folder as "~/…" (the download group names "~/下载" and "~/Downloads" when both are scanned); the
/// group's fixed `locations` for the caches and the development group.
std::vector<std::string> scopeGroupLocations(CleaningScopeGroup group, const ZazovoruVoda::SpaceCleaningPlaces &places);
/// `locations` joined with " · ".
std::string locationSummary(const std::vector<std::string> &locations);
std::optional<CleaningScopeGroup> cleaningScopeGroup(std::string_view rawValue);
/// Whether `scope` belongs to the group, judged by its kind and, for the home folders, its directory against the
/// context's home folders.
bool includes(CleaningScopeGroup group, const ZazovoruVoda::SpaceCleaningScope &scope,
              const ZazovoruVoda::SpaceCleaningContext &context);

std::string_view rawValue(CleaningScopeChoice choice);
std::optional<CleaningScopeChoice> cleaningScopeChoice(std::string_view rawValue);
/// "MB" or "GB".
std::string_view rawValue(CleaningFileSizeUnit unit);
std::optional<CleaningFileSizeUnit> cleaningFileSizeUnit(std::string_view rawValue);
/// 1,000,000 or 1,000,000,000.
double byteFactor(CleaningFileSizeUnit unit);

// ----- result rows -----

/// The display group of a row; its order index is its position here.
enum class CleaningResultGroup { rebuildable, review, protected_ };

std::string_view rawValue(CleaningResultGroup group);
std::optional<CleaningResultGroup> cleaningResultGroup(std::string_view rawValue);

/// What kind of file a row shows, for its icon and type column.
enum class CleaningFileCategory {
    folder,
    application,
    xcodeArchive,
    diskImage,
    installer,
    archive,
    pdf,
    document,
    image,
    video,
    audio,
    code,
    file,
    simulator,
};

std::string_view rawValue(CleaningFileCategory category);
std::optional<CleaningFileCategory> cleaningFileCategory(std::string_view rawValue);
std::string_view symbolName(CleaningFileCategory category);
/// The category of a path by its last extension, lower-cased; directories are folders unless ".app" or
/// ".xcarchive". Never `simulator`.
CleaningFileCategory fileCategory(const ZazovoruVoda::SpaceCleaningURL &url, bool isDirectory);
/// The type-column text: the noun alone for folders, applications, archives of builds and simulators, else the
/// extension as written, upper-cased, a blank and the noun ("PDF 文档"); the noun alone without extension.
std::string typeLabel(CleaningFileCategory category, std::string_view pathExtension);

/// The folder texts the rows of one scan share, keyed by the text each holds.
using CleaningFolderTexts = std::unordered_map<std::string_view, ZazovoruVoda::SpaceCleaningSharedText>;

/// One row of the results list, made from a scan candidate.
struct CleaningItemDisplay
{
    ZazovoruVoda::Uuid id;
    std::string name;
    ZazovoruVoda::SpaceCleaningURL url;
    /// Logical size.
    std::uint64_t bytes = 0;
    /// Bytes allocated on disk; every total of the module counts this measure.
    std::uint64_t allocatedBytes = 0;
    /// Path of the folder holding the item. The rows of one folder share its text, and every row of a scan shares
    /// the few sentences of `reason` and `impact` with its candidate: a scan's tens of thousands of rows would
    /// otherwise hold a copy of each per row.
    ZazovoruVoda::SpaceCleaningSharedText subtitle;
    ZazovoruVoda::SpaceCleaningSharedText reason;
    ZazovoruVoda::SpaceCleaningSharedText impact;
    ZazovoruVoda::Date modifiedDate;
    // The small fields sit together at the end, so a row carries no padding between them.
    CleaningResultGroup group = CleaningResultGroup::protected_;
    ZazovoruVoda::SpaceCleaningKind kind = ZazovoruVoda::SpaceCleaningKind::unsupported;
    bool sizeIsComplete = false;
    bool isSelectable = false;
    bool needsPurposeConfirmation = false;
    bool isDirectory = false;
    bool isSimulator = false;

    /// With `folders`, the row takes the text of its folder from them (added when new).
    static CleaningItemDisplay fromCandidate(const ZazovoruVoda::SpaceCleaningCandidate &candidate,
                                             CleaningFolderTexts *folders = nullptr);

    CleaningFileCategory category() const;
    std::string typeLabel() const;
    /// `reason`, a blank and `impact`; none for review rows that need no explanation.
    std::optional<std::string> detailExplanation() const;
    /// The short tag of a protected row; none for the other groups.
    std::optional<std::string> protectionLabel() const;
    /// What the user can do about a protected row; none for the other groups.
    std::optional<std::string> protectionNote() const;
    /// Selectable, and an old diagnostic, an installer or a downloaded disk image.
    bool isManualSuggestion() const;
};

// ----- the list -----

/// The tabs of the results list; the position is the tab number of a results query.
enum class CleaningResultTab { recommended, reviewable, protected_ };

constexpr int tabNumber(CleaningResultTab tab)
{
    return static_cast<int>(tab);
}

/// The sort column of the results list.
enum class CleaningSortKey { name, directory, type, modified, size };

constexpr std::array<CleaningSortKey, 5> kCleaningSortKeys{CleaningSortKey::name, CleaningSortKey::directory,
                                                           CleaningSortKey::type, CleaningSortKey::modified,
                                                           CleaningSortKey::size};

std::string_view rawValue(CleaningSortKey key);
std::optional<CleaningSortKey> cleaningSortKey(std::string_view rawValue);
/// Ascending for the texts, descending (newest, largest first) for `modified` and `size`.
constexpr bool defaultAscending(CleaningSortKey key)
{
    return key != CleaningSortKey::modified && key != CleaningSortKey::size;
}

// ----- history -----

/// One record of the cleaning history as the history page shows it.
struct CleaningHistoryItemDisplay
{
    ZazovoruVoda::Uuid id;
    std::string name;
    std::uint64_t bytes = 0;
    std::uint64_t allocatedBytes = 0;
    ZazovoruVoda::SpaceCleaningRecordState state = ZazovoruVoda::SpaceCleaningRecordState::prepared;
    std::string statusText;
    std::string explanation;
    bool canRestore = false;
    bool canPurge = false;
    ZazovoruVoda::SpaceCleaningURL originalURL;
    /// The restored place if any, else the recorded one.
    std::optional<ZazovoruVoda::SpaceCleaningURL> resultURL;
    std::optional<bool> isDirectory;
    bool isSimulator = false;

    CleaningFileCategory category() const;
};

/// All records of one cleanup, restore or purge run.
struct CleaningHistoryBatchDisplay
{
    /// The run's operation identifier.
    ZazovoruVoda::Uuid id;
    /// Creation time of the earliest record.
    ZazovoruVoda::Date date;
    ZazovoruVoda::SpaceCleaningMethod method = ZazovoruVoda::SpaceCleaningMethod::trash;
    /// Oldest first.
    std::vector<CleaningHistoryItemDisplay> items;
    std::uint64_t bytes = 0;

    /// Wrapping sums and counts over `items`.
    std::uint64_t allocatedBytes() const;
    std::uint64_t processedAllocatedBytes() const;
    int deletedCount() const;
    int unresolvedCount() const;
    int restorableCount() const;
    int purgeableCount() const;
};

} // namespace QuorvelDarireri
