#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;

namespace QuorvelDarireri {

class DeviceDialog;
class DeviceDialogText;
class DeviceMonitoringDrafts;
class DeviceRuleCloseGuard;
class DeviceStatusModel;
class WBButton;
class DeviceRuleNumberField;
class WBCheckbox;

/// "温度提醒": edits the temperature draft of the page's drafts (CPU and GPU thresholds, how long a reading must
/// stay above them, the quiet time after a notification, and whether to notify) and saves it through the drafts
/// into the device model. The thresholds colour the temperature readings whether or not notifications are on.
/// Closing follows the rule dialogs' close guard; "取消" reverts to the saved rule and closes without asking.
class DeviceTemperatureDialog final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kWidth = 470;
    static constexpr const char *kNotice =
        "CPU 85°C、GPU 80°C 为 Quorvel "
        "默认提醒值，可按需调整，并非硬件厂商安全上限。颜色状态始终显示，系统高温独立标红。";
    static constexpr const char *kTiming =
        "连续超温达到设定时长才通知；缺失读数中断计时。恢复正常后重新计时，冷却期内不重复提醒。";

    /// Loads the drafts on their first use. `dismiss` removes the dialog's modal (the page's presented flag).
    DeviceTemperatureDialog(DeviceStatusModel &model, DeviceMonitoringDrafts &drafts, std::function<void()> dismiss,
                            QWidget *parent = nullptr);
    ~DeviceTemperatureDialog() override;

    DeviceDialog *dialog() const { return m_dialog; }
    DeviceRuleCloseGuard *guard() const { return m_guard; }
    /// The rule number field of "cpu", "gpu", "duration" or "cooldown", its text field and its error line (hidden
    /// while the field is valid).
    DeviceRuleNumberField *numberField(const char *key) const;
    QLineEdit *field(const char *key) const;
    QLabel *errorLabel(const char *key) const;
    WBCheckbox *notificationsToggle() const { return m_notifications; }
    DeviceDialogText *statusLabel() const { return m_status; }
    WBButton *restoreButton() const { return m_restore; }
    WBButton *cancelButton() const { return m_cancel; }
    WBButton *saveButton() const { return m_save; }
    QWidget *form() const { return m_form; }

    /// "保存提醒": validates and saves; closes when the draft then equals the saved rule without errors.
    void save();
    /// "取消": the draft goes back to the saved rule, then the dialog closes.
    void cancel();
    /// The close control's rule.
    void requestClose();

private:
    struct Field;
    void refresh();
    void edit(const char *key, const QString &text);

    DeviceStatusModel &m_model;
    QPointer<DeviceMonitoringDrafts> m_drafts;
    std::function<void()> m_dismiss;
    int m_seenCloseRequest = 0;
    DeviceDialog *m_dialog = nullptr;
    DeviceRuleCloseGuard *m_guard = nullptr;
    QWidget *m_form = nullptr;
    std::vector<Field *> m_fields;
    WBCheckbox *m_notifications = nullptr;
    DeviceDialogText *m_status = nullptr;
    WBButton *m_restore = nullptr;
    WBButton *m_cancel = nullptr;
    WBButton *m_save = nullptr;
};

} // namespace QuorvelDarireri
