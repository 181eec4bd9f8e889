#pragma once

#include <QColor>
#include <QLabel>
#include <QWidget>
#include <cstdint>
#include <optional>

class QBoxLayout;
class QVBoxLayout;

namespace QuorvelDarireri {

class ThemePalette;

/// Small views the network pages share: a text in a given size and colour, and the card surface of the device
/// cards painted behind a plain container.
namespace NetworkPageViews {

QLabel *text(const QString &text, double pixels, const QColor &color, bool medium = false, QWidget *parent = nullptr);
/// A series' key: a rounded square `side` points wide (continuous corners of `radius`) in the series colour, which
/// need not read as text, and `spacing` after it the name in a text colour that does.
QWidget *seriesKey(const QString &name, const QColor &markColor, const QColor &nameColor, double side, double radius,
                   int spacing, double pixels = 11, QWidget *parent = nullptr);
void setTextColor(QLabel *label, const QColor &color);
/// A 1-point line in `color` (the palette's separator): across a column, or down a row when `vertical`.
QWidget *separator(const QColor &color, bool vertical = false);

/// A card's column: 14 points inside its edges, its rows 10 apart.
QVBoxLayout *cardFrame(QWidget *card);
/// A card's title row, 22 points high: the symbol at 16 in the accent colour, 7 apart from the title at 13, medium.
QWidget *cardTitle(const QString &symbol, const QString &title, const ThemePalette &palette);
/// A symbol in `color` before a text, 4 apart, both at `pixels`; the text wraps when `wraps`. Returns the row; the
/// text is its `QLabel`.
QWidget *symbolLabel(const QString &symbol, const QString &text, double pixels, const QColor &color,
                     bool wraps = false);
/// A traffic row ("下载", "上传") added to `column`: its name at the leading edge and its bytes at the trailing one.
/// Returns the bytes' label, for `setTrafficText`.
QLabel *addTrafficRow(QBoxLayout *column, const QString &name, const ThemePalette &palette);
/// The bytes of a traffic row, or "暂无记录" while nothing is recorded.
void setTrafficText(QLabel *value, std::uint64_t bytes, bool recorded);
/// Sets a label's text colour unless it shows that colour already: a new palette redraws the label.
void recolour(QLabel *label, const QColor &color);

/// The thin usage bar of the device views (`DeviceUsageBar`), given a used percentage (nominally 0 to 100), 5 high
/// across the width it is given; its accessible name says the share ("已用 45%").
class UsageBar final : public QWidget
{
public:
    explicit UsageBar(QWidget *parent = nullptr);

    std::optional<double> percent() const { return m_percent; }
    const QColor &tone() const { return m_tone; }
    void setValue(std::optional<double> percent, const QColor &tone);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<double> m_percent;
    QColor m_tone;
};

/// A filled circle 5 points across in a colour: the reading state's dot.
class Dot final : public QWidget
{
public:
    explicit Dot(QWidget *parent = nullptr);

    const QColor &color() const { return m_color; }
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};

/// A container that paints the device card surface (radius 15) behind its children.
class CardSurface : public QWidget
{
public:
    explicit CardSurface(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

/// The square of a series' key, centred in its own box.
class SeriesKeySquare final : public QWidget
{
public:
    SeriesKeySquare(double side, double radius, QColor color, QWidget *parent = nullptr);

    double side() const { return m_side; }
    double radius() const { return m_radius; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_side;
    double m_radius;
    QColor m_color;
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
