#pragma once

#include "QuorvelDarireri/Launcher/LauncherSettingsOwner.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettingsModel.h"

#include "ZazovoruVoda/Launcher/DarireriSettings.h"
#include "ZazovoruVoda/Launcher/DisplayMode.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace QuorvelDarireri {

class WBButton;
class WBCard;
class WBSelect;
class WorkbenchDarireriMoreButton;
class WorkbenchDarireriRescanButton;
class WorkbenchDarireriScanDirectoriesCard;
class WBSettingSwitch;
class WorkbenchModalPresenter;
class WorkbenchShortcutSetting;
struct WBSelectOption;

/// The launcher section of the settings page: the recovery card (only while the stored configuration could not be
/// read), "主面板", "绑定与搜索" with the model's error line, and the disclosure "更多启动器选项" with the remaining
/// switches, selects, the application-view shortcut, the direct-launch prefix and the scan directories. It holds no
/// launcher state: every control shows the model's configuration copy and every change is one model operation,
/// whose one-shot `status` the section shows as a toast. It has no scroll view of its own (it lives in the page's).
class WorkbenchDarireriSettings final : public QWidget
{
    Q_OBJECT

public:
    /// Shows a toast in the workbench window: the message, and an optional action under its title.
    using ToastPoster =
        std::function<void(const QString &message, std::optional<QString> actionTitle, std::function<void()> action)>;

    /// Creates the section's one model over `owner` for the section's lifetime; `chooser` answers the folder
    /// dialogs (the real dialogs when none).
    WorkbenchDarireriSettings(LauncherSettingsOwner &owner, ToastPoster toast,
                              std::unique_ptr<FileChooser> chooser = {}, QWidget *parent = nullptr);
    ~WorkbenchDarireriSettings() override;

    LauncherSettingsOwner *owner() const { return m_owner.data(); }
    WorkbenchDarireriSettingsModel &model() const { return *m_model; }

    /// The binding manager modal ("按键绑定") is shown.
    bool bindingsOpen() const;
    /// "管理绑定": clears the model's error, then opens the binding manager.
    void openBindings();
    bool moreOpen() const { return m_moreOpen; }
    void setMoreOpen(bool open);

    // The parts, for the page's checks and tests.
    WBCard *recoveryCard() const { return m_recoveryCard; }
    QLabel *errorLine() const { return m_errorLine; }
    WBButton *bindingsButton() const { return m_bindingsButton; }
    WorkbenchDarireriRescanButton *rescanButton() const { return m_rescanButton; }
    WorkbenchDarireriMoreButton *moreButton() const { return m_moreButton; }
    QWidget *moreContent() const { return m_moreContent; }
    WorkbenchDarireriScanDirectoriesCard *scanDirectoriesCard() const { return m_scanCard; }
    WorkbenchModalPresenter *bindingsPresenter() const { return m_bindingsPresenter; }
    WorkbenchShortcutSetting *darireriShortcut() const { return m_darireriShortcut; }
    WorkbenchShortcutSetting *applicationsShortcut() const { return m_applicationsShortcut; }
    WBSelect *defaultViewSelect() const { return m_defaultView; }
    WBSelect *displaySelect() const { return m_display; }
    WBSelect *resultLayoutSelect() const { return m_resultLayout; }
    WBSelect *prefixSelect() const { return m_prefix; }
    /// The switch titled `title` ("数字快速启动", "隐藏未绑定按键", "按键面板" ...); none for another title.
    WBSettingSwitch *settingSwitch(const QString &title) const;

    /// The card-layout choices: "图标与名称", "仅图标", "列表", and the stored older mode (`full` "图标、按键与名称",
    /// `key` "图标与按键") appended so that the select can show it.
    static QList<WBSelectOption> displayOptions(ZazovoruVoda::DisplayMode stored);
    /// The 15 prefix choices by index: "关闭", then each prefix's keys followed by " + 键位" ("Ctrl Alt + 键位").
    static QList<WBSelectOption> prefixOptions();

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    using SettingsChange = std::function<void(ZazovoruVoda::DarireriSettings &)>;

    QWidget *buildMainCard();
    QWidget *buildBindingsCard();
    QWidget *buildMoreCard();
    /// A switch over one flag of the settings, written through the model.
    WBSettingSwitch *makeSwitch(const QString &title, const QString &identifier, bool on,
                                std::function<void(ZazovoruVoda::DarireriSettings &, bool)> write);
    WBSelect *makeSelect(const QString &title, const QString &identifier, const QList<WBSelectOption> &options);
    void applySettings(const SettingsChange &change);
    /// Shows the model's configuration copy and the controller's storage problem in every control.
    void refreshFromModel();
    void refreshRecoveryCard();
    void refreshError();
    void showStatus();

    WeakLauncherSettingsOwner m_owner;
    ToastPoster m_toast;
    std::unique_ptr<WorkbenchDarireriSettingsModel> m_model;
    std::shared_ptr<WorkbenchTaskCancellation> m_rescanCancellation;
    bool m_moreOpen = false;

    QVBoxLayout *m_stack = nullptr;
    WBCard *m_recoveryCard = nullptr;
    std::optional<std::string> m_shownStorageProblem;
    QColor m_shownWarning;
    QLabel *m_errorLine = nullptr;
    WBButton *m_bindingsButton = nullptr;
    WorkbenchDarireriRescanButton *m_rescanButton = nullptr;
    WorkbenchDarireriMoreButton *m_moreButton = nullptr;
    QWidget *m_moreContent = nullptr;
    WorkbenchDarireriScanDirectoriesCard *m_scanCard = nullptr;
    WorkbenchModalPresenter *m_bindingsPresenter = nullptr;
    WorkbenchShortcutSetting *m_darireriShortcut = nullptr;
    WorkbenchShortcutSetting *m_applicationsShortcut = nullptr;
    WBSelect *m_defaultView = nullptr;
    WBSelect *m_display = nullptr;
    WBSelect *m_resultLayout = nullptr;
    WBSelect *m_prefix = nullptr;
    QList<WBSettingSwitch *> m_switches;
    /// Each switch's reading of the settings.
    QList<std::function<bool(const ZazovoruVoda::DarireriSettings &)>> m_switchReads;
};

} // namespace QuorvelDarireri
