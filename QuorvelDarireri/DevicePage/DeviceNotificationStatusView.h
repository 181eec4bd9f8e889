#pragma once

#include "QuorvelDarireri/DeviceStatus/DeviceNotificationPermission.h"

#include <QPointer>
#include <QWidget>

namespace QuorvelDarireri {

class DeviceRuleLabel;
class DeviceStatusModel;
class NotificationSettingsOpening;
class WBButton;

/// Whether the system lets the program notify, and the one action that helps in that state: ask for permission
/// ("允许系统通知" while undecided), open the desktop's notification settings ("打开通知设置" when denied, only where
/// a settings program is installed) or check again ("检查权限状态", always). Everything goes through the device
/// model; the panel keeps no state and is never disabled.
class DeviceNotificationStatusView final : public QWidget
{
    Q_OBJECT

public:
    /// `settings` opens the notification settings; none where the desktop has none to open (the button hides).
    DeviceNotificationStatusView(DeviceStatusModel &model, NotificationSettingsOpening *settings,
                                 QWidget *parent = nullptr);

    /// "正在检查", "尚未授权", "已允许通知", "通知未获允许", "通知服务不可用".
    static QString title(DeviceNotificationPermission permission);
    /// The action buttons shown, in order, for a state.
    static QStringList actions(DeviceNotificationPermission permission, bool canOpenSettings);

    /// The texts of the buttons shown now, in order.
    QStringList shownActions() const;
    QString shownTitle() const;
    QString shownError() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QPointer<DeviceStatusModel> m_model;
    NotificationSettingsOpening *m_settings = nullptr;
    DeviceRuleLabel *m_title = nullptr;
    DeviceRuleLabel *m_error = nullptr;
    WBButton *m_open = nullptr;
    WBButton *m_request = nullptr;
    WBButton *m_check = nullptr;
};

} // namespace QuorvelDarireri
