#pragma once

#include "QuorvelDarireri/Platform/WindowActivation.h"

#include "ZazovoruVoda/Workbench/DesktopCardPreference.h"
#include "ZazovoruVoda/Workbench/ScreenRect.h"
#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

namespace QuorvelDarireri {

class DesktopCardContentView;
class DesktopCardDragHandle;
class WBButton;
class WBPopoverAnchor;
class WorkbenchGlass;
struct DesktopCardContent;

/// One desktop card's window: frameless, never taking the focus, in no task bar, on every desktop, on the desktop
/// layer or (floating) above the windows, letting clicks through when the card says so. Its title row holds the
/// drag handle (a press on it hands the move to the window manager unless the card is locked) and the menu button;
/// a click on the content opens the card's page. The place a move comes to rest is reported once, 0.25 s after the
/// last move.
class DesktopCardPanel final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMoveSettleMilliseconds = 250;
    static constexpr double kCornerRadius = 16;

    DesktopCardPanel(ZazovoruVoda::DesktopCardKind kind, WindowActivation *windowActivation);

    ZazovoruVoda::DesktopCardKind kind() const { return m_kind; }
    /// Size, layer, pointer handling and visibility of `card`, placed at `frame` (toolkit coordinates).
    void apply(const ZazovoruVoda::DesktopCardPreference &card, const QRect &frame);
    const ZazovoruVoda::DesktopCardPreference &card() const { return m_card; }
    /// What the card shows under its title row.
    void setContent(DesktopCardContent content);
    DesktopCardContentView *contentView() const { return m_content; }
    /// The title row's symbol per kind.
    static QString symbolOf(ZazovoruVoda::DesktopCardKind kind);
    /// The card's rounded shape over a window of `size`: what it paints, and its window's shape without a
    /// compositor.
    static QPainterPath outline(const QSizeF &size);
    /// A move has been seen and its place is not reported yet.
    bool isSettling() const { return m_settle.isActive(); }
    /// Reports the place now instead of after the rest (tests step it so).
    void finishSettling();
    /// Forgets a move not reported yet (the program is closing the cards).
    void cancelSettling() { m_settle.stop(); }
    /// Moves the card to `frame` as the controller's own placement, which is no move of the user's.
    void place(const QRect &frame);
    DesktopCardDragHandle *dragHandle() const { return m_handle; }
    WBButton *menuButton() const { return m_menuButton; }
    WBPopoverAnchor *menu() const { return m_menu; }
    /// The panel-style glass behind the title row and the content.
    WorkbenchGlass *glass() const { return m_glass; }
    /// Does what the menu row `identifier` does, closing the menu first; false for a row the menu does not have.
    bool chooseMenuItem(const QString &identifier);

Q_SIGNALS:
    /// The card came to rest at `frame` (toolkit coordinates) after a move.
    void moved(const QRect &frame);
    /// The card's content was clicked.
    void opened();
    /// A menu row opens a page of the workbench.
    void routeRequested(ZazovoruVoda::WorkbenchRoute route);
    /// A menu row changed the card: the whole changed card, to be stored.
    void changed(const ZazovoruVoda::DesktopCardPreference &card);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    /// Without a compositor the window is cut to the card's rounded shape.
    void cutToShape();
    /// The glass takes the launcher's look as it is now: its opacity and whether it is light.
    void configureGlass();
    /// The card's edge and title row, drawn over the glass.
    void paintFace(QPainter &painter) const;
    QWidget *buildMenu();
    /// The menu closed by itself (Escape, or another window came forward).
    void menuClosedByItself();

    ZazovoruVoda::DesktopCardKind m_kind;
    WindowActivation *m_windowActivation = nullptr;
    ZazovoruVoda::DesktopCardPreference m_card;
    QTimer m_settle;
    DesktopCardContentView *m_content = nullptr;
    DesktopCardDragHandle *m_handle = nullptr;
    WBButton *m_menuButton = nullptr;
    WBPopoverAnchor *m_menu = nullptr;
    WorkbenchGlass *m_glass = nullptr;
    QWidget *m_face = nullptr;
    /// Moves made by `apply` are the program's own, not the user's.
    bool m_placing = false;
    bool m_pressed = false;
    /// The window that had the keyboard when the menu opened: the card takes none, so the menu took it from there.
    std::optional<ActiveWindow> m_activeBeforeMenu;
};

} // namespace QuorvelDarireri
