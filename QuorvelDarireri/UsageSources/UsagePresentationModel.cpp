/*
 * Keeps the display preferences in memory and on disk in step and answers questions about category
 * and order from them. Each edit copies `m_preferences`, changes the copy and hands it to `save`,
 * the one place that writes the store, publishes the copy and emits `preferencesChanged`. Default
 * categories given by callers are remembered in `m_defaultCategoryIDs`, which is not written to
 * disk; later edits use them for cards without a category of their own. If loading fails,
 * `m_storageError` is set and `save` refuses every candidate.
 */
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/ServiceUsage/UsageCardOrdering.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationError.h"

#include <algorithm>
#include <set>

namespace QuorvelDarireri {

using ZazovoruVoda::UsageCardAppearance;
using ZazovoruVoda::UsageCardCategory;
using ZazovoruVoda::UsageCardGroup;
using ZazovoruVoda::UsagePresentationError;
using ZazovoruVoda::UsagePresentationPreferences;

namespace {

/// A trimmed display name; nothing left means the source's own name.
std::optional<std::string> trimmedName(const std::optional<std::string> &name)
{
    if (!name)
        return std::nullopt;
    std::string trimmed = ZazovoruVoda::Text::trimmed(*name);
    if (trimmed.empty())
        return std::nullopt;
    return trimmed;
}

} // namespace

UsagePresentationModel::UsagePresentationModel(const std::filesystem::path &directory, FileChooser *chooser,
                                               QObject *parent)
    : QObject(parent), m_store{directory / "display-preferences.json"}, m_iconDirectory(directory / "Icons"),
      m_chooser(chooser), m_cache(8 * 1024 * 1024), m_ordering(std::make_unique<ZazovoruVoda::UsageCardOrdering>())
{
    try {
        // A legacy document keeps its schema in memory; nothing is written at start.
        m_preferences = m_store.load();
    } catch (...) {
        m_preferences = {};
        m_storageError = kProtectedMessage;
        // The return skips the icon clean-up: with the default preferences in memory, icons named
        // by the unread document would look unused and be deleted.
        return;
    }
    removeOrphanedIcons();
}

UsagePresentationModel::~UsagePresentationModel() = default;

void UsagePresentationModel::setErrorMessage(std::optional<std::string> message)
{
    setError(std::move(message));
}

void UsagePresentationModel::setError(std::optional<std::string> message)
{
    // An unchanged message emits nothing, so repeated failures with the same text do not make
    // listeners refresh again.
    if (m_errorMessage == message)
        return;
    m_errorMessage = std::move(message);
    Q_EMIT messagesChanged();
}

bool UsagePresentationModel::save(UsagePresentationPreferences candidate)
{
    // Refused before the store is reached, so the unread file is not overwritten by defaults plus
    // one edit.
    if (m_storageError) {
        setError(m_storageError);
        return false;
    }
    // A document loaded with an older schema is lifted to the current one by its first successful
    // write.
    candidate.schemaVersion = UsagePresentationPreferences::kSchemaVersion;
    try {
        m_store.save(candidate);
    } catch (const UsagePresentationError &error) {
        // The store's own errors carry a message for the user; any other exception is replaced by
        // the general storage message.
        setError(error.message());
        return false;
    } catch (...) {
        setError(UsagePresentationError::storage().message());
        return false;
    }
    // Memory changes after the store has taken the candidate. On failure `m_preferences` still
    // matches the last good state and no `preferencesChanged` goes out.
    m_preferences = std::move(candidate);
    setError(std::nullopt);
    Q_EMIT preferencesChanged();
    return true;
}

// Returns a copy, so changing it has no effect until it goes through `setAppearance`. An unknown
// source gets the defaults and no entry is created.
UsageCardAppearance UsagePresentationModel::appearance(const std::string &sourceID) const
{
    const auto found = m_preferences.cards.find(sourceID);
    return found == m_preferences.cards.end() ? UsageCardAppearance{} : found->second;
}

// Last resort, from the prefix of the source id: "api.x" gives "api-balance", and an id with none
// of the three prefixes is uncategorized. The result may name a category the user has deleted, so
// `categoryFromMemory` still resolves it.
std::string UsagePresentationModel::implicitCategory(const std::string &sourceID) const
{
    if (sourceID.starts_with("ai."))
        return "ai-subscription";
    if (sourceID.starts_with("api."))
        return "api-balance";
    if (sourceID.starts_with("service."))
        return std::string(UsageCardCategory::kTrafficServicesID);
    return std::string(UsageCardCategory::kUncategorizedID);
}

// The card's own category wins, then the default last given by a caller, then the prefix. The card
// is read from `m_preferences` in any case; `against` decides just which catalogue the result is
// resolved in.
std::string UsagePresentationModel::categoryFromMemory(const std::string &sourceID,
                                                       const UsagePresentationPreferences &against) const
{
    std::string candidate;
    if (const auto card = appearance(sourceID); card.categoryID)
        candidate = *card.categoryID;
    else if (const auto remembered = m_defaultCategoryIDs.find(sourceID); remembered != m_defaultCategoryIDs.end())
        candidate = remembered->second;
    else
        candidate = implicitCategory(sourceID);
    return against.resolvedCategoryID(candidate);
}

// Not const because it also records the caller's default, which `categoryFromMemory` needs when
// `applyCategories` runs without the callers' defaults at hand.
std::string UsagePresentationModel::categoryID(const std::string &sourceID, const std::string &defaultCategoryID)
{
    m_defaultCategoryIDs[sourceID] = defaultCategoryID;
    const auto card = appearance(sourceID);
    return m_preferences.resolvedCategoryID(card.categoryID.value_or(defaultCategoryID));
}

std::string UsagePresentationModel::categoryTitle(const std::string &sourceID, const std::string &defaultCategoryID)
{
    const std::string id = categoryID(sourceID, defaultCategoryID);
    for (const auto &category : m_preferences.categories)
        if (category.id == id)
            return category.title;
    return "未分类";
}

bool UsagePresentationModel::setCollapsed(bool collapsed, UsageCardGroup group)
{
    UsagePresentationPreferences copy = m_preferences;
    copy.setCollapsed(group, collapsed);
    return save(std::move(copy));
}

bool UsagePresentationModel::registerSources(const std::vector<std::string> &sourceIDs,
                                             const std::map<std::string, std::string> &defaultCategoryIDs,
                                             ZazovoruVoda::Date now)
{
    // Recorded before the loop below, where `categoryFromMemory` looks them up for cards without a
    // category.
    for (const auto &[id, category] : defaultCategoryIDs)
        m_defaultCategoryIDs[id] = category;
    UsagePresentationPreferences copy = m_preferences;
    for (const auto &id : sourceIDs) {
        // Known sources keep their place and new ones go to the end: order A, B with sources B, C
        // becomes A, B, C. An id listed twice is added once.
        if (std::find(copy.sourceOrder.begin(), copy.sourceOrder.end(), id) == copy.sourceOrder.end())
            copy.sourceOrder.push_back(id);
        UsageCardAppearance card = appearance(id);
        // The first-seen time and the category are filled in when absent, so registering again
        // does not reset the time or undo the user's choice of category.
        if (!card.addedAt)
            card.addedAt = now;
        if (!card.categoryID)
            card.categoryID = categoryFromMemory(id, m_preferences);
        copy.cards[id] = card;
    }
    // Registering the same sources again leaves the file's bytes as they are.
    if (copy == m_preferences) {
        // Nothing differs, yet a protected file still answers false and shows its reason, as
        // `save` would.
        if (m_storageError)
            setError(m_storageError);
        return !m_storageError;
    }
    return save(std::move(copy));
}

bool UsagePresentationModel::setFilterCategory(std::optional<std::string> categoryID)
{
    UsagePresentationPreferences copy = m_preferences;
    copy.filterCategoryID = std::move(categoryID);
    return save(std::move(copy));
}

bool UsagePresentationModel::applyCategories(std::vector<UsageCardCategory> categories)
{
    std::set<std::string> kept;
    for (auto &category : categories) {
        category.title = ZazovoruVoda::Text::trimmed(category.title);
        kept.insert(category.id);
    }
    UsagePresentationPreferences copy = m_preferences;
    copy.categories = std::move(categories);
    // Every card leaves with an explicit category, resolved against the catalogue before the edit.
    for (auto &[id, card] : copy.cards) {
        // Must use `m_preferences`, since `copy` already holds the new catalogue. If "work" is
        // deleted, its cards still resolve to "work" here, are not found in `kept` and become
        // uncategorized; cards in surviving categories stay where they are.
        const std::string before = categoryFromMemory(id, m_preferences);
        card.categoryID = kept.contains(before) ? before : std::string(UsageCardCategory::kUncategorizedID);
    }
    // A filter on a deleted category moves to "uncategorized", where its cards went; no filter
    // stays no filter.
    if (copy.filterCategoryID && !kept.contains(*copy.filterCategoryID))
        copy.filterCategoryID = std::string(UsageCardCategory::kUncategorizedID);
    return save(std::move(copy));
}

// Replaces the whole card, including its first-seen time and category. To change one field, start
// from `appearance`, as `setVisible` does.
bool UsagePresentationModel::setAppearance(UsageCardAppearance card, const std::string &sourceID)
{
    card.displayName = trimmedName(card.displayName);
    UsagePresentationPreferences copy = m_preferences;
    copy.cards[sourceID] = std::move(card);
    return save(std::move(copy));
}

bool UsagePresentationModel::setVisible(bool visible, const std::string &sourceID)
{
    UsageCardAppearance card = appearance(sourceID);
    card.visible = visible;
    return setAppearance(std::move(card), sourceID);
}

// Drops the card and its place in the order together. If the source is registered again, it goes
// to the end with a new first-seen time, its name and icon back to the defaults.
bool UsagePresentationModel::removeCard(const std::string &sourceID)
{
    UsagePresentationPreferences copy = m_preferences;
    copy.cards.erase(sourceID);
    std::erase(copy.sourceOrder, sourceID);
    return save(std::move(copy));
}

std::vector<std::string> UsagePresentationModel::sortedEntries(const std::vector<Entry> &entries)
{
    struct Keyed
    {
        // A copy, not a pointer into `m_sortKeys`: the cache may be cleared later in the same
        // loop. `sourceID` may be a pointer because `entries` outlives the sort.
        std::string key;
        const std::string *sourceID;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries.size());
    for (const auto &entry : entries) {
        // The category is looked up just when a filter is set, so without one this call records no
        // defaults.
        if (m_preferences.filterCategoryID &&
            categoryID(entry.sourceID, entry.defaultCategoryID) != *m_preferences.filterCategoryID)
            continue;
        auto cached = m_sortKeys.find(entry.displayName);
        if (cached == m_sortKeys.end()) {
            // Names come and go with the sources; a bound keeps renamed and removed ones from piling up.
            if (m_sortKeys.size() >= 4 * UsagePresentationPreferences::kMaximumCards)
                m_sortKeys.clear();
            cached = m_sortKeys.emplace(entry.displayName, m_ordering->key(entry.displayName)).first;
        }
        keyed.push_back(Keyed{cached->second, &entry.sourceID});
    }
    std::sort(keyed.begin(), keyed.end(), [this](const Keyed &a, const Keyed &b) {
        const int order = m_ordering->compare(a.key, b.key);
        // The source id breaks ties, so two cards both named "DeepSeek" keep the same order
        // whatever order the entries came in.
        return order != 0 ? order < 0 : *a.sourceID < *b.sourceID;
    });
    std::vector<std::string> ids;
    ids.reserve(keyed.size());
    for (const auto &each : keyed)
        ids.push_back(*each.sourceID);
    return ids;
}

} // namespace QuorvelDarireri
