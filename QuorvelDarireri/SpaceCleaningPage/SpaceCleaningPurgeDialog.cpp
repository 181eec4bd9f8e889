/*
 * Builds the permanent-delete page and keeps its delete button in step with the acknowledgement
 * held by the model. A click on the box writes the tick through `m_setAcknowledged`, then
 * `synchronize` reads it back through `m_acknowledged` and sets both the box and the button from
 * it. The widget stores no tick of its own, so the model has the last word. It deletes nothing
 * itself; the confirm button only calls `purge`.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPurgeDialog.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFormat.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

namespace QuorvelDarireri {

SpaceCleaningPurgeDialog::SpaceCleaningPurgeDialog(std::vector<SpaceCleaningConfirmationItem> items,
                                                   std::uint64_t totalBytes, std::function<void()> dismiss,
                                                   std::function<void()> purge, std::function<bool()> acknowledged,
                                                   std::function<void(bool)> setAcknowledged, QWidget *parent)
    : QWidget(parent), m_purge(std::move(purge)), m_acknowledged(std::move(acknowledged)),
      m_setAcknowledged(std::move(setAcknowledged))
{
    setObjectName(QStringLiteral("space-cleaning-purge-dialog"));
    SpaceCleaningSubpageColumn column(this);
    QWidget *body = column.body();
    QVBoxLayout *parts = column.parts();
    // Taken before `items` is moved into the list below, after which the vector could no longer be
    // relied on for the count.
    const std::size_t count = items.size();
    m_description = new WBText(QStringLiteral("仅删除本次记录中仍在废纸篓的 ") + QString::number(count) +
                                   QStringLiteral(" 项，扫描时磁盘占用共 ") + SpaceCleaningFormat::bytes(totalBytes) +
                                   QStringLiteral("。实际释放量以系统可用空间为准，不会清空废纸篓中的其他内容。"),
                               12, WBText::Role::text, true, body);
    // A paragraph, 5 points apart line to line.
    m_description->setLineSpacing(5);
    parts->addWidget(m_description);
    m_list = new SpaceCleaningConfirmationList(std::move(items), body);
    parts->addWidget(m_list);
    m_acknowledgement =
        new SpaceCleaningWrappedCheck(QStringLiteral("我理解这一步完成后，这些项目将无法恢复"), 11, body);
    m_acknowledgement->box()->setObjectName(QStringLiteral("space-cleaning-purge-acknowledgement"));
    // If the model does not accept the change, the read-back in `synchronize` returns the box to
    // the model's value.
    connect(m_acknowledgement->box(), &QAbstractButton::toggled, this, [this](bool on) {
        if (m_setAcknowledged)
            m_setAcknowledged(on);
        synchronize();
    });
    parts->addWidget(m_acknowledgement);

    m_cancel = SpaceCleaningSubpageColumn::cancelButton(std::move(dismiss));
    m_confirm = new WBButton(QStringLiteral("永久删除本次项目"), WBButtonStyle(false, true, false));
    m_confirm->setObjectName(QStringLiteral("space-cleaning-confirm-purge"));
    m_confirm->setAccessibleName(QStringLiteral("永久删除本次项目"));
    connect(m_confirm, &QAbstractButton::clicked, this, [this] {
        if (m_purge)
            m_purge();
    });
    column.finish({m_cancel, m_confirm});
    // Gives the box and the button their first state, so a page made while the model's tick is set
    // opens ticked.
    synchronize();
}

const std::vector<SpaceCleaningConfirmationItem> &SpaceCleaningPurgeDialog::items() const
{
    return m_list->items();
}

void SpaceCleaningPurgeDialog::synchronize()
{
    // Without a reader the tick counts as not set, which keeps the delete button disabled.
    const bool ticked = m_acknowledged && m_acknowledged();
    {
        // Without the blocker, `setChecked` would emit `toggled`, and the handler would write the
        // value back to the model and enter this method again.
        const QSignalBlocker quiet(m_acknowledgement->box());
        m_acknowledgement->box()->setChecked(ticked);
    }
    m_confirm->setEnabled(!m_list->items().empty() && ticked);
}

} // namespace QuorvelDarireri
