#pragma once

#include "ZazovoruVoda/Foundation/WallClock.h"
#include "ZazovoruVoda/Updates/UpdateMode.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace QuorvelDarireri {

class AppUpdateControlling;
class WBButton;
class WBCard;
class WBSelect;
class WBSettingRow;

/// The "软件更新" card of the general settings: the running version with what the update controller is doing,
/// the check button, and the update mode. It keeps nothing of its own: it shows the controller's published values
/// again after every change and each control calls one controller operation. It shows nothing once the controller
/// is gone.
class WorkbenchUpdateSettings final : public QWidget
{
    Q_OBJECT

public:
    /// The status line reads the time on `clock` (the root's, which must outlive the card; the system's when none).
    explicit WorkbenchUpdateSettings(AppUpdateControlling &updates, const ZazovoruVoda::WallClock *clock = nullptr,
                                     QWidget *parent = nullptr);

    static QString modeTitle(ZazovoruVoda::UpdateMode mode);
    static QString modeDetail(ZazovoruVoda::UpdateMode mode);
    /// The version row's subtitle at `now`, in the local calendar.
    static QString versionStatusText(const AppUpdateControlling &updates, const QDateTime &now);
    /// "3月5日 09:07" within the year of `now`, the full "2025年12月31日 23:59" otherwise.
    static QString checkTimeText(const QDateTime &date, const QDateTime &now);
    /// "Quorvel v" and the running build's short version, "—" without one.
    static QString versionTitle(const AppUpdateControlling &updates);

    WBButton *checkButton() const { return m_check; }
    WBSelect *modePicker() const { return m_mode; }
    WBSettingRow *versionRow() const { return m_versionRow; }
    WBSettingRow *modeRow() const { return m_modeRow; }

protected:
    bool event(QEvent *event) override;

private:
    /// Follows the controller: makes the card once, then sets its texts, colour, selection and enabled states in
    /// place, so the control a keyboard user stands on keeps the focus; empties the card once the controller goes.
    void rebuild();
    void build();

    /// The launcher may replace its update controller while the page is built: the card then empties and calls
    /// nothing.
    QPointer<AppUpdateControlling> m_updates;
    const ZazovoruVoda::WallClock *m_clock = nullptr;
    QPointer<WBCard> m_card;
    WBButton *m_check = nullptr;
    WBSelect *m_mode = nullptr;
    WBSettingRow *m_versionRow = nullptr;
    WBSettingRow *m_modeRow = nullptr;
    QMetaObject::Connection m_changes;
    bool m_rebuildQueued = false;
};

} // namespace QuorvelDarireri
