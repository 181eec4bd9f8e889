#pragma once

#include "QuorvelDarireri/WorkbenchNavigation/FluidNavigationButtonStyle.h"

#include <QString>

namespace QuorvelDarireri {

/// The 32-point round symbol button of the navigation bars (appearance, settings, close; the settings row's
/// return button) on its gradient disc. Highlighted while hovered, focused or selected; highlight, selection and a
/// change of symbol (a cross-fade) move over 0.4 s unless motion is reduced. The title is the accessible name and
/// the tool tip; the caller gives the identifier as `objectName`.
class WorkbenchFluidRoundButton : public FluidNavigationButton
{
    Q_OBJECT

public:
    WorkbenchFluidRoundButton(const QString &symbol, const QString &title, bool selected, bool suppressMotion,
                              QWidget *parent = nullptr);

    QString symbol() const { return m_symbol; }
    void setSymbol(const QString &symbol);
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    bool selected() const { return m_selected; }
    void setSelected(bool selected);
    void setSuppressMotion(bool suppress);

    bool highlighted() const { return m_selected || hovered() || focused(); }
    double highlightAmount() const { return m_highlight.value(); }
    double selectedAmount() const { return m_selection.value(); }
    /// 1 once a new symbol has fully replaced the old one.
    double symbolAmount() const { return m_symbolFade.value(); }
    bool isAnimating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &position) const override;
    void interactionChanged() override;

private:
    void followState(bool immediate);

    QString m_symbol;
    QString m_previousSymbol;
    QString m_title;
    bool m_selected = false;
    FluidNavigationTransition m_highlight;
    FluidNavigationTransition m_selection;
    FluidNavigationTransition m_symbolFade;
};

} // namespace QuorvelDarireri
