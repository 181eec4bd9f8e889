#pragma once

#include "QuorvelDarireri/WorkbenchNavigation/FluidNavigationButtonStyle.h"

#include "ZazovoruVoda/Workbench/WorkbenchSettingsTab.h"

namespace QuorvelDarireri {

/// One capsule of the settings row: the tab's icon and title, filled and drawn in the accent while it is the tab
/// shown. A change of selection fades over 0.4 s unless motion is reduced; the hover cursor and the press dimming
/// come from the navigation button style.
class WorkbenchFluidSettingsTab final : public FluidNavigationButton
{
    Q_OBJECT

public:
    WorkbenchFluidSettingsTab(ZazovoruVoda::WorkbenchSettingsTab tab, bool selected, bool suppressMotion,
                              QWidget *parent = nullptr);

    static constexpr int kHeight = 32;

    ZazovoruVoda::WorkbenchSettingsTab tab() const { return m_tab; }
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    void setSuppressMotion(bool suppress);
    /// 1 selected, 0 not, in between while the selection fades.
    double selectedAmount() const { return m_selection.value(); }
    bool isAnimating() const { return m_selection.isRunning() || isPressAnimating(); }

    /// "settings-navigation-" followed by the tab's raw value.
    static QString identifier(ZazovoruVoda::WorkbenchSettingsTab tab);
    static QString title(ZazovoruVoda::WorkbenchSettingsTab tab);
    static QString symbolName(ZazovoruVoda::WorkbenchSettingsTab tab);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;
    void interactionChanged() override;

private:
    QFont titleFont(bool selected) const;

    ZazovoruVoda::WorkbenchSettingsTab m_tab;
    bool m_selected = false;
    FluidNavigationTransition m_selection;
};

} // namespace QuorvelDarireri
