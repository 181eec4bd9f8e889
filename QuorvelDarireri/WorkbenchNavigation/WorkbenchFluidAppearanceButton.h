#pragma once

#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidRoundButton.h"

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QPointer>

namespace QuorvelDarireri {

class WBPopoverAnchor;
class WorkbenchAppModel;

/// The top bar's round palette button: opens the appearance chooser in a popover (360 points wide, lined up with
/// the button's trailing edge) and is drawn selected while it is open. Choosing an appearance closes the popover
/// first and then asks the model to apply it; a page change or the window hiding closes it too.
class WorkbenchFluidAppearanceButton final : public WorkbenchFluidRoundButton
{
    Q_OBJECT

public:
    static constexpr int kPopoverWidth = 360;

    explicit WorkbenchFluidAppearanceButton(WorkbenchAppModel &model, QWidget *parent = nullptr);

    bool presented() const { return m_presented; }
    void setPresented(bool presented);
    WBPopoverAnchor *popover() const { return m_popover; }
    /// The popover's content as the popover builds it (tests and self-checks build one to look at).
    QWidget *makePopoverContent();
    /// What choosing an appearance in the popover does.
    void choose(ZazovoruVoda::DarireriAppearance appearance);

private:
    void followModel();

    WorkbenchAppModel &m_model;
    bool m_presented = false;
    ZazovoruVoda::WorkbenchRoute m_lastRoute;
    bool m_lastWindowVisible = false;
    WBPopoverAnchor *m_popover = nullptr;
};

} // namespace QuorvelDarireri
