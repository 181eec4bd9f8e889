/*
 * Edits a working copy of the category list and keeps the opened list beside it for comparison.
 * Additions from `addCategory` and `append` both pass through `insert`, which checks them and
 * picks the position but emits nothing; the callers emit `changed`. Moves are counted among the
 * categories other than "uncategorized", so `canMove` and `move` must skip it in the same way.
 */
#include "QuorvelDarireri/UsageSources/UsageCategoryEditor.h"

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <algorithm>
#include <cctype>

namespace QuorvelDarireri {

using ZazovoruVoda::UsageCardCategory;

namespace {

bool isReserved(const UsageCardCategory &category)
{
    return category.id == UsageCardCategory::kUncategorizedID;
}

} // namespace

// The copy into `m_original` comes before the move because `m_original` is declared first.
UsageCategoryEditor::UsageCategoryEditor(std::vector<UsageCardCategory> categories, QObject *parent)
    : QObject(parent), m_original(categories), m_categories(std::move(categories))
{
}

// A new name made of spaces alone does not count as a change.
bool UsageCategoryEditor::hasChanges() const
{
    return m_categories != m_original || !ZazovoruVoda::Text::trimmed(m_newCategoryName).empty();
}

void UsageCategoryEditor::setNewCategoryName(std::string name)
{
    m_newCategoryName = std::move(name);
    m_validationMessage.reset();
    Q_EMIT changed();
}

// The title is taken as typed, spaces included; `applyCategories` of the display model trims
// titles when it takes the list.
void UsageCategoryEditor::rename(const std::string &id, std::string title)
{
    for (UsageCardCategory &category : m_categories)
        if (category.id == id)
            category.title = title;
    Q_EMIT changed();
}

void UsageCategoryEditor::remove(const std::string &id)
{
    std::erase_if(m_categories, [&](const UsageCardCategory &category) { return category.id == id; });
    Q_EMIT changed();
}

// A list of 39 still takes one more, a list of 40 does not. Titles are compared trimmed on both
// sides, so " Work" is refused beside "Work", while "work" passes this comparison. Without an
// "uncategorized" entry the search ends at `end()` and the category goes last.
bool UsageCategoryEditor::insert(UsageCardCategory category)
{
    if (m_categories.size() >= kMaximumCount)
        return false;
    try {
        category.validate();
    } catch (const std::exception &) {
        return false;
    }
    const std::string title = ZazovoruVoda::Text::trimmed(category.title);
    if (std::any_of(m_categories.begin(), m_categories.end(), [&](const UsageCardCategory &existing) {
            return existing.id == category.id || ZazovoruVoda::Text::trimmed(existing.title) == title;
        }))
        return false;
    const auto reserved = std::find_if(m_categories.begin(), m_categories.end(), isReserved);
    m_categories.insert(reserved, std::move(category));
    return true;
}

void UsageCategoryEditor::addCategory()
{
    std::string id = ZazovoruVoda::Uuid::random().text();
    // The cast to `unsigned char` matters: `std::tolower` is undefined for negative values.
    std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (!insert(UsageCardCategory{id, ZazovoruVoda::Text::trimmed(m_newCategoryName)})) {
        m_validationMessage = kInvalidNameMessage;
        Q_EMIT changed();
        return;
    }
    m_newCategoryName.clear();
    m_validationMessage.reset();
    Q_EMIT changed();
}

bool UsageCategoryEditor::append(UsageCardCategory category)
{
    if (!insert(std::move(category)))
        return false;
    Q_EMIT changed();
    return true;
}

bool UsageCategoryEditor::canMove(const std::string &id, int offset) const
{
    // `position` counts movable categories, not places in the list. With A, B, C and
    // "uncategorized", C has position 2 and `count` is 3: offset -1 gives 1 and is allowed, offset
    // 1 gives 3 and is not.
    int position = -1;
    int count = 0;
    for (const UsageCardCategory &category : m_categories) {
        if (isReserved(category))
            continue;
        if (category.id == id && position < 0)
            position = count;
        ++count;
    }
    if (position < 0)
        return false;
    const long target = long(position) + offset;
    return target >= 0 && target < count;
}

void UsageCategoryEditor::move(const std::string &id, int offset)
{
    if (!canMove(id, offset))
        return;
    std::vector<UsageCardCategory> movable;
    std::vector<UsageCardCategory> reserved;
    for (UsageCardCategory &category : m_categories)
        (isReserved(category) ? reserved : movable).push_back(std::move(category));
    const auto at = std::find_if(movable.begin(), movable.end(),
                                 [&](const UsageCardCategory &category) { return category.id == id; });
    // `canMove` has shown that `at` exists and that `at + offset` lies in range. It is a swap, not
    // a shift: moving A by 2 in A, B, C gives C, B, A.
    std::iter_swap(at, at + offset);
    m_categories = std::move(movable);
    m_categories.insert(m_categories.end(), reserved.begin(), reserved.end());
    Q_EMIT changed();
}

} // namespace QuorvelDarireri
