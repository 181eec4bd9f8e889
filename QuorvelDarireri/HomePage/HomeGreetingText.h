#pragma once

#include "QuorvelDarireri/DesignKit/WorkbenchOutlinedText.h"

#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <vector>

namespace QuorvelDarireri {

/// The home page's greeting: the outlined text whose light runs over the page's artwork. Each frame of the light
/// would repaint every layer beneath its band (the artwork, the page and the window around it), which cost the
/// resting home page most of its processor time. The layers beneath are kept in a picture instead, taken when the
/// greeting first shows and again after anything that can change them (the greeting or one of its ancestors moved or
/// resized, another look, another pixel ratio) and once per cycle of the light for what nothing announces (an
/// artwork that arrives late); a frame then draws that picture and the light's band alone. Only while the light runs:
/// a still greeting is painted as any widget is.
class HomeGreetingText final : public WorkbenchOutlinedText
{
    Q_OBJECT

public:
    explicit HomeGreetingText(QWidget *parent = nullptr);

    /// Whether frames draw the kept picture of the layers beneath (and Qt paints nothing beneath the greeting).
    bool drawsKeptBackdrop() const;
    /// How many times the layers beneath have been taken.
    int backdropCaptures() const { return m_captures; }
    /// The kept picture of the layers beneath; null before the first.
    const QPixmap &keptBackdrop() const { return m_backdrop; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Placement
    {
        QRect inWindow;
        qreal ratio = 0;

        friend bool operator==(const Placement &, const Placement &) = default;
    };
    Placement placement() const;
    /// Lets Qt paint the layers beneath again and takes them afresh after that paint.
    void dropBackdrop();
    void queueCapture();
    void capture();
    /// Follows the ancestors' moves and resizes: each moves what lies beneath.
    void watchAncestors();
    /// The light's timer ticked: a new cycle takes the layers beneath afresh.
    void lightTicked();

    QPixmap m_backdrop;
    Placement m_backdropPlacement;
    bool m_capturing = false;
    bool m_captureQueued = false;
    int m_captures = 0;
    int m_lastCycleTime = 0;
    std::vector<QPointer<QWidget>> m_watched;
};

} // namespace QuorvelDarireri
