#pragma once

#include "QuorvelDarireri/DesktopWidgets/DesktopCardContent.h"

#include "ZazovoruVoda/Workbench/DesktopCardPreference.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

class QGridLayout;

namespace QuorvelDarireri {

class DesktopCardContentView;
class WBButton;

/// The settings list of the desktop cards: one panel per kind (device, today, AI) with its visibility switch, a
/// live preview and the rows for its display layer, size, AI source, lock, pass-through and position. It edits
/// nothing itself: each control hands the whole card with one field changed to `update`, and the host hands the
/// stored cards back through `setCards`.
class DesktopCardsView final : public QWidget
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<void(const ZazovoruVoda::DesktopCardPreference &card)> update;
        /// The header's "查看桌面".
        std::function<void()> openDesktop;
        /// What a card's preview shows.
        std::function<DesktopCardContent(const ZazovoruVoda::DesktopCardPreference &card)> preview;
        /// Whether the card stands at its kind's own place (the desktop stores that place when it first shows
        /// the card); without it only a card with no stored place counts.
        std::function<bool(const ZazovoruVoda::DesktopCardPreference &card)> atDefaultPlace;
    };

    static constexpr int kRowWidth = 790;
    static constexpr int kGridWidth = 532;

    DesktopCardsView(std::vector<ZazovoruVoda::DesktopCardPreference> cards, Hooks hooks, bool showsHeader = true,
                     QWidget *parent = nullptr);

    void setCards(std::vector<ZazovoruVoda::DesktopCardPreference> cards);
    /// The previews read the models again.
    void refreshPreviews();

    /// Panels side by side from 790 pt, two columns from 532, else one.
    static int columnsFor(int width);
    /// The cards that get a panel, in panel order: the first card of each kind, device first.
    static std::vector<ZazovoruVoda::DesktopCardPreference>
    panelCards(const std::vector<ZazovoruVoda::DesktopCardPreference> &cards);
    /// The position row's subtitle.
    static QString positionText(const ZazovoruVoda::DesktopCardPreference &card, bool atDefaultPlace = false);

    int columns() const { return m_columns; }
    QWidget *panel(ZazovoruVoda::DesktopCardKind kind) const;
    QWidget *header() const { return m_header; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    /// The control of `controls` (a panel's, in order) that takes the focus back for the one at `index`.
    static QWidget *focusPlace(const QList<QWidget *> &controls, qsizetype index);
    void arrange();
    QWidget *makePanel(const ZazovoruVoda::DesktopCardPreference &card);
    void send(ZazovoruVoda::DesktopCardPreference card) const;

    std::vector<ZazovoruVoda::DesktopCardPreference> m_cards;
    Hooks m_hooks;
    QWidget *m_header = nullptr;
    QWidget *m_panelArea = nullptr;
    QGridLayout *m_grid = nullptr;
    std::vector<QPointer<QWidget>> m_panels;
    std::map<ZazovoruVoda::DesktopCardKind, QPointer<DesktopCardContentView>> m_previews;
    int m_columns = 0;
};

} // namespace QuorvelDarireri
