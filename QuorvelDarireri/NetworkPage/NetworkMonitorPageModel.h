#pragma once

#include "QuorvelDarireri/DeviceStatus/DeviceMonitoringDrafts.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace QuorvelDarireri {

class DeviceStatusModel;
class WorkbenchModalCoordinator;

/// The network page's own presentation state, apart from its widgets: the budget drafts it owns for its lifetime,
/// whether the budget dialog or the network options sheet is open, the measured content width, and the handling
/// of budget requests left by a clicked notification.
class NetworkMonitorPageModel final : public QObject
{
    Q_OBJECT

public:
    /// Takes the pending request when it names the given model (true, once); none: no requests ever arrive.
    using ConsumeBudgetRequest = std::function<bool(const QObject *deviceModel)>;

    NetworkMonitorPageModel(DeviceStatusModel &model, ConsumeBudgetRequest consume, WorkbenchModalCoordinator *modals,
                            QObject *parent = nullptr);

    DeviceStatusModel &model() const { return *m_model; }
    DeviceMonitoringDrafts &drafts() { return m_drafts; }
    bool budgetOpen() const { return m_budgetOpen; }
    void setBudgetOpen(bool open);
    bool interfaceSheetOpen() const { return m_interfaceSheet; }
    void setInterfaceSheetOpen(bool open);
    double contentWidth() const { return m_contentWidth; }
    void setContentWidth(double width);
    bool isCompact() const { return m_contentWidth < 800; }

    /// Both budget buttons.
    void openBudget();
    /// A budget request for this page's model: taken first, then dropped when a modal, the dialog or the sheet is
    /// open; otherwise the records page gives way and the dialog opens. Returns whether it opened.
    bool openRequestedBudget();
    /// A delivered "open-budget" notification: acts only when its object is this page's model.
    void budgetNotificationArrived(const QObject *object);
    /// The modal host asks the open dialog to close: counted, the dialog decides.
    void budgetDismissRequested() { m_drafts.requestBudgetClose(); }

Q_SIGNALS:
    void changed();

private:
    QPointer<DeviceStatusModel> m_model;
    ConsumeBudgetRequest m_consume;
    QPointer<WorkbenchModalCoordinator> m_modals;
    DeviceMonitoringDrafts m_drafts;
    bool m_budgetOpen = false;
    bool m_interfaceSheet = false;
    double m_contentWidth = 864;
};

} // namespace QuorvelDarireri
