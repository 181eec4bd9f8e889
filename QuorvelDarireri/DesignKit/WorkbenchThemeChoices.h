#pragma once

#include "ZazovoruVoda/Launcher/DarireriAppearance.h"

#include <QWidget>
#include <functional>

class QAbstractButton;

namespace QuorvelDarireri {

class WorkbenchThemeChoiceButton;

/// The picker of the workbench appearance: the three light and three dark appearances as preview tiles in two
/// titled groups, then a full-width "跟随系统". It keeps no state: `selection` marks the appearance in force and a
/// click hands the clicked appearance to `choose`, also when it is already the selection. The full form (settings
/// page) has 72-point previews and 12 between tiles; the compact form (the header's pop-over) 46 and 8.
class WorkbenchThemeChoices final : public QWidget
{
    Q_OBJECT

public:
    WorkbenchThemeChoices(ZazovoruVoda::DarireriAppearance selection, bool compact,
                          std::function<void(ZazovoruVoda::DarireriAppearance)> choose, QWidget *parent = nullptr);

    ZazovoruVoda::DarireriAppearance selection() const { return m_selection; }
    /// The parent's side of the binding.
    void setSelection(ZazovoruVoda::DarireriAppearance selection);
    bool isCompact() const { return m_compact; }
    /// The button of one appearance.
    QAbstractButton *choice(ZazovoruVoda::DarireriAppearance appearance) const;
    static QString displayName(ZazovoruVoda::DarireriAppearance appearance);
    /// "qz.theme.choice." in compact form, "qz.settings.appearance." in full form, then the raw value.
    static QString identifier(ZazovoruVoda::DarireriAppearance appearance, bool compact);

private:
    ZazovoruVoda::DarireriAppearance m_selection;
    bool m_compact;
    std::function<void(ZazovoruVoda::DarireriAppearance)> m_choose;
    std::vector<WorkbenchThemeChoiceButton *> m_buttons;
};

} // namespace QuorvelDarireri
