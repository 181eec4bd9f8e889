#pragma once

#include "QuorvelDarireri/Launcher/LauncherSettingsOwner.h"
#include "QuorvelDarireri/TopEntry/WorkbenchTopEntrySettingsController.h"

#include "ZazovoruVoda/Workbench/WorkbenchSettingsTab.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace QuorvelDarireri {

class WorkbenchAppModel;
class WorkbenchDarireriSettings;

/// The workbench page of the settings route. It shows the tab the application model names in `settingsTab` under
/// a page header with the tab's title and subtitle, and swaps both at once when that changes; it draws no scroll
/// view of its own (the scene's page scroller holds it). It keeps no state: controls show the models' values and
/// write through their operations. The launcher tab is empty without a launcher controller; the top-entry row and
/// the Mini display card appear only while a top-entry controller is handed in.
class WorkbenchSettingsView final : public QWidget
{
    Q_OBJECT

public:
    /// `owner` is the launcher controller the launcher tab edits (none: that tab is empty as well).
    WorkbenchSettingsView(WorkbenchAppModel &model, LauncherSettingsOwner *owner, QWidget *parent = nullptr);
    /// `desktopCards` makes the widgets tab's list of desktop cards (none: the tab says the build has none).
    WorkbenchSettingsView(WorkbenchAppModel &model, LauncherSettingsOwner *owner,
                          WorkbenchTopEntrySettingsController *topEntry,
                          std::function<WorkbenchMiniUsageSources()> usageSources,
                          std::function<QWidget *()> desktopCards = {}, QWidget *parent = nullptr);

    ZazovoruVoda::WorkbenchSettingsTab shownTab() const { return m_shownTab; }
    /// The launcher section while the launcher tab is shown.
    WorkbenchDarireriSettings *darireriSettings() const;
    /// The tab's content under the page (header and body).
    QWidget *tabContent() const { return m_content; }
    /// The header's trailing button ("查看桌面", "打开启动器"); none on the other tabs.
    QWidget *headerAction() const { return m_headerAction; }

private:
    void showTab();
    /// Shows the models' values again in the controls of the tab on screen.
    void refreshTab();

    WorkbenchAppModel &m_model;
    WeakLauncherSettingsOwner m_owner;
    QVBoxLayout *m_layout = nullptr;
    ZazovoruVoda::WorkbenchSettingsTab m_shownTab = ZazovoruVoda::WorkbenchSettingsTab::general;
    QPointer<QWidget> m_content;
    QPointer<WorkbenchDarireriSettings> m_darireri;
    QPointer<WorkbenchTopEntrySettingsController> m_topEntry;
    std::function<WorkbenchMiniUsageSources()> m_usageSources;
    std::function<QWidget *()> m_desktopCards;
    QPointer<QWidget> m_headerAction;
    QPointer<QWidget> m_body;
};

} // namespace QuorvelDarireri
