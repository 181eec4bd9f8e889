#pragma once

#include "ZazovoruVoda/Workbench/WorkbenchSettingsTab.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace QuorvelDarireri {

class DarireriController;
class WorkbenchAppModel;
class WorkbenchDarireriSettings;

/// The workbench page of the settings route. It shows the tab the application model names in `settingsTab` and
/// swaps it at once when that changes; it draws no scroll view of its own (the scene's page scroller holds it).
/// The launcher tab shows its header ("启动器", with "打开启动器") over the launcher section while a launcher
/// controller exists; the tabs not built into this version show an empty state.
class WorkbenchSettingsView final : public QWidget
{
    Q_OBJECT

public:
    /// `owner` is the launcher controller the launcher tab edits (none: that tab is empty as well).
    WorkbenchSettingsView(WorkbenchAppModel &model, DarireriController *owner, QWidget *parent = nullptr);

    ZazovoruVoda::WorkbenchSettingsTab shownTab() const { return m_shownTab; }
    /// The launcher section while the launcher tab is shown.
    WorkbenchDarireriSettings *darireriSettings() const;
    /// The tab's content under the page (header and body, or the empty state).
    QWidget *tabContent() const { return m_content; }

private:
    void showTab();

    WorkbenchAppModel &m_model;
    QPointer<DarireriController> m_owner;
    QVBoxLayout *m_layout = nullptr;
    ZazovoruVoda::WorkbenchSettingsTab m_shownTab = ZazovoruVoda::WorkbenchSettingsTab::general;
    QPointer<QWidget> m_content;
    QPointer<WorkbenchDarireriSettings> m_darireri;
};

} // namespace QuorvelDarireri
