#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace QuorvelDarireri {

class DeviceMonitoringDrafts;
class DeviceRuleActions;
class DeviceRuleHelp;
class DeviceRuleLabel;
class DeviceRuleNumberField;
class DeviceStatusModel;
class WBCheckbox;
class WBDateInput;
class WBSelect;
class WBSettingSwitch;
class WBText;

/// The panel in which the user edits the traffic budget: on/off, period and scope, limit and warning level, the
/// billing anchor or the custom dates, notifications, the period the draft would measure with its state, and the
/// save footer. Every control edits the budget draft of `DeviceMonitoringDrafts`; the period summary is asked of
/// the device model's traffic records on every change. It writes nothing itself and the whole panel is disabled
/// while a save runs.
class DeviceBudgetSettingsView final : public QWidget
{
    Q_OBJECT

public:
    DeviceBudgetSettingsView(DeviceStatusModel &model, DeviceMonitoringDrafts &drafts, QWidget *parent = nullptr);

    /// Starts the save of the draft (the footer's "保存设置").
    void save();

    // What the panel shows now, for checks and tests.
    bool showsSummary() const;
    QString summaryRange() const;
    QString summaryNote() const;
    QString statusHelp() const;
    bool cycleAnchorToggleShown() const;
    bool anchorDateShown() const;
    bool customDatesShown() const;
    QString datesError() const;
    DeviceRuleNumberField *limitField() const { return m_limit; }
    DeviceRuleNumberField *warningField() const { return m_warning; }
    DeviceRuleActions *actions() const { return m_actions; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QPointer<DeviceStatusModel> m_model;
    QPointer<DeviceMonitoringDrafts> m_drafts;
    bool m_refreshing = false;
    WBSettingSwitch *m_enabled = nullptr;
    QWidget *m_grid = nullptr;
    WBSelect *m_period = nullptr;
    WBSelect *m_scope = nullptr;
    DeviceRuleNumberField *m_limit = nullptr;
    DeviceRuleNumberField *m_warning = nullptr;
    QWidget *m_cycle = nullptr;
    WBCheckbox *m_usesAnchor = nullptr;
    QWidget *m_anchorRow = nullptr;
    WBDateInput *m_anchor = nullptr;
    QWidget *m_customRows = nullptr;
    WBDateInput *m_customStart = nullptr;
    WBDateInput *m_customEnd = nullptr;
    DeviceRuleLabel *m_datesError = nullptr;
    QWidget *m_summary = nullptr;
    DeviceRuleLabel *m_summaryTitle = nullptr;
    DeviceRuleLabel *m_summaryRange = nullptr;
    DeviceRuleLabel *m_summaryNote = nullptr;
    WBCheckbox *m_notifications = nullptr;
    WBText *m_statusHelp = nullptr;
    DeviceRuleActions *m_actions = nullptr;
};

} // namespace QuorvelDarireri
