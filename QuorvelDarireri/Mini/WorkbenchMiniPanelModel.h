#pragma once

#include "ZazovoruVoda/Workbench/WorkbenchMiniCardID.h"
#include "ZazovoruVoda/Workbench/WorkbenchMiniPacking.h"
#include "ZazovoruVoda/Workbench/WorkbenchTopEntryPreferences.h"

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QTimer>
#include <functional>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

/// The Mini board's geometry for one panel width: how many columns a page holds, which page shows and how wide the
/// board is. Widths in points.
struct WorkbenchMiniPageLayout
{
    static constexpr double kColumnPitch = 230;
    static constexpr double kRowUnit = 41;

    int columnsPerPage = 1;
    int pageCount = 1;
    int shownPage = 0;
    int shownColumns = 1;
    double contentWidth = 220;
    double boardWidth = 220;

    /// `columnCount` columns of cards; while editing every column of the page stays a drop target.
    static WorkbenchMiniPageLayout of(double panelWidth, int columnCount, int page, bool editing);
    /// A card's rectangle on the board: column within the page times the pitch, row units times 41.
    static QRectF cardRect(const ZazovoruVoda::WorkbenchMiniPlacement &placement, int columnsPerPage);
};

/// The Mini panel's state and its edit mode, without widgets: the saved preferences it shows, the draft every edit
/// changes, the drag, the page and the focused card. Nothing is written until `saveEditing`, which hands the whole
/// draft to the save callback (or, without one, each setting to its own callback); a refused save keeps the draft
/// and opens the configuration pane with the error.
/// Main thread only.
class WorkbenchMiniPanelModel final : public QObject
{
    Q_OBJECT

public:
    using CardID = ZazovoruVoda::WorkbenchMiniCardID;
    using Preferences = ZazovoruVoda::WorkbenchTopEntryPreferences;

    /// How long a drag held at a board edge waits before the page turns.
    static constexpr int kPageTurnMilliseconds = 550;
    static constexpr double kBoardHeight = 236;

    struct Callbacks
    {
        /// Stores the whole draft; false when refused (the panel keeps the draft).
        std::function<bool(const Preferences &)> saveLayout;
        /// Edit mode ended, saved or cancelled: the host puts up a fresh panel.
        std::function<void()> finishConfiguration;
        /// A card was clicked outside edit mode.
        std::function<void(const CardID &)> open;
        /// Without `saveLayout` the save applies the draft one setting at a time through these: a card shown or
        /// hidden, a card placed after (true) or before another, the date and weather, the seconds.
        std::function<void(const CardID &, bool)> setVisible = {};
        std::function<void(const CardID &, const CardID &, bool)> reorder = {};
        std::function<void(bool, bool)> setHeaderVisible = {};
        std::function<void(bool)> setSeconds = {};
    };

    explicit WorkbenchMiniPanelModel(Callbacks callbacks, QObject *parent = nullptr);

    // ----- inputs -----
    void setPreferences(const Preferences &preferences);
    /// The cards that can be shown (built-ins, then provider cards, then balance cards) and the provider cards among
    /// them that show only once opted in. A change of the provider cards' ids returns to the first page.
    void setAvailableCards(std::vector<CardID> available, std::unordered_set<CardID> providerCards);
    /// The panel's current width (its layout pass), which decides the columns per page and clamps the page.
    void setPanelWidth(double width);

    // ----- derived -----
    const Preferences &preferences() const { return m_preferences; }
    const Preferences &effective() const { return m_draft ? *m_draft : m_preferences; }
    const std::vector<CardID> &availableCards() const { return m_available; }
    const std::unordered_set<CardID> &providerCards() const { return m_providerCards; }
    std::vector<CardID> displayedCards() const;
    std::vector<ZazovoruVoda::WorkbenchMiniPlacement> placements() const;
    int columnCount() const;
    WorkbenchMiniPageLayout layout() const;
    /// The placements of the shown page.
    std::vector<ZazovoruVoda::WorkbenchMiniPlacement> pagePlacements() const;

    // ----- state -----
    bool isEditing() const { return m_editing; }
    bool isConfiguring() const { return m_configuring; }
    const std::optional<Preferences> &draft() const { return m_draft; }
    const std::optional<CardID> &dragged() const { return m_dragged; }
    QPointF dragPoint() const { return m_dragPoint; }
    QSizeF dragGrab() const { return m_dragGrab; }
    int dragPageDirection() const { return m_dragPageDirection; }
    int page() const { return m_page; }
    const std::optional<CardID> &focusedCard() const { return m_focusedCard; }
    /// Whether a move asked for the keyboard to go to `focusedCard()` since the last call; the view gives it.
    bool takeFocusRequest() { return std::exchange(m_focusRequested, false); }
    const QTimer &pageTurnTimer() const { return m_pageTurn; }

    // ----- operations -----
    void beginEditing();
    void cancelDrag();
    void setDraftCard(const CardID &card, bool visible);
    /// One place later (`forward`) or earlier among the displayed cards; turns to the page that then holds the
    /// card and focuses it. Nothing at either end.
    void moveCard(const CardID &card, bool forward);
    /// A click: outside edit mode opens the card, in edit mode only focuses it.
    void activate(const CardID &card);
    void setFocusedCard(std::optional<CardID> card);
    void setPage(int page);
    /// The header's configuration toggle: enters edit mode and flips the pane.
    void toggleConfiguring();
    /// The empty board's "配置显示内容".
    void openConfiguration();
    /// The pane's header toggles; dropped without a draft.
    void setDraftHeader(std::optional<bool> showDate, std::optional<bool> showWeather, std::optional<bool> showSeconds);
    /// The pane's "恢复默认": the default layout in the draft, nothing stored.
    void restoreDraftDefaults();
    /// Gives the whole draft to `saveLayout`; refused: the pane opens and the draft stays; stored: edit mode ends.
    /// Without `saveLayout` the draft goes through the single-setting callbacks and edit mode ends.
    void saveEditing();
    void cancelEditing();

    // The board's drag, in board coordinates ("mini-board").
    /// The gesture runs (true) or stopped (false); stopping with a card still dragged abandons the drag.
    void setGestureActive(bool active);
    void dragChanged(QPointF start, QPointF location);
    void dragEnded(QPointF location);
    /// The page-turn wait ran out (the timer's own action; a stepped loop calls it directly).
    void turnPageNow();

Q_SIGNALS:
    void changed();

private:
    void setDragPageDirection(int direction);
    /// Every card's visibility, the order pair by pair, the header and the seconds, in that order.
    void applyItemByItem(const Preferences &draft);
    /// After a change of the displayed cards or of the columns per page, the page is clamped to the last one.
    void settleLayout();
    std::optional<ZazovoruVoda::WorkbenchMiniPlacement> placementOf(const CardID &card) const;

    Callbacks m_callbacks;
    Preferences m_preferences;
    std::vector<CardID> m_available = CardID::builtIn();
    std::unordered_set<CardID> m_providerCards;
    double m_width = 978;
    std::optional<Preferences> m_draft;
    std::optional<Preferences> m_dragOriginal;
    std::optional<CardID> m_dragged;
    QPointF m_dragPoint;
    QSizeF m_dragGrab;
    int m_dragPageDirection = 0;
    int m_dragCapacity = 1;
    bool m_gestureActive = false;
    bool m_editing = false;
    bool m_configuring = false;
    int m_page = 0;
    std::optional<CardID> m_focusedCard;
    bool m_focusRequested = false;
    QTimer m_pageTurn;
    std::vector<CardID> m_lastDisplayed;
    int m_lastColumnsPerPage = 0;
};

} // namespace QuorvelDarireri
