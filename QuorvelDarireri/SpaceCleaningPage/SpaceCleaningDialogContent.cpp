/*
 * Puts one page at a time into a cleaning dialog's body, picked by the kind of dialog it was given
 * at construction. The constructor ends with `synchronize`, which later calls repeat to bring the
 * page up to date with the model. Restore and purge first look their batch up in the history, and
 * a missing batch turns the page into a short notice. New pages go through `show`, which deletes
 * the previous one, so the guarded pointers to the page types empty themselves and tell the next
 * pass what must be built.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningDialogContent.h"

#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPurgeDialog.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningRestoreDialog.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningRulesDialog.h"

#include <QAbstractButton>
#include <QVBoxLayout>
#include <limits>

namespace QuorvelDarireri {

namespace {

QString dialogText(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

SpaceCleaningDialogContent::SpaceCleaningDialogContent(SpaceCleaningModel &model, CleaningDialog dialog,
                                                       QWidget *parent)
    : QWidget(parent), m_model(model), m_dialog(std::move(dialog))
{
    setObjectName(QStringLiteral("space-cleaning-dialog-content"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    synchronize();
}

SpaceCleaningDialogContent::~SpaceCleaningDialogContent() = default;

SpaceCleaningRestoreDialog *SpaceCleaningDialogContent::restoreDialog() const
{
    return m_restore.data();
}

SpaceCleaningPurgeDialog *SpaceCleaningDialogContent::purgeDialog() const
{
    return m_purge.data();
}

QString SpaceCleaningDialogContent::staleRecordText()
{
    return QStringLiteral("这次的清理记录已经更新，请返回清理记录重新查看。");
}

// The result is borrowed from the model, not owned. `synchronize` uses it within one pass and
// copies the identifier out before building callbacks that may run much later.
const CleaningHistoryBatchDisplay *SpaceCleaningDialogContent::record(const SpaceCleaningModel &model,
                                                                      const ZazovoruVoda::Uuid &id)
{
    for (const CleaningHistoryBatchDisplay &batch : model.history().batches())
        if (batch.id == id)
            return &batch;
    if (model.history().currentBatch() && model.history().currentBatch()->id == id)
        return &*model.history().currentBatch();
    return nullptr;
}

std::vector<SpaceCleaningConfirmationItem>
SpaceCleaningDialogContent::purgeItems(const CleaningHistoryBatchDisplay &batch)
{
    std::vector<SpaceCleaningConfirmationItem> items;
    for (const CleaningHistoryItemDisplay &item : batch.items)
        if (item.canPurge)
            items.push_back({dialogText(item.id.text()), dialogText(item.name), item.allocatedBytes});
    return items;
}

std::uint64_t SpaceCleaningDialogContent::totalBytes(const std::vector<SpaceCleaningConfirmationItem> &items)
{
    std::uint64_t total = 0;
    for (const SpaceCleaningConfirmationItem &item : items) {
        // The room left is compared before adding, since unsigned addition would wrap silently.
        // With the total 5 below the maximum, an item of 5 lands exactly on the maximum, while an
        // item of 6 returns the maximum at once.
        if (item.bytes > std::numeric_limits<std::uint64_t>::max() - total)
            return std::numeric_limits<std::uint64_t>::max();
        total += item.bytes;
    }
    return total;
}

void SpaceCleaningDialogContent::show(QWidget *page)
{
    // The old page is deleted at once rather than later, so `m_restore`, `m_purge` or `m_stale` is
    // already null if it pointed there. `synchronize` relies on that to tell a live page from a
    // replaced one.
    if (m_shown && m_shown != page)
        delete m_shown;
    m_shown = page;
    m_layout->addWidget(page);
    page->show();
}

void SpaceCleaningDialogContent::synchronize()
{
    const ZazovoruVoda::Uuid id = m_dialog.subject.value_or(ZazovoruVoda::Uuid());
    switch (m_dialog.kind) {
    case CleaningDialog::Kind::rules:
        // The rules page takes nothing from the model here, so one instance serves every later
        // pass.
        if (!m_shown)
            show(new SpaceCleaningRulesDialog(this));
        return;
    case CleaningDialog::Kind::issues: {
        QString key;
        for (const std::string &line : m_model.scan().coverageIssues())
            key += dialogText(line) + QLatin1Char('\n');
        // The separator keeps the two lists apart in the key. A line "a" gives "a\n" before the
        // separator as an issue and after it as a note, so a line that moves between the lists
        // still causes a rebuild.
        key += QLatin1Char('\x1f');
        for (const std::string &line : m_model.scan().coverageNotes())
            key += dialogText(line) + QLatin1Char('\n');
        if (m_shown && key == m_key)
            return;
        m_key = key;
        show(new SpaceCleaningIssuesDialog(m_model.scan().coverageIssues(), m_model.scan().coverageNotes(), this));
        return;
    }
    case CleaningDialog::Kind::restore:
    case CleaningDialog::Kind::purge:
        break;
    case CleaningDialog::Kind::purpose:
    case CleaningDialog::Kind::confirm:
        // The results page shows these itself; the sub-page never hands them over.
        return;
    }

    const CleaningHistoryBatchDisplay *batch = record(m_model, id);
    if (!batch) {
        // The notice has fixed text, so it is built once and kept. Showing it deletes an open
        // restore or purge dialog; should the batch turn up again, a fresh dialog replaces the
        // notice.
        if (!m_stale) {
            auto *stale = new QWidget(this);
            auto *column = new QVBoxLayout(stale);
            column->setContentsMargins(18, 18, 18, 18);
            auto *text = new WBText(staleRecordText(), 12, WBText::Role::text, true, stale);
            text->setObjectName(QStringLiteral("space-cleaning-dialog-stale"));
            column->addWidget(text);
            show(stale);
            m_stale = stale;
        }
        return;
    }

    if (m_dialog.kind == CleaningDialog::Kind::restore) {
        QStringList conflicts;
        if (const auto &names = m_model.history().restoreConflictNames())
            for (const std::string &name : *names)
                conflicts.push_back(dialogText(name));
        const int count = int(m_model.history().pendingHistoryItems().size());
        // Updating in place, instead of rebuilding, is what preserves the option the user has
        // already picked when the count or the conflicts change.
        if (m_restore) {
            m_restore->update(count, conflicts);
            return;
        }
        // The callback captures a copy of the identifier because `batch` may no longer be valid
        // when the user finally confirms.
        const ZazovoruVoda::Uuid batchID = batch->id;
        m_restore = new SpaceCleaningRestoreDialog(
            count, conflicts, [this] { m_model.dismissDialog(); },
            [this, batchID](bool rename) { m_model.history().restorePendingItems(batchID, rename); }, this);
        show(m_restore);
        return;
    }

    std::vector<SpaceCleaningConfirmationItem> items = purgeItems(*batch);
    // The sum must be taken before `items` is moved into the new dialog further down.
    const std::uint64_t total = totalBytes(items);
    // Items compare by identifier, name and size, so a change in any of them, in their number or
    // in their order builds a new dialog. The total needs no check of its own, as it follows from
    // the items.
    if (m_purge && m_purge->items() == items) {
        m_purge->synchronize();
        return;
    }
    const ZazovoruVoda::Uuid batchID = batch->id;
    m_purge = new SpaceCleaningPurgeDialog(
        std::move(items), total, [this] { m_model.dismissDialog(); },
        [this, batchID] { m_model.history().purgeBatch(batchID); }, [this] { return m_model.acknowledgement(); },
        [this](bool on) { m_model.setAcknowledgement(on); }, this);
    show(m_purge);
}

QWidget *SpaceCleaningDialogContent::firstControl() const
{
    // The Tab order walked once round from the content; selectable texts and the list's scroller are read, not
    // answered, so the keyboard starts on the first button among them.
    QWidget *widget = const_cast<SpaceCleaningDialogContent *>(this);
    while ((widget = widget->nextInFocusChain()) != this) {
        // The focus chain runs through the whole window, so widgets outside this content are
        // skipped. Visibility is asked relative to this content, which lets the search work before
        // the sub-page itself is on screen.
        if (!isAncestorOf(widget) || !(widget->focusPolicy() & Qt::TabFocus) || !widget->isEnabled() ||
            !widget->isVisibleTo(this))
            continue;
        if (qobject_cast<QAbstractButton *>(widget) != nullptr)
            return widget;
    }
    return nullptr;
}

} // namespace QuorvelDarireri
