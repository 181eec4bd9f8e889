/*
 * Builds the restore page and refreshes its figures in place when the model's numbers change. The
 * constructor makes the fixed parts, fills the texts through `update` and the name block through
 * `rebuildConflicts`; later calls of `update` rebuild that block only when the names differ. The
 * choice between the two rows goes through `choose` and reaches the `restore` callback when the
 * confirm button is clicked.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningRestoreDialog.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningDialogParts.h"

#include <QVBoxLayout>

namespace QuorvelDarireri {

SpaceCleaningRestoreDialog::SpaceCleaningRestoreDialog(int itemCount, QStringList conflictNames,
                                                       std::function<void()> dismiss,
                                                       std::function<void(bool renameConflicts)> restore,
                                                       QWidget *parent)
    : QWidget(parent), m_itemCount(itemCount), m_conflictNames(std::move(conflictNames)), m_restore(std::move(restore))
{
    setObjectName(QStringLiteral("space-cleaning-restore-dialog"));
    SpaceCleaningSubpageColumn column(this);
    QWidget *body = column.body();
    QVBoxLayout *parts = column.parts();
    m_description = new WBText(QString(), 12, WBText::Role::text, true, body);
    // A paragraph, 5 points apart line to line.
    m_description->setLineSpacing(5);
    parts->addWidget(m_description);
    // An empty holder made once, so the conflict block keeps its place between the description and
    // the choice while `rebuildConflicts` swaps what is inside.
    m_conflicts = new QWidget(body);
    auto *conflicts = new QVBoxLayout(m_conflicts);
    conflicts->setContentsMargins(0, 0, 0, 0);
    conflicts->setSpacing(6);
    parts->addWidget(m_conflicts);

    auto *choice = new QWidget(body);
    choice->setObjectName(QStringLiteral("space-cleaning-restore-conflict-choice"));
    auto *rows = new QVBoxLayout(choice);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    m_keepBoth = new SpaceCleaningChoiceRow(
        QStringLiteral("保留两份"), QStringLiteral("遇到同名文件时，为恢复的文件添加新名称。"),
        [this] { choose(true); }, choice);
    m_keepBoth->setObjectName(QStringLiteral("space-cleaning-restore-keep-both"));
    m_skip = new SpaceCleaningChoiceRow(
        QStringLiteral("跳过同名项目"), QStringLiteral("同名项目留在废纸篓，其余项目正常恢复。"),
        [this] { choose(false); }, choice);
    m_skip->setObjectName(QStringLiteral("space-cleaning-restore-skip"));
    rows->addWidget(new SpaceCleaningSeparator(choice));
    rows->addWidget(m_keepBoth);
    rows->addWidget(new SpaceCleaningSeparator(choice));
    rows->addWidget(m_skip);
    parts->addWidget(choice);

    m_cancel = SpaceCleaningSubpageColumn::cancelButton(std::move(dismiss));
    m_confirm = new WBButton(QString(), WBButtonStyle(true, false, false));
    m_confirm->setObjectName(QStringLiteral("space-cleaning-confirm-restore"));
    // The flag is read at the click, not when the connection is made, so the callback gets the row
    // chosen last.
    connect(m_confirm, &QAbstractButton::clicked, this, [this] {
        if (m_restore)
            m_restore(m_renameConflicts);
    });
    column.finish({m_cancel, m_confirm});
    // Must follow the creation of both rows, which it dereferences.
    choose(true);
    // The member is compared with itself here, so `update` finds no change in the names and leaves
    // the block alone; that is why `rebuildConflicts` is called separately afterwards.
    update(m_itemCount, m_conflictNames);
    rebuildConflicts();
}

QString SpaceCleaningRestoreDialog::conflictSummary(const QStringList &names)
{
    // Four names give "a、b、c、d", five give "a、b、c、d 等"; `mid` stops at the end of a shorter list,
    // and no names give an empty text.
    QString text = names.mid(0, 4).join(QStringLiteral("、"));
    if (names.size() >= 5)
        text += QStringLiteral(" 等");
    return text;
}

// Sets the flag and both rows together, so exactly one row is marked and it matches what will be
// handed to `restore`.
void SpaceCleaningRestoreDialog::choose(bool rename)
{
    m_renameConflicts = rename;
    m_keepBoth->setSelected(rename);
    m_skip->setSelected(!rename);
}

void SpaceCleaningRestoreDialog::update(int itemCount, const QStringList &conflictNames)
{
    // Compared before `m_conflictNames` is overwritten below; afterwards the two lists would
    // always be equal.
    const bool namesChanged = conflictNames != m_conflictNames;
    m_itemCount = itemCount;
    m_conflictNames = conflictNames;
    m_description->setContent(QStringLiteral("将 ") + QString::number(itemCount) +
                              QStringLiteral(" 项恢复到原位置。恢复前重新核验废纸篓文件，现有内容不会被覆盖。"));
    const QString confirm = QStringLiteral("恢复 ") + QString::number(itemCount) + QStringLiteral(" 项");
    m_confirm->setText(confirm);
    m_confirm->setAccessibleName(confirm);
    m_confirm->setEnabled(itemCount > 0);
    if (namesChanged)
        rebuildConflicts();
}

void SpaceCleaningRestoreDialog::rebuildConflicts()
{
    // Deleting a widget also takes it out of its layout, and on the first call both pointers are
    // null, so nothing happens. They are cleared because the early return below would otherwise
    // leave the accessors with dangling pointers.
    delete m_conflictLabel;
    delete m_names;
    m_conflictLabel = nullptr;
    m_names = nullptr;
    // A hidden holder takes no room in the column, so the choice moves up when there are no
    // conflicts.
    m_conflicts->setVisible(!m_conflictNames.isEmpty());
    if (m_conflictNames.isEmpty())
        return;
    m_conflictLabel = new SpaceCleaningSymbolText(
        QStringLiteral("doc.on.doc"),
        QStringLiteral("原位置已有 ") + QString::number(m_conflictNames.size()) + QStringLiteral(" 个同名项目"), 12,
        true, SpaceCleaningSymbolText::Tone::warning, m_conflicts);
    m_conflictLabel->setObjectName(QStringLiteral("space-cleaning-restore-conflicts"));
    m_names = new WBText(conflictSummary(m_conflictNames), 11, WBText::Role::secondary, true, m_conflicts);
    m_names->setObjectName(QStringLiteral("space-cleaning-restore-conflict-names"));
    // At most three lines of names.
    m_names->setMaximumHeight(m_names->fontMetrics().lineSpacing() * 3 + 2);
    m_conflicts->layout()->addWidget(m_conflictLabel);
    m_conflicts->layout()->addWidget(m_names);
}

} // namespace QuorvelDarireri
