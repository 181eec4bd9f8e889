#pragma once

#include "QuorvelDarireri/DevicePage/DeviceCardFactory.h"
// Complete types for the QPointer members, whose inline accessors convert them: every includer compiles alone.
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DevicePage/DeviceDashboardTile.h"

#include "ZazovoruVoda/Device/DeviceCardID.h"
#include "ZazovoruVoda/Device/DeviceDashboardGrid.h"
#include "ZazovoruVoda/Device/DeviceDashboardLayout.h"
#include "ZazovoruVoda/Device/DeviceResizeEdge.h"
#include "ZazovoruVoda/Launcher/DarireriAppearance.h"
#include "ZazovoruVoda/Launcher/DarireriTheme.h"

#include <QMetaObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QAbstractScrollArea;
class QVariantAnimation;

namespace QuorvelDarireri {

class DeviceStatusModel;

/// The device dashboard: one tile per visible card of the layout, placed at the frames `DeviceDashboardGrid`
/// computes for the widget's width, kept in step with every sample and layout change of the device model. While
/// the page is edited, dragging a tile's body moves the card in the order, dragging an edge or corner resizes it
/// by one allowed size, and Alt with the arrow keys does the same from the keyboard; a floating copy follows the
/// pointer while the layout changes live on a working copy, and releasing the mouse commits the result through the
/// model, which saves `dashboard-layout.json` before showing it. Escape, a deactivated window or application, a
/// width change and leaving the window abandon a drag and restore the layout shown before it.
class DeviceDashboardView final : public QWidget
{
    Q_OBJECT

public:
    /// Pointer travel before a drag or resize takes effect.
    static constexpr double kStartDistance = 4;
    /// Pointer travel from the last reorder before a drag reorders again.
    static constexpr double kReorderHysteresis = 18;
    /// Pointer travel along the resize axis that steps to the next allowed size.
    static constexpr double kSizeStep = 34;
    /// Inset of a target card's frame that the pointer must be inside to reorder.
    static constexpr double kTargetInset = 5;
    static constexpr double kFadedAlpha = 0.18;
    static constexpr int kAnimationMilliseconds = 180;
    static constexpr int kAutoscrollMilliseconds = 33;
    static constexpr double kAutoscrollStep = 10;
    static constexpr double kAutoscrollBand = 25;

    /// One running drag or resize.
    struct Interaction
    {
        ZazovoruVoda::DeviceCardID id = ZazovoruVoda::DeviceCardID::cpu;
        /// None for a move.
        std::optional<ZazovoruVoda::DeviceResizeEdge> edge;
        /// The layout shown when it began, restored on cancel.
        ZazovoruVoda::DeviceDashboardLayout original;
        /// The tile's frame when it began, in grid coordinates.
        QRectF origin;
        QPointF start;
        QPointF startWindow;
        /// Frozen for the whole interaction.
        ZazovoruVoda::DeviceDashboardGrid::Metrics metrics;
        bool started = false;
        std::optional<QPointF> lastReorder;
    };

    explicit DeviceDashboardView(DeviceCardFactory factory = {}, QWidget *parent = nullptr);
    ~DeviceDashboardView() override;

    /// The page's inputs. Runs whenever they change; the view follows the model's own changes by itself.
    void configure(DeviceStatusModel *model, bool editing, bool light, ZazovoruVoda::DarireriTheme theme,
                   ZazovoruVoda::DarireriAppearance artwork, bool expanded, double opacity = 0.7, double scale = 1,
                   double minimumHeight = 0, std::function<void(ZazovoruVoda::DeviceCardID)> open = {},
                   std::function<void(double)> heightChanged = {});
    /// What the page does when it removes the view: saves the scroll offset, abandons a drag, closes the popover.
    void dismantle();
    /// Set while the page moves the grid into its content made anew: hidden only for that move, the grid keeps its
    /// open pop-over (a style just chosen in it stays in the person's hands).
    void setCarried(bool carried) { m_carried = carried; }

    void relayout(bool animated);
    ZazovoruVoda::DeviceDashboardGrid::Metrics currentMetrics() const;
    void cancelInteraction();
    bool interactionStarted() const;
    void saveScrollOffset();
    void closePopover();
    void activateCard(ZazovoruVoda::DeviceCardID card);
    void showMeterPopover(ZazovoruVoda::DeviceCardID card, QWidget *anchor);

    // Drag and resize, fed by the tiles. Points are in grid coordinates; window points in the window's.
    void beginInteraction(ZazovoruVoda::DeviceCardID card, QPointF point, QPointF windowPoint,
                          std::optional<ZazovoruVoda::DeviceResizeEdge> edge);
    void updateInteraction(QPointF point);
    void endInteraction(QPointF point);
    void clearInteraction();
    void autoscrollTick();
    void moveCard(ZazovoruVoda::DeviceCardID card, bool forward);
    void resizeCard(ZazovoruVoda::DeviceCardID card, bool horizontal, bool grow);

