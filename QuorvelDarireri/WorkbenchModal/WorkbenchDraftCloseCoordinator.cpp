/*
 * Turns a dismiss request into a signal and keeps the answer as one flag: whoever hears
 * `closeRequested` reports back through `resolveCloseRequest`, and a raised question ends in
 * `discardChanges` or `setConfirmingDiscard(false)`.
 */
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDraftCloseCoordinator.h"

namespace QuorvelDarireri {

void WorkbenchDraftCloseCoordinator::setConfirmingDiscard(bool confirming)
{
    if (confirming == m_confirmingDiscard)
        return;
    m_confirmingDiscard = confirming;
    Q_EMIT confirmingDiscardChanged(confirming);
}

void WorkbenchDraftCloseCoordinator::requestClose()
{
    ++m_closeRequests;
    Q_EMIT closeRequested();
}

void WorkbenchDraftCloseCoordinator::resolveCloseRequest(bool hasChanges, const std::function<void()> &close)
{
    if (hasChanges) {
        setConfirmingDiscard(true);
        return;
    }
    // The flag drops before `close` runs, so listeners see the question gone first.
    setConfirmingDiscard(false);
    if (close)
        close();
}

void WorkbenchDraftCloseCoordinator::discardChanges(const std::function<void()> &close)
{
    setConfirmingDiscard(false);
    if (close)
        close();
}

} // namespace QuorvelDarireri
