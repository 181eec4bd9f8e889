#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace QuorvelDarireri {

class AIUsageModel;
class NotificationSettingsOpening;
class WBButton;
class WBSettingSwitch;
class WBText;
class WBTextField;

/// The quota alert dialog's content: the switch and the two thresholds edit the model's entry as typed; the model
/// parses and saves them. While a save runs the footer is disabled and reads "保存中…". When notifications are
/// refused, "打开设置" opens the desktop's notification settings, where one is known.
class AIAlertRuleForm final : public QWidget
{
    Q_OBJECT

public:
    AIAlertRuleForm(AIUsageModel &model, NotificationSettingsOpening *notificationSettings, QWidget *parent = nullptr);

    /// "取消" and "保存提醒", for the dialog's footer.
    QList<QWidget *> actions() const;
    void close();
    void save();
    void showModel();

private:
    QPointer<AIUsageModel> m_model;
    NotificationSettingsOpening *m_notificationSettings = nullptr;
    WBSettingSwitch *m_enabled = nullptr;
    WBTextField *m_warning = nullptr;
    WBTextField *m_critical = nullptr;
    QWidget *m_permission = nullptr;
    WBText *m_permissionText = nullptr;
    WBButton *m_openSettings = nullptr;
    WBButton *m_cancel = nullptr;
    WBButton *m_save = nullptr;
};

} // namespace QuorvelDarireri
