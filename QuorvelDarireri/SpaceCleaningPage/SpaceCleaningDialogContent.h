#pragma once

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningDialogParts.h"

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <vector>

class QVBoxLayout;

namespace QuorvelDarireri {

class SpaceCleaningModel;
class SpaceCleaningPurgeDialog;
class SpaceCleaningRestoreDialog;

/// The body of a cleaning dialog sub-page for one case of the model's dialog: the rules, the coverage notes, the
/// restore or the permanent delete of a history batch, or, when that batch is no longer in the history, the sentence
/// that sends the user back. It keeps no state: `synchronize` reads the model again, keeping a restore dialog (and its
/// choice) while the same dialog stays open and making the others again when what they show changed.
class SpaceCleaningDialogContent final : public QWidget
{
    Q_OBJECT

public:
    SpaceCleaningDialogContent(SpaceCleaningModel &model, CleaningDialog dialog, QWidget *parent = nullptr);
    ~SpaceCleaningDialogContent() override;

    static QString staleRecordText();
    /// The batch a restore or purge dialog acts on: the first of the model's batches with the identifier, else the
    /// current batch when it has it; none when it is gone.
    static const CleaningHistoryBatchDisplay *record(const SpaceCleaningModel &model, const ZazovoruVoda::Uuid &id);
    /// The batch's items still in the Trash, in order.
    static std::vector<SpaceCleaningConfirmationItem> purgeItems(const CleaningHistoryBatchDisplay &batch);
    /// Their sizes summed, the largest value instead of wrapping.
    static std::uint64_t totalBytes(const std::vector<SpaceCleaningConfirmationItem> &items);

    const CleaningDialog &dialog() const { return m_dialog; }
    void synchronize();
    /// Where the keyboard starts when the sub-page opens: its first control in Tab order that answers it (a choice
    /// row, the acknowledgement, a button), none when it only explains.
    QWidget *firstControl() const;

    /// What shows now (none of the others).
    SpaceCleaningRestoreDialog *restoreDialog() const;
    SpaceCleaningPurgeDialog *purgeDialog() const;
    QWidget *staleText() const { return m_stale; }

private:
    void show(QWidget *page);

    SpaceCleaningModel &m_model;
    CleaningDialog m_dialog;
    QVBoxLayout *m_layout = nullptr;
    QPointer<QWidget> m_shown;
    QPointer<SpaceCleaningRestoreDialog> m_restore;
    QPointer<SpaceCleaningPurgeDialog> m_purge;
    QPointer<QWidget> m_stale;
    /// What the shown page was made from, so an unchanged model leaves it alone.
    QString m_key;
};

} // namespace QuorvelDarireri
