#pragma once

#include "ZazovoruVoda/Launcher/DarireriAppearance.h"

#include <QWidget>
#include <functional>

namespace QuorvelDarireri {

class WBButton;

/// The compact appearance chooser of the top bar's appearance popover: one selectable button per appearance, the
/// shown one marked. It never writes the appearance itself: `choose` gets the one the user picks.
class WorkbenchFluidAppearanceChoices final : public QWidget
{
    Q_OBJECT

public:
    WorkbenchFluidAppearanceChoices(ZazovoruVoda::DarireriAppearance selection,
                                    std::function<void(ZazovoruVoda::DarireriAppearance)> choose,
                                    QWidget *parent = nullptr);

    ZazovoruVoda::DarireriAppearance selection() const { return m_selection; }
    WBButton *button(ZazovoruVoda::DarireriAppearance appearance) const;
    /// "appearance-choice-" followed by the appearance's raw value.
    static QString identifier(ZazovoruVoda::DarireriAppearance appearance);

private:
    ZazovoruVoda::DarireriAppearance m_selection;
    std::function<void(ZazovoruVoda::DarireriAppearance)> m_choose;
};

} // namespace QuorvelDarireri
