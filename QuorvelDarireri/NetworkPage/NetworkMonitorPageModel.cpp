/*
 * Holds whether the budget dialog or the interface sheet is open and how wide the content is, and
 * announces changes through changed(). NetworkMonitorView answers that signal by presenting the
 * dialog, which works on the drafts, so both ways of opening the budget load the drafts before
 * setBudgetOpen. The setters stay silent when the value is unchanged.
 */
#include "QuorvelDarireri/NetworkPage/NetworkMonitorPageModel.h"

#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"

namespace QuorvelDarireri {

NetworkMonitorPageModel::NetworkMonitorPageModel(DeviceStatusModel &model, ConsumeBudgetRequest consume,
                                                 WorkbenchModalCoordinator *modals, QObject *parent)
    : QObject(parent), m_model(&model), m_consume(std::move(consume)), m_modals(modals)
{
}

void NetworkMonitorPageModel::setBudgetOpen(bool open)
{
    if (m_budgetOpen == open)
        return;
    m_budgetOpen = open;
    Q_EMIT changed();
}

void NetworkMonitorPageModel::setInterfaceSheetOpen(bool open)
{
    if (m_interfaceSheet == open)
        return;
    m_interfaceSheet = open;
    Q_EMIT changed();
}

void NetworkMonitorPageModel::setContentWidth(double width)
{
    if (m_contentWidth == width)
        return;
    m_contentWidth = width;
    Q_EMIT changed();
}

void NetworkMonitorPageModel::openBudget()
{
    if (!m_model)
        return;
    m_drafts.loadIfNeeded(*m_model);
    setBudgetOpen(true);
}

bool NetworkMonitorPageModel::openRequestedBudget()
{
    // m_consume may be empty, and calling an empty std::function throws, so it is tested before
    // the call.
    if (!m_model || !m_consume || !m_consume(m_model.data()))
        return false;
    // The request is used up before the checks: one refused now is not kept for later.
    if (m_modals) {
        m_modals->removeStalePresentations();
        if (m_modals->isPresenting())
            return false;
    }
    if (m_budgetOpen || m_interfaceSheet)
        return false;
    m_model->setShowingNetworkHistory(false);
    m_drafts.loadIfNeeded(*m_model);
    setBudgetOpen(true);
    return true;
}

void NetworkMonitorPageModel::budgetNotificationArrived(const QObject *object)
{
    // m_model.data() is null once the model is gone; without the null test a missing object would
    // match it.
    if (object != nullptr && object == m_model.data())
        openRequestedBudget();
}

} // namespace QuorvelDarireri
