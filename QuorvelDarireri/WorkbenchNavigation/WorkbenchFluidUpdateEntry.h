#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"
#include "QuorvelDarireri/Updates/AppUpdateControlling.h"

#include <QColor>
#include <QString>
#include <memory>

namespace QuorvelDarireri {

/// The white capsule in the top bar while an application update is known: the state ("新版本", "下载中", ...)
/// beside a download symbol, opening the update window when clicked. Empty and hidden while the controller knows
/// of no release, so the bar's row closes up. Drawn in one fixed ink on every theme and appearance.
class WorkbenchFluidUpdateEntry final : public ClickableButton
{
    Q_OBJECT

public:
    /// The controller must outlive the entry (the launcher tears the workbench window down first); none shows
    /// nothing.
    explicit WorkbenchFluidUpdateEntry(AppUpdateControlling *updates, QWidget *parent = nullptr);
    ~WorkbenchFluidUpdateEntry() override;

    AppUpdateControlling *updates() const { return m_updates; }
    void setUpdates(AppUpdateControlling *updates);
    /// Reads the controller's phase and release again.
    void refresh();

    /// The state text of a phase.
    static QString stateText(AppUpdatePhase phase);
    /// The ink of the light appearance, built once for the life of the process.
    static QColor ink();
    /// The tool tip and accessible name: the state, " v" and the version.
    QString summary() const { return m_summary; }
    bool showsRelease() const { return m_version.has_value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    QFont labelFont() const;

    AppUpdateControlling *m_updates = nullptr;
    std::shared_ptr<void> m_subscription;
    AppUpdatePhase m_phase = AppUpdatePhase::idle;
    std::optional<QString> m_version;
    QString m_summary;
};

} // namespace QuorvelDarireri
