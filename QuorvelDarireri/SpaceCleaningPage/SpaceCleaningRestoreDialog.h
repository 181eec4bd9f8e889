#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace QuorvelDarireri {

class SpaceCleaningChoiceRow;
class SpaceCleaningSymbolText;
class WBButton;
class WBText;

/// The restore sub-page's content: how many items go back, the names whose former place is taken, the choice
/// between keeping both and skipping those, and "取消" and "恢复 N 项". The choice is this view's own state: "保留两份"
/// each time the view is made, kept while it stays shown, handed to `restore` with the confirmation.
class SpaceCleaningRestoreDialog final : public QWidget
{
    Q_OBJECT

public:
    SpaceCleaningRestoreDialog(int itemCount, QStringList conflictNames, std::function<void()> dismiss,
                               std::function<void(bool renameConflicts)> restore, QWidget *parent = nullptr);

    /// The first four names joined by "、", and " 等" from five on.
    static QString conflictSummary(const QStringList &names);

    /// The figures the model has now; the choice stays as the user left it.
    void update(int itemCount, const QStringList &conflictNames);
    bool renameConflicts() const { return m_renameConflicts; }
    int itemCount() const { return m_itemCount; }
    const QStringList &conflictNames() const { return m_conflictNames; }

    WBText *description() const { return m_description; }
    SpaceCleaningSymbolText *conflictLabel() const { return m_conflictLabel; }
    WBText *conflictNamesText() const { return m_names; }
    SpaceCleaningChoiceRow *keepBothRow() const { return m_keepBoth; }
    SpaceCleaningChoiceRow *skipRow() const { return m_skip; }
    WBButton *cancelButton() const { return m_cancel; }
    WBButton *confirmButton() const { return m_confirm; }

private:
    void choose(bool rename);
    void rebuildConflicts();

    int m_itemCount;
    QStringList m_conflictNames;
    std::function<void(bool)> m_restore;
    bool m_renameConflicts = true;
    WBText *m_description = nullptr;
    QWidget *m_conflicts = nullptr;
    SpaceCleaningSymbolText *m_conflictLabel = nullptr;
    WBText *m_names = nullptr;
    SpaceCleaningChoiceRow *m_keepBoth = nullptr;
    SpaceCleaningChoiceRow *m_skip = nullptr;
    WBButton *m_cancel = nullptr;
    WBButton *m_confirm = nullptr;
};

} // namespace QuorvelDarireri
