#pragma once

#include <QObject>
#include <functional>

namespace QuorvelDarireri {

/// The guard of a dialog that edits a draft: a dismiss request (Escape, a click on the dimming) only counts up
/// `closeRequests`; the dialog, which alone knows whether its draft differs from what is saved, then closes or asks
/// first by setting `confirmingDiscard`. Owned by the presenting view; main thread only.
class WorkbenchDraftCloseCoordinator final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    int closeRequests() const { return m_closeRequests; }
    bool confirmingDiscard() const { return m_confirmingDiscard; }
    void setConfirmingDiscard(bool confirming);

    /// One more dismiss request.
    void requestClose();
    /// With changes, shows the confirmation and does not close; otherwise hides it and closes.
    void resolveCloseRequest(bool hasChanges, const std::function<void()> &close);
    /// Hides the confirmation, then closes.
    void discardChanges(const std::function<void()> &close);

Q_SIGNALS:
    void closeRequested();
    void confirmingDiscardChanged(bool confirming);

private:
    int m_closeRequests = 0;
    bool m_confirmingDiscard = false;
};

} // namespace QuorvelDarireri
