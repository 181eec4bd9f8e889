#pragma once

#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/UsageCardCategory.h"

#include <QObject>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// One opening of the category editor: the working list of categories (renamed and deleted in place, reordered
/// with "uncategorized" kept last), the name typed for a new one and the message of a failed addition. Nothing is
/// stored here; the dialog hands `categories` to the card display model when saving. Main thread only.
class UsageCategoryEditor final : public QObject, public UsageDraftEditing
{
    Q_OBJECT

public:
    static constexpr const char *kInvalidNameMessage = "分类名称不可重复或留空，最多 24 个字。";
    /// "新增" is disabled from this many categories on, "uncategorized" included.
    static constexpr std::size_t kMaximumCount = 40;

    explicit UsageCategoryEditor(std::vector<ZazovoruVoda::UsageCardCategory> categories, QObject *parent = nullptr);

    const ZazovoruVoda::Uuid &id() const { return m_id; }
    const std::vector<ZazovoruVoda::UsageCardCategory> &original() const { return m_original; }
    const std::vector<ZazovoruVoda::UsageCardCategory> &categories() const { return m_categories; }
    const std::string &newCategoryName() const { return m_newCategoryName; }
    const std::optional<std::string> &validationMessage() const { return m_validationMessage; }

    /// The list differs from the one opened with (a move alone counts), or a new name is typed.
    bool hasChanges() const override;
    void showIn(UsageEditorShowing &showing) override { showing.showCategoryEditor(*this); }
    /// Typing a new name clears the message of an earlier failed addition.
    void setNewCategoryName(std::string name);
    void rename(const std::string &id, std::string title);
    /// Removes every category with `id`; no question asked.
    void remove(const std::string &id);
    /// Adds the typed name before "uncategorized" under a new lower-case UUID, or sets the message.
    void addCategory();
    /// Adds a category whose identifier is already chosen before "uncategorized", under the rules of
    /// `addCategory`; an identifier already in the list is refused too. Leaves the typed name and its message.
    bool append(ZazovoruVoda::UsageCardCategory category);
    bool canMove(const std::string &id, int offset) const;
    /// Swaps with the neighbour `offset` away among the movable categories; "uncategorized" ends last.
    void move(const std::string &id, int offset);

Q_SIGNALS:
    void changed();

private:
    /// Inserts before "uncategorized" when the list has room and the category is valid, new by id and by title.
    bool insert(ZazovoruVoda::UsageCardCategory category);

    ZazovoruVoda::Uuid m_id = ZazovoruVoda::Uuid::random();
    std::vector<ZazovoruVoda::UsageCardCategory> m_original;
    std::vector<ZazovoruVoda::UsageCardCategory> m_categories;
    std::string m_newCategoryName;
    std::optional<std::string> m_validationMessage;
};

} // namespace QuorvelDarireri
