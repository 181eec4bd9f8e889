#pragma once

#include "QuorvelDarireri/HomePage/WorkbenchHomeCardButtonStyle.h"

#include <QRegion>
#include <QWidget>
#include <optional>

namespace QuorvelDarireri {

class HomeAccessibleRegion;
class WorkbenchOverviewModel;

/// The 60-second curve of the network card: real samples only, gaps left open, one canvas drawn per paint, and a
/// readout of the nearest sample under the pointer.
class WorkbenchHomeNetworkTrend final : public QWidget
{
    Q_OBJECT

public:
    explicit WorkbenchHomeNetworkTrend(WorkbenchOverviewModel &model, QWidget *parent = nullptr);

    const std::optional<QPointF> &hover() const { return m_hover; }
    /// The readout shown for the pointer now ("14:03:27  1.2 MB/s"), empty without one.
    QString readoutText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void refresh();

    WorkbenchOverviewModel &m_model;
    std::optional<QPointF> m_hover;
    /// What the curve was last drawn from: the history's length, its last point's time and the second of the clock.
    QString m_shown;
};

/// The home page's network card: the whole machine's live rates, the 60-second curve and today's recorded bytes;
/// one button to the network page.
class WorkbenchHomeNetworkCard final : public WorkbenchHomeCardButton
{
    Q_OBJECT

public:
    static constexpr int cardHeight = 232;

    explicit WorkbenchHomeNetworkCard(WorkbenchOverviewModel &model, QWidget *parent = nullptr);

    WorkbenchHomeNetworkTrend *trend() const { return m_trend; }
    QSize sizeHint() const override { return {280, cardHeight}; }
    QSize minimumSizeHint() const override { return {0, cardHeight}; }

    /// "采集中", "读取中" or "暂无读数".
    QString statusTitle() const;
    QString recordedText() const;

    /// What the face draws that a sample changes, row by row.
    struct Shown
    {
        QString status;
        QString download;
        QString upload;
        QString recorded;
        friend bool operator==(const Shown &, const Shown &) = default;
    };
    /// The part of a face of `size` to draw again when it showed `before` and now shows `after`: the header, the
    /// rates or the footer, each only when one of its texts reads differently.
    static QRegion changedArea(const Shown &before, const Shown &after, const QSize &size);

protected:
    void paintFace(QPainter &painter, const QRectF &rect, const ThemePalette &palette) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    /// The texts the face draws, as elements of the content over their places.
    void placeDrawnTexts();

    WorkbenchOverviewModel &m_model;
    HomeAccessibleRegion *m_content = nullptr;
    WorkbenchHomeNetworkTrend *m_trend = nullptr;
    /// What the face showed at its last paint request.
    std::optional<Shown> m_shown;
};

} // namespace QuorvelDarireri
