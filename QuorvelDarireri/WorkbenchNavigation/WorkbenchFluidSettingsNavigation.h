#pragma once

#include "ZazovoruVoda/Workbench/WorkbenchSettingsTab.h"

#include <QWidget>
#include <array>

namespace QuorvelDarireri {

class WorkbenchAppModel;
class WorkbenchFluidRoundButton;
class WorkbenchFluidSettingsTab;

/// The settings page's tab row under the top bar: a round return button to the page the settings were opened from,
/// then one capsule per settings tab, packed at the leading edge of the page width. Choosing a capsule writes the
/// model's settings tab (also when it is already the one shown); the row follows `settingsTab()` whatever changed it.
class WorkbenchFluidSettingsNavigation : public QWidget
{
    Q_OBJECT

public:
    explicit WorkbenchFluidSettingsNavigation(WorkbenchAppModel &model, QWidget *parent = nullptr);

    static constexpr int kSpacing = 8;

    WorkbenchFluidRoundButton *returnButton() const { return m_returnButton; }
    WorkbenchFluidSettingsTab *tab(ZazovoruVoda::WorkbenchSettingsTab tab) const;
    /// "返回" followed by the title of the page the settings return to.
    QString returnTitle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void followModel();
    void layoutRow();

    WorkbenchAppModel &m_model;
    WorkbenchFluidRoundButton *m_returnButton = nullptr;
    std::array<WorkbenchFluidSettingsTab *, 6> m_tabs{};
};

} // namespace QuorvelDarireri
