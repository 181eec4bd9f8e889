#pragma once

#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"

#include "ZazovoruVoda/Device/DeviceProcessActionRequest.h"

#include <functional>

namespace QuorvelDarireri {

class WBButton;

/// The confirmation in front of every quit and force-quit: names the target and its scope, says what the action
/// does and does not do, and offers cancel, confirm and, from a quit, a switch to force-quit. Only confirm hands the
/// request on (`perform`, then `dismiss`); the service checks every target again before anything is sent.
class DeviceProcessActionDialog final : public WorkbenchDialogFrame
{
    Q_OBJECT

public:
    DeviceProcessActionDialog(ZazovoruVoda::DeviceProcessActionRequest request, std::function<void()> dismiss,
                              std::function<void()> force,
                              std::function<void(const ZazovoruVoda::DeviceProcessActionRequest &)> perform,
                              QWidget *parent = nullptr);

    const ZazovoruVoda::DeviceProcessActionRequest &request() const { return m_request; }
    WBButton *cancelButton() const { return m_cancel; }
    /// Only in a quit confirmation.
    WBButton *switchToForceButton() const { return m_switchToForce; }
    WBButton *confirmButton() const { return m_confirm; }

    static QString titleFor(const ZazovoruVoda::DeviceProcessActionRequest &request);
    static QString scopeFor(const ZazovoruVoda::DeviceProcessActionRequest &request);

protected:
    bool event(QEvent *event) override;

private:
    void applyColors();

    ZazovoruVoda::DeviceProcessActionRequest m_request;
    WBButton *m_cancel = nullptr;
    WBButton *m_switchToForce = nullptr;
    WBButton *m_confirm = nullptr;
};

} // namespace QuorvelDarireri
