#pragma once

#include "QuorvelDarireri/Mini/WorkbenchMiniPanelData.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniPanelModel.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QAbstractButton;
class QLabel;

namespace QuorvelDarireri {

class UsageResetClock;
class WBCheckbox;
class WorkbenchMiniCardView;
class WorkbenchScrollView;

/// Where a Mini header button leads: the Home page (clock and date) or the city choice of the calendar page
/// (weather).
enum class WorkbenchMiniHeaderTarget { home, calendarCitySettings };

/// The Mini panel: the header row (page control, date or configuration toggle, weather, edit or cancel and save)
/// and the board of cards packed into columns and pages, with edit mode over `WorkbenchMiniPanelModel`: dragging
/// cards, their hide controls, the configuration pane and the empty board. Draws what the root view hands it and
/// keeps no reading of its own.
class WorkbenchMiniPanelView final : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        /// The screen's reserved top (0 without a notch) and the notch's width.
        double safeTop = 0;
        double notchWidth = 0;
        std::function<void(WorkbenchMiniHeaderTarget)> openHeader;
        /// Reduce Motion: a new card order takes its places at once instead of moving there over 0.16 s.
        bool reducesMotion = false;
        /// The usage views' clock; while provider cards exist each of its seconds re-tells their reading ages.
        UsageResetClock *clock = nullptr;
    };

    /// How long cards take to move to their places in a new order.
    static constexpr int kReorderMilliseconds = 160;

    WorkbenchMiniPanelView(WorkbenchMiniPanelModel &model, Inputs inputs, QWidget *parent = nullptr);
    ~WorkbenchMiniPanelView() override;

    /// New data: the cards and the header redraw; the available cards follow the usage sources.
    void setData(const WorkbenchMiniPanelData &data);
    const WorkbenchMiniPanelData &data() const { return m_data; }
    /// The last save error, shown in the configuration pane.
    void setError(std::optional<QString> error);

    WorkbenchMiniPanelModel &model() const { return m_model; }
    WorkbenchMiniCardView *cardView(const ZazovoruVoda::WorkbenchMiniCardID &card) const;
    /// The board's rectangle in the panel.
    QRectF boardRect() const;
    /// The reading ages of the provider cards told against `now` (the usage clock's second tick).
    void tickAges(ZazovoruVoda::Date now);
    /// The card moves to new places still running.
    int runningMoves() const;
    /// The wing width and whether the header is compact, for the panel's width.
    static double wingWidth(double panelWidth, double notchWidth);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Room around the board for the hide controls, which overhang each card's top trailing corner.
    static constexpr int kMiniBoardMargin = 8;

    void rebuild();
    /// The hide button's action: the card leaves the draft's shown cards, and the keyboard stays on the board.
    void hideCard(const ZazovoruVoda::WorkbenchMiniCardID &card);
    /// Puts the keyboard on the layout button ("编辑布局" or "保存布局") while this Mini is shown.
    void keepKeyboardOnLayoutButton();
    void layoutHeader();
    void layoutBoard();
    void placeBoard();
    void chainTabOrder(const std::vector<ZazovoruVoda::WorkbenchMiniPlacement> &page,
                       const std::map<ZazovoruVoda::WorkbenchMiniCardID, WorkbenchMiniCardView *> &cards,
                       const std::map<ZazovoruVoda::WorkbenchMiniCardID, QAbstractButton *> &hideButtons);
    void rebuildPane();
    void placeDragCopy();
    QAbstractButton *headerButton(const QString &objectName);
    static QLabel *panelLabel(const QString &text, double size, QWidget *parent, bool secondary = false);

    WorkbenchMiniPanelModel &m_model;
    Inputs m_inputs;
    WorkbenchMiniPanelData m_data;
    std::optional<QString> m_error;
    QWidget *m_board = nullptr;
    std::map<ZazovoruVoda::WorkbenchMiniCardID, WorkbenchMiniCardView *> m_cards;
    std::map<ZazovoruVoda::WorkbenchMiniCardID, QAbstractButton *> m_hideButtons;
    QWidget *m_emptyBoard = nullptr;
    WorkbenchScrollView *m_pane = nullptr;
    QWidget *m_paneSurface = nullptr;
    /// What the pane last showed, and the save message it last said.
    QStringList m_paneShows;
    std::optional<QString> m_paneAlerted;
    QWidget *m_dragCopy = nullptr;
    /// Where the dragged card would land ("mini-drag-placeholder"), shown while a drag runs.
    QWidget *m_dropPlaceholder = nullptr;
    /// The header's two wings beside the notch ("mini-header-date", "mini-header-actions"): empty regions that
    /// tell assistive technology where each group of header controls sits.
    QWidget *m_dateWing = nullptr;
    QWidget *m_actionsWing = nullptr;
    QWidget *m_paneContent = nullptr;
    std::map<QString, QAbstractButton *> m_header;
    QLabel *m_productName = nullptr;
    QLabel *m_pageText = nullptr;
    std::optional<QPointF> m_pressAt;
    bool m_dragging = false;
    /// The order the cards were last placed in; a different one moves them to their new places.
    std::vector<ZazovoruVoda::WorkbenchMiniCardID> m_placedOrder;
    bool m_placingBoard = false;
    bool m_boardStale = false;
    QMetaObject::Connection m_ageTicks;
};

} // namespace QuorvelDarireri
