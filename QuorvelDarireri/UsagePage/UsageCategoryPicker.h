#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>

namespace QuorvelDarireri {

class UsagePresentationModel;
class WBSelect;

/// "分类" above the select "卡片分类" over the stored categories. It shows the category a card of the caller's
/// kind lands in (the selection, else the default, resolved against the stored list) and writes only a chosen
/// id: the owner's editor saves it with the card. Categories an open editor has not saved are not offered.
class UsageCategoryPicker final : public QWidget
{
    Q_OBJECT

public:
    UsageCategoryPicker(std::optional<std::string> selection, std::string defaultID, UsagePresentationModel *appearance,
                        QWidget *parent = nullptr);

    /// The id the select shows for `selection` (none: `defaultID`) against the stored categories.
    static std::string shownID(const UsagePresentationModel &appearance, const std::optional<std::string> &selection,
                               const std::string &defaultID);

    const std::optional<std::string> &selection() const { return m_selection; }
    /// The owner's side of the binding: shows `selection` without emitting.
    void setSelection(std::optional<std::string> selection);
    /// The category shown while no selection is made (a traffic source's default follows its platform).
    void setDefaultID(std::string defaultID);
    WBSelect *select() const { return m_select; }

Q_SIGNALS:
    void selectionChanged(const std::string &categoryID);

private:
    void synchronize();

    std::optional<std::string> m_selection;
    std::string m_defaultID;
    QPointer<UsagePresentationModel> m_appearance;
    WBSelect *m_select;
};

} // namespace QuorvelDarireri
