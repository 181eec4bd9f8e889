#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingPresence.h"

#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"

#include <QEvent>
#include <QWidget>

namespace QuorvelDarireri {

WorkbenchBindingPresence::WorkbenchBindingPresence(QWidget *view, std::function<void()> appeared,
                                                   std::function<void()> disappeared)
    : QObject(view), m_view(view), m_appeared(std::move(appeared)), m_disappeared(std::move(disappeared))
{
    view->installEventFilter(this);
    // In a window that is not shown no show event comes: a view already stacked by its presenter is on screen in
    // the dialog sense all the same. The presenter registers the view after building it, so look once it has.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_onScreen || m_ended || !m_view)
                return;
            const WorkbenchModalCoordinator *coordinator = WorkbenchModalEnvironment::coordinatorOf(m_view);
            if (coordinator == nullptr)
                return;
            for (const auto &presentation : coordinator->presentations()) {
                const QWidget *content = presentation.content;
                if (content != nullptr && (content == m_view || content->isAncestorOf(m_view)) && presentation.live()) {
                    appear();
                    return;
                }
            }
        },
        Qt::QueuedConnection);
}

WorkbenchBindingPresence::~WorkbenchBindingPresence()
{
    end();
}

bool WorkbenchBindingPresence::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::Show && !m_onScreen && !m_ended)
        appear();
    return QObject::eventFilter(watched, event);
}

void WorkbenchBindingPresence::appear()
{
    m_onScreen = true;
    // The stack tells when the presentation holding the view is gone; the view itself is only deleted later.
    m_coordinator = WorkbenchModalEnvironment::coordinatorOf(m_view);
    if (m_coordinator)
        connect(m_coordinator, &WorkbenchModalCoordinator::changed, this, &WorkbenchBindingPresence::stackChanged);
    if (m_appeared)
        m_appeared();
}

void WorkbenchBindingPresence::stackChanged()
{
    if (!m_onScreen || !m_coordinator)
        return;
    for (const auto &presentation : m_coordinator->presentations()) {
        const QWidget *content = presentation.content;
        if (content != nullptr && m_view && (content == m_view || content->isAncestorOf(m_view)) && presentation.live())
            return;
    }
    end();
}

void WorkbenchBindingPresence::end()
{
    if (!m_onScreen || m_ended)
        return;
    m_ended = true;
    m_onScreen = false;
    if (m_coordinator)
        disconnect(m_coordinator, nullptr, this, nullptr);
    if (m_disappeared) {
        auto disappeared = std::move(m_disappeared);
        m_disappeared = {};
        disappeared();
    }
}

} // namespace QuorvelDarireri
