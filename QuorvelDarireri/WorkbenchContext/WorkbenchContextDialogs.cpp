/*
 * Keeps the weather dialog's presentation in step with the model's two dialog flags. A flag change
 * runs sync(), which tells the presenter to open or close; the presenter builds the dialog through
 * a factory. Dismiss requests go to the close coordinator, and the dismiss callback clears the
 * flags in the model.
 */
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextDialogs.h"

#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchWeatherDialog.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDraftCloseCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"

#include <QPointer>

namespace QuorvelDarireri {

WorkbenchContextDialogs::WorkbenchContextDialogs(WorkbenchContextModel &model, QWidget *parent,
                                                 std::function<void(const QUrl &)> openLink)
    : QWidget(parent), m_model(model), m_openLink(std::move(openLink))
{
    setObjectName(QStringLiteral("context-dialogs"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(0, 0);
    m_close = new WorkbenchDraftCloseCoordinator(this);

    // The callbacks hold guarded pointers, so one that runs after the model, coordinator or widget
    // is gone does nothing.
    const QPointer<WorkbenchContextModel> watched(&model);
    const QPointer<WorkbenchDraftCloseCoordinator> close(m_close);
    const QPointer<WorkbenchContextDialogs> self(this);
    m_presenter = new WorkbenchModalPresenter(
        this,
        [watched, close, self]() -> QWidget * {
            if (!watched || !close || !self)
                return nullptr;
            auto *dialog = new WorkbenchWeatherDialog(*watched, *close);
            dialog->setLinkOpener(self->m_openLink);
            self->m_dialog = dialog;
            return dialog;
        },
        WorkbenchWeatherDialog::kWidth);
    m_presenter->setOnRequestDismiss([close] {
        if (close)
            close->requestClose();
    });
    m_presenter->setOnDismiss([close, watched] {
        // Whatever closed the dialog, a later opening starts without a stale confirmation, and both flags read
        // closed.
        if (close)
            close->setConfirmingDiscard(false);
        // If the flags are already clear, the model emits nothing, so closing does not loop back
        // through sync().
        if (watched)
            watched->dismissDialogs();
    });
    connect(&model, &WorkbenchContextModel::dialogRequestChanged, this, &WorkbenchContextDialogs::sync);
    // Picks up a flag that was set before the connection existed.
    sync();
}

WorkbenchContextDialogs::~WorkbenchContextDialogs()
{
    // The model must still be alive here. Cutting the connection first keeps a flag change during
    // child deletion from reaching sync().
    disconnect(&m_model, nullptr, this, nullptr);
}

WorkbenchWeatherDialog *WorkbenchContextDialogs::dialog() const
{
    return m_presenter->isPresented() ? m_dialog.data() : nullptr;
}

void WorkbenchContextDialogs::sync()
{
    m_presenter->setPresented(m_model.dialogRequested());
}

} // namespace QuorvelDarireri
