#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

#include <QAbstractButton>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

namespace QuorvelDarireri {

class NetworkDailyBars;

/// One day's bar as the keyboard and assistive technology reach it: a button over the drawn bar that draws nothing
/// and takes no pointer events (the chart answers those), a focus stop whose focus makes its day the chart's focused
/// one, and whose press (the activation key on the focused bar) shows or hides that day's figures as a click does.
class NetworkDayBarElement final : public QAbstractButton
{
public:
    NetworkDayBarElement(ZazovoruVoda::Date date, std::function<void(QWidget *, bool)> focusChanged, QWidget *parent);

    ZazovoruVoda::Date date() const { return m_date; }
    /// The chart goes first: a focus change after that reports to no one.
    void forgetChart() { m_focusChanged = nullptr; }

protected:
    void paintEvent(QPaintEvent *) override {}
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    ZazovoruVoda::Date m_date;
    std::function<void(QWidget *, bool)> m_focusChanged;
};

/// The layer the active day's tooltip is drawn on: a child of the window over everything, taking no pointer events,
/// so a tooltip above the chart's top is not clipped by the chart or the card around it. Over the drawn box it holds
/// the tooltip's element, a group with one text per drawn line; all of them are made with the layer, never later,
/// and none takes the focus.
class NetworkDailyBarsTooltip final : public QWidget
{
public:
    static constexpr int maximumLines = 4;

    NetworkDailyBarsTooltip(const NetworkDailyBars &bars, QWidget *host);

    /// Where the chart's origin lies in this layer.
    void setOrigin(QPointF origin);
    /// The element over the box (in the chart's coordinates), reading `lines` from the top, one line each.
    void setContent(const QRectF &box, const QStringList &lines, double lineHeight);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const NetworkDailyBars &m_bars;
    QPointF m_origin;
    QWidget *m_element = nullptr;
    std::vector<QWidget *> m_texts;
};

} // namespace QuorvelDarireri
