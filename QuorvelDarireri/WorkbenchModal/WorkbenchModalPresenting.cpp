#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenting.h"

#include "QuorvelDarireri/ModelWork/FreedMemory.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"

namespace QuorvelDarireri {

WorkbenchModalPresenting::WorkbenchModalPresenting(QWidget *anchor, double width)
    : QObject(anchor), m_anchor(anchor), m_width(width)
{
}

WorkbenchModalPresenting::~WorkbenchModalPresenting()
{
    // The subclass is gone: the coordinator may still ask whether this entry is live (it reads `m_open`), but must
    // not call back into the state, so the entry reads closed before it is removed.
    m_open = false;
    if (m_registeredWith)
        m_registeredWith->dismiss(m_identity);
}

void WorkbenchModalPresenting::presentContent(const std::function<QWidget *()> &makeContent)
{
    m_wasPresented = true;
    WorkbenchModalCoordinator *coordinator = WorkbenchModalEnvironment::coordinatorOf(m_anchor);
    if (coordinator == nullptr)
        return;
    QWidget *content = makeContent();
    if (content == nullptr)
        return;
    // A dialog presented from inside this content records this presentation as its parent, and finds the
    // coordinator even before the host adopts the content.
    WorkbenchModalEnvironment::setParentID(content, m_identity);
    WorkbenchModalEnvironment::setCoordinator(content, coordinator);
    if (m_registeredWith && m_registeredWith != coordinator)
        m_registeredWith->dismiss(m_identity);
    m_registeredWith = coordinator;

    const QPointer<WorkbenchModalPresenting> self(this);
    WorkbenchModalCoordinator::Presentation presentation;
    presentation.id = m_identity;
    presentation.parentID = WorkbenchModalEnvironment::parentIDOf(m_anchor);
    presentation.width = m_width;
    presentation.content = content;
    presentation.requestDismiss = [self] {
        if (!self || !self->m_open)
            return;
        if (self->m_onRequestDismiss)
            self->m_onRequestDismiss();
        else
            self->closeState();
    };
    presentation.isStillPresented = [self] { return self && self->m_open; };
    presentation.invalidate = [self] {
        if (self && self->m_open)
            self->closeState();
    };
    coordinator->present(std::move(presentation));
}

void WorkbenchModalPresenting::contentClosed()
{
    if (m_registeredWith)
        m_registeredWith->dismiss(m_identity);
    else if (WorkbenchModalCoordinator *coordinator = WorkbenchModalEnvironment::coordinatorOf(m_anchor))
        coordinator->dismiss(m_identity);
    m_registeredWith = nullptr;
    if (!m_wasPresented)
        return;
    m_wasPresented = false;
    if (m_onDismiss)
        m_onDismiss();
    // A dialog takes a picture of the window behind it and paints its own layers; once it is gone their memory is
    // free, and handed back, so that each dialog opened does not leave its peak resident.
    releaseFreedMemorySoon();
}

} // namespace QuorvelDarireri
