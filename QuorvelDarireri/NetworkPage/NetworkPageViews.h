#pragma once

#include <QColor>
#include <QLabel>
#include <QWidget>

namespace QuorvelDarireri {

class ThemePalette;

/// Small views the network pages share: a text in a given size and colour, and the card surface of the device
/// cards painted behind a plain container.
namespace NetworkPageViews {

QLabel *text(const QString &text, double pixels, const QColor &color, bool medium = false, QWidget *parent = nullptr);
/// A series' key: its mark ("■", "↑") in the series colour, which need not read as text, and its name in a text
/// colour that does.
QLabel *seriesKey(const QString &mark, const QString &name, const QColor &markColor, const QColor &nameColor,
                  double pixels = 11, QWidget *parent = nullptr);
void setTextColor(QLabel *label, const QColor &color);
/// A 1-point line in `color` (the palette's separator): across a column, or down a row when `vertical`.
QWidget *separator(const QColor &color, bool vertical = false);

/// A container that paints the device card surface (radius 15) behind its children.
class CardSurface final : public QWidget
{
public:
    explicit CardSurface(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// A thin bar of two colours, or of one when the split is none.
class SplitBar final : public QWidget
{
public:
    SplitBar(std::optional<double> fraction, QColor first, QColor second, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<double> m_fraction;
    QColor m_first;
    QColor m_second;
};

} // namespace NetworkPageViews
} // namespace QuorvelDarireri
