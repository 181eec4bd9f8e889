#pragma once

#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>

class QScrollBar;

namespace QuorvelDarireri {

/// The thin overlay scroller of a workbench scroll view along one axis. It reserves no track beside the content:
/// it lies over the content's edge, appears while the view scrolls (or while the pointer holds it) and fades out
/// after a short rest. Its knob is dark in light appearances and light in dark ones. It mirrors a scroll bar of the
/// scroll area that holds the range and the value (that one is never shown) and drags it. Hidden from
/// accessibility: the scroll area itself is the scrolling element.
class WorkbenchOverlayScrollbars : public QWidget
{
    Q_OBJECT

public:
    /// Width of the strip along the edge the scroller may take.
    static constexpr int kThickness = 11;
    static constexpr int kKnobThickness = 6;
    static constexpr int kKnobThicknessHeld = 8;
    static constexpr int kMinimumKnobLength = 24;
    /// How long the scroller stays after the last scroll, and how long it takes to fade.
    static constexpr int kRestMs = 900;
    static constexpr int kFadeMs = 300;

    WorkbenchOverlayScrollbars(Qt::Orientation orientation, QScrollBar *source, QWidget *parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }
    /// 0 (gone) to 1 (fully shown).
    double opacity() const { return m_opacity; }
    /// Shows the scroller at once (when there is something to scroll) and restarts its rest.
    void flash();
    /// The knob's rectangle in this widget; empty when the content fits.
    QRectF knobRect() const;
    /// The knob's colour for a light or dark appearance, at full strength.
    static QColor knobColor(bool light);
    bool scrollable() const;
    /// Keeps the scroller shown for as long as there is something to scroll, instead of resting it away: for a
    /// pane whose last lines a reader must not miss, the scroller is the sign that they are there below the cut.
    void setStaysWhileScrollable(bool stays);
    bool staysWhileScrollable() const { return m_staysWhileScrollable; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void setOpacity(double opacity);
    void fadeOut();
    double along(const QPointF &point) const;
    double length() const;

    Qt::Orientation m_orientation;
    QPointer<QScrollBar> m_source;
    double m_opacity = 0;
    bool m_hovering = false;
    bool m_staysWhileScrollable = false;
    std::optional<double> m_dragOffset;
    QTimer m_rest;
    QVariantAnimation m_fade;
};

} // namespace QuorvelDarireri
