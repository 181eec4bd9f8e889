#pragma once

#include "QuorvelDarireri/TopEntry/WorkbenchTopEntrySettingsController.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAuditEntry.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace QuorvelDarireri {

class LauncherSettingsOwner;
class WBPageNote;
class WBSelect;
class WBSettingRow;
class WorkbenchAppModel;
class WBSettingSwitch;
class WorkbenchThemeChoices;

/// The general tab: "启动与入口" (login item, menu-bar icon, top entry, workbench shortcut, window size), the Mini
/// display card, and "数据更新" (sampling interval, data folder). Every control shows the model's value and writes
/// through its operation at once; `refresh` shows the model's values again (after a refused save too).
class WorkbenchSettingsGeneralTab final : public QWidget
{
    Q_OBJECT

public:
    WorkbenchSettingsGeneralTab(WorkbenchAppModel &model, LauncherSettingsOwner *owner,
                                WorkbenchTopEntrySettingsController *topEntry,
                                std::function<WorkbenchMiniUsageSources()> usageSources, QWidget *parent = nullptr);

    void refresh();
    /// The sampling choices, in order: 1, 2 and 5 seconds.
    static QList<double> sampleIntervals();

    WBSettingSwitch *loginSwitch() const { return m_login; }
    WBSettingRow *loginRow() const { return m_loginRow; }
    WBSettingRow *menuBarRow() const { return m_menuBarRow; }
    WBSettingSwitch *menuBarSwitch() const { return m_menuBar; }
    WBSettingSwitch *windowSizeSwitch() const { return m_windowSize; }
    WBSelect *sampleIntervalSelect() const { return m_interval; }

private:
    /// Puts the tab's controls into the window's Tab order in the order they stand, after the control before the
    /// tab: a card or row made anew (a choice, a switch, the page's width) joins the end of that order.
    void orderTabStops();
    /// Brings each Tab stop of the tab into the page's view when the keyboard arrives on it.
    void revealEachStop();

    WorkbenchAppModel &m_model;
    WBSettingSwitch *m_login = nullptr;
    WBSettingRow *m_loginRow = nullptr;
    WBSettingSwitch *m_menuBar = nullptr;
    WBSettingRow *m_menuBarRow = nullptr;
    WBSettingSwitch *m_windowSize = nullptr;
    WBSelect *m_interval = nullptr;
};

/// The appearance tab's card "共享外观": theme choices, "减少动态效果" and "按钮悬停指针".
class WorkbenchSettingsAppearanceTab final : public QWidget
{
    Q_OBJECT

public:
    explicit WorkbenchSettingsAppearanceTab(WorkbenchAppModel &model, QWidget *parent = nullptr);

    void refresh();
    WorkbenchThemeChoices *themeChoices() const { return m_choices; }
    WBSettingSwitch *reduceMotionSwitch() const { return m_reduceMotion; }
    WBSelect *hoverCursorSelect() const { return m_cursor; }

private:
    WorkbenchAppModel &m_model;
    WorkbenchThemeChoices *m_choices = nullptr;
    WBSettingSwitch *m_reduceMotion = nullptr;
    WBSelect *m_cursor = nullptr;
};

/// The privacy tab's card "内容保护": one row per kind of personal or outside data, each leading to where its
/// sources or protection are managed. A row whose module is not part of this build has no button.
class WorkbenchSettingsPrivacyTab final : public QWidget
{
    Q_OBJECT

public:
    explicit WorkbenchSettingsPrivacyTab(WorkbenchAppModel &model, QWidget *parent = nullptr);

    /// "保护与备份", shown only while the private space is unlocked; null without a private-space module.
    QAbstractButton *vaultProtectionButton() const { return m_vaultProtection; }

private:
    QAbstractButton *m_vaultProtection = nullptr;
};

/// The audit tab: the card "功能与来源状态" (one row per audit entry, "重新检查", "导出诊断") and the note with the
/// time of the last storage check. The rows follow the modules while the tab is shown.
class WorkbenchSettingsAuditTab final : public QWidget
{
    Q_OBJECT

public:
    explicit WorkbenchSettingsAuditTab(WorkbenchAppModel &model, QWidget *parent = nullptr);

    /// Reads the audit anew; the rows are made again only when a line differs from the one shown.
    void refresh();
    /// "本机存储检查于 HH:mm。" when a check ran, then the export sentence.
    static QString noteText(const std::optional<QDateTime> &lastAudit);
    QString shownNote() const;
    /// The lines the rows show.
    const std::vector<WorkbenchAuditEntry> &shownEntries() const { return m_shownEntries; }

private:
    void showEntries(std::vector<WorkbenchAuditEntry> entries);
    void updateNote();

    WorkbenchAppModel &m_model;
    QVBoxLayout *m_stack = nullptr;
    QVBoxLayout *m_rows = nullptr;
    std::vector<WorkbenchAuditEntry> m_shownEntries;
    QPointer<WBPageNote> m_note;
};

} // namespace QuorvelDarireri
