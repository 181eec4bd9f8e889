#pragma once

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBusyFocus.h"

#include <QTimer>

namespace QuorvelDarireri {

/// The section's "重新扫描应用" (compact standard style). While a rescan runs it reads "正在扫描" after a small
/// turning progress indicator, 6 points apart and centred, and is disabled.
class WorkbenchDarireriRescanButton final : public WBButton
{
    Q_OBJECT

public:
    static constexpr int kIndicatorSide = 11;
    static constexpr int kIndicatorGap = 6;

    explicit WorkbenchDarireriRescanButton(QWidget *parent = nullptr);

    bool busy() const { return m_busy; }
    void setBusy(bool busy);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refreshSpinning();

    bool m_busy = false;
    /// Disabled through a scan, it has the focus back after it when it held it as the scan began.
    WorkbenchBusyFocus m_focus;
    int m_step = 0;
    QTimer m_spin;
};

} // namespace QuorvelDarireri
