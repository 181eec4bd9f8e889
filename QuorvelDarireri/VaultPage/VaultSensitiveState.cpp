#include "QuorvelDarireri/VaultPage/VaultSensitiveState.h"

#include "QuorvelDarireri/DesignKit/WorkbenchCoveredView.h"
#include "QuorvelDarireri/VaultPage/VaultPlaintextRegistry.h"

#include <QEvent>
#include <QWidget>

namespace QuorvelDarireri {

VaultSensitiveState::VaultSensitiveState(VaultPlaintextRegistry &registry, QWidget *view, std::function<void()> clear)
    : QObject(view), m_registry(registry), m_view(view), m_clear(std::move(clear))
{
    view->installEventFilter(this);
    if (view->isVisible())
        appear();
}

VaultSensitiveState::~VaultSensitiveState()
{
    // The view is being destroyed with its state: nothing is left to clear, only the entry to take back.
    if (m_identity)
        m_registry.unregisterPlaintextClearer(*m_identity);
}

void VaultSensitiveState::sessionChanged()
{
    if (m_view && (m_view->isVisible() || WorkbenchCoveredView::isCovered(m_view)) && m_clear)
        m_clear();
}

bool VaultSensitiveState::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view) {
        if (event->type() == QEvent::Show)
            appear();
        // A window being minimised hides spontaneously, and a page under a dialog's blurred picture of it hides
        // while the dialog is up (a category manager, a deletion to confirm): the view is still there.
        else if (event->type() == QEvent::Hide && !event->spontaneous() && !WorkbenchCoveredView::isCovered(m_view))
            disappear();
    }
    return QObject::eventFilter(watched, event);
}

void VaultSensitiveState::appear()
{
    if (!m_identity)
        m_identity = ZazovoruVoda::Uuid::random();
    // The model's lock empties the registry and calls the action; the action stays ours to call again.
    m_registry.registerPlaintextClearer(*m_identity, [this] {
        m_registered = false;
        if (m_clear)
            m_clear();
    });
    m_registered = true;
}

void VaultSensitiveState::disappear()
{
    if (!m_identity)
        return;
    if (m_clear)
        m_clear();
    m_registry.unregisterPlaintextClearer(*m_identity);
    m_registered = false;
}

} // namespace QuorvelDarireri
