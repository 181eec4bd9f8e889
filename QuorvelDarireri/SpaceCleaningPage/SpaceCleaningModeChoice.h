#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanMode.h"

namespace QuorvelDarireri {

/// The tile of one scan mode: its symbol, title and subtitle and the selection mark on a rounded wash (full when
/// selected, 0.36 otherwise, plus an accent layer when selected) with a faint border. Clicking calls `clicked`.
class SpaceCleaningModeChoice final : public ClickableButton
{
    Q_OBJECT

public:
    explicit SpaceCleaningModeChoice(ZazovoruVoda::SpaceCleaningScanMode mode, QWidget *parent = nullptr);

    ZazovoruVoda::SpaceCleaningScanMode mode() const { return m_mode; }
    void setSelected(bool selected);
    bool selected() const { return m_selected; }
    static QString title(ZazovoruVoda::SpaceCleaningScanMode mode);
    static QString subtitle(ZazovoruVoda::SpaceCleaningScanMode mode);
    static QString symbolName(ZazovoruVoda::SpaceCleaningScanMode mode);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ZazovoruVoda::SpaceCleaningScanMode m_mode;
    bool m_selected = false;
};

} // namespace QuorvelDarireri
