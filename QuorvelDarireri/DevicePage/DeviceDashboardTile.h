#pragma once

#include "QuorvelDarireri/DevicePage/DeviceCardFactory.h"

#include "ZazovoruVoda/Device/DeviceCardID.h"
#include "ZazovoruVoda/Device/DeviceResizeEdge.h"

#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace QuorvelDarireri {

class ClickableCursorView;
class DeviceCardActionButton;
class DeviceDashboardView;

/// One card on the device dashboard, as one control. In normal mode a click, Space, Return or the accessibility
/// press opens the card's destination; while the page is edited it shows a hide button (and a meter-style button
/// on the memory and storage cards), shows resize cursors on its edges and corners and hands its mouse and key
/// events to the grid's drag, resize and keyboard layout operations. The card's drawing is a content widget from
/// the grid's factory, which never receives the mouse. The same class is the floating copy that follows the
/// pointer during a drag (`ghost`), which takes no input and shows no buttons.
class DeviceDashboardTile final : public QWidget
{
    Q_OBJECT

public:
    /// Width of the resize bands along the edges, and the side of the corner squares of the cursor map.
    static constexpr double kResizeMargin = 7;
    static constexpr double kCursorCorner = 8;
    /// How far a normal-mode press may travel and still count as a click (window coordinates).
    static constexpr double kClickSlop = 4;

    DeviceDashboardTile(ZazovoruVoda::DeviceCardID id, const DeviceCardFactory &factory, bool ghost,
                        QWidget *parent = nullptr);
    ~DeviceDashboardTile() override;

    ZazovoruVoda::DeviceCardID id() const { return m_id; }
    bool isGhost() const { return m_ghost; }
    bool editing() const { return m_context.editing; }
    bool hovered() const { return m_hovered; }
    bool keyboardFocused() const { return m_keyboardFocused; }
    const DeviceCardContext &context() const { return m_context; }
    QWidget *content() const { return m_content; }
    DeviceCardActionButton *hideButton() const { return m_hideButton; }
    DeviceCardActionButton *styleButton() const { return m_styleButton; }
    bool clickPending() const { return m_bodyClickOrigin.has_value(); }

    void setGrid(DeviceDashboardView *grid);
    DeviceDashboardView *grid() const;

    /// Brings the tile up to date; called by every relayout of the grid. Hover and focus are the tile's own and
    /// are filled in here.
    void update(const DeviceCardContext &context);
    /// Hands the content the context with the tile's current hover and focus look.
    void refreshContent();

    /// The edge or corner under a point in tile coordinates while editing; none on the body or in normal mode.
    std::optional<ZazovoruVoda::DeviceResizeEdge> resizeEdge(QPointF point) const;
    /// The cursor over a point in tile coordinates: the pointer policy's cursor on the whole card in normal mode;
    /// while editing an open hand on the body and resize cursors on the bands and corners.
    Qt::CursorShape cursorShape(QPointF point) const;

    /// The accessibility press: opens the card in normal mode; false while editing, for a ghost, or without a grid.
    bool performPress();
    /// The hide button's action: only while editing with a grid that runs no interaction.
    void hide();
    /// The meter-style button's action.
    void style();

protected:
    /// The card's hover help (the thermal badge's detail, the profile card's explanations): the card draws it and
    /// the tile, which takes the mouse, shows it.
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutChildren();
    void applyCursor(QPointF point);
    QString titleText() const;

    ZazovoruVoda::DeviceCardID m_id;
    QPointer<DeviceDashboardView> m_grid;
    bool m_ghost = false;
    bool m_hasContext = false;
    DeviceCardContext m_context;
    QWidget *m_content = nullptr;
    DeviceCardSurface *m_surface = nullptr;
    std::optional<QPointF> m_bodyClickOrigin;
    ClickableCursorView *m_bodyCursor = nullptr;
    DeviceCardActionButton *m_hideButton = nullptr;
    DeviceCardActionButton *m_styleButton = nullptr;
    bool m_hovered = false;
    bool m_keyboardFocused = false;
};

/// The card's title as the interface shows it ("CPU 使用率").
QString deviceCardTitle(ZazovoruVoda::DeviceCardID id);
/// The card's id as identifiers carry it ("cpu").
QString deviceCardRawValue(ZazovoruVoda::DeviceCardID id);

} // namespace QuorvelDarireri