    const ZazovoruVoda::DeviceDashboardLayout &layoutValue() const { return m_layoutValue; }
    const std::optional<Interaction> &interaction() const { return m_interaction; }
    DeviceDashboardTile *tile(ZazovoruVoda::DeviceCardID card) const;
    const std::map<ZazovoruVoda::DeviceCardID, DeviceDashboardTile *> &cards() const { return m_cards; }
    DeviceDashboardTile *ghost() const { return m_ghost; }
    WBContentPopup *popover() const { return m_popover; }
    std::optional<ZazovoruVoda::DeviceCardID> popoverCard() const { return m_popoverCard; }
    DeviceStatusModel *model() const { return m_model; }
    bool editing() const { return m_editing; }
    bool expanded() const { return m_expanded; }
    bool light() const { return m_light; }
    double minimumHeight() const { return m_minimumHeight; }
    double lastHeight() const { return m_lastHeight; }
    /// Where each visible card's tile is headed: its frame in the layout shown (an animation may still be on the
    /// way there).
    std::map<ZazovoruVoda::DeviceCardID, QRectF> targetFrames() const;
    /// The opacity a tile is drawn with: faded while its card is being dragged, else 1.
    double tileAlpha(ZazovoruVoda::DeviceCardID card) const;
    bool escapeMonitorInstalled() const { return m_monitorInstalled; }
    bool autoscrollRunning() const { return m_scrollTimer.isActive(); }

    QSize sizeHint() const override;

    /// The widget rectangle of a frame in points: each edge rounded on its own, so neighbours never overlap.
    static QRect pixelFrame(const QRectF &frame);
    /// A grid placement as a frame in points.
    static QRectF frameOf(const ZazovoruVoda::DeviceRect &rect) { return {rect.x, rect.y, rect.width, rect.height}; }

Q_SIGNALS:
    /// A tile was opened (normal mode), after `open` ran.
    void cardOpened(ZazovoruVoda::DeviceCardID card);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void modelChanged();
    DeviceCardContext contextFor(const ZazovoruVoda::DeviceCardPreference &card,
                                 const ZazovoruVoda::DeviceTrafficSummary &summary, bool ghost) const;
    const ZazovoruVoda::DeviceCardPreference *preference(const ZazovoruVoda::DeviceDashboardLayout &layout,
                                                         ZazovoruVoda::DeviceCardID card) const;
    void placeTile(DeviceDashboardTile *tile, const QRectF &frame, bool animated);
    void orderTabStops(const std::vector<ZazovoruVoda::DeviceCardPlacement> &placements);
    bool reducesMotion() const;
    QAbstractScrollArea *enclosingScrollArea() const;
    void observeWindow();
    void stopObservingWindow();
    void restoreScrollOnce();
    void updateMove(QPointF point, QPointF delta);
    void updateResize(QPointF delta);
    void installEscapeMonitor();
    void removeEscapeMonitor();

    DeviceCardFactory m_factory;
    std::map<ZazovoruVoda::DeviceCardID, DeviceDashboardTile *> m_cards;
    std::map<ZazovoruVoda::DeviceCardID, QRectF> m_targets;
    std::map<ZazovoruVoda::DeviceCardID, QPointer<QVariantAnimation>> m_animations;
    ZazovoruVoda::DeviceDashboardLayout m_layoutValue;
    QPointer<DeviceStatusModel> m_model;
    QMetaObject::Connection m_modelConnection;
    bool m_editing = false;
    bool m_carried = false;
    bool m_light = false;
    bool m_expanded = false;
    double m_opacity = 0.7;
    ZazovoruVoda::DarireriTheme m_theme = ZazovoruVoda::DarireriTheme::arWorld;
    ZazovoruVoda::DarireriAppearance m_artwork = ZazovoruVoda::DarireriAppearance::system;
    double m_scale = 1;
    double m_minimumHeight = 0;
    std::function<void(ZazovoruVoda::DeviceCardID)> m_open;
    std::function<void(double)> m_heightChanged;
    double m_lastWidth = 0;
    double m_lastHeight = 0;
    QPointer<QWidget> m_observedWindow;
    QMetaObject::Connection m_applicationObserver;
    bool m_monitorInstalled = false;
    QTimer m_scrollTimer;
    QPointer<WBContentPopup> m_popover;
    std::optional<ZazovoruVoda::DeviceCardID> m_popoverCard;
    bool m_restoredScroll = false;
    std::optional<Interaction> m_interaction;
    QPointer<DeviceDashboardTile> m_ghost;
};

} // namespace QuorvelDarireri
