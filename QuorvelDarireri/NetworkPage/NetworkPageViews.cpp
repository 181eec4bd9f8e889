#include "QuorvelDarireri/NetworkPage/NetworkPageViews.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"
#include "QuorvelDarireri/DeviceStatus/DeviceCardMeters.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficText.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri::NetworkPageViews {

QLabel *text(const QString &text, double pixels, const QColor &color, bool medium, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(static_cast<int>(pixels));
    font.setWeight(medium ? QFont::Medium : QFont::Normal);
    label->setFont(font);
    setTextColor(label, color);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QWidget *seriesKey(const QString &name, const QColor &markColor, const QColor &nameColor, double side, double radius,
                   int spacing, double pixels, QWidget *parent)
{
    auto *key = new QWidget(parent);
    auto *row = new QHBoxLayout(key);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addWidget(new SeriesKeySquare(side, radius, markColor), 0, Qt::AlignVCenter);
    row->addWidget(text(name, pixels, nameColor), 0, Qt::AlignVCenter);
    key->setAccessibleName(name);
    return key;
}

SeriesKeySquare::SeriesKeySquare(double side, double radius, QColor color, QWidget *parent)
    : QWidget(parent), m_side(side), m_radius(radius), m_color(color)
{
    const int box = static_cast<int>(std::ceil(side));
    setFixedSize(box, box);
    // It only marks its word's colour; assistive technology meets the word.
    WorkbenchDecoration::hideFromAccessibility(this);
}

void SeriesKeySquare::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF square((width() - m_side) / 2, (height() - m_side) / 2, m_side, m_side);
    painter.fillPath(WorkbenchShapes::continuousRoundedRect(square, m_radius), m_color);
}

QWidget *separator(const QColor &color, bool vertical)
{
    auto *line = new QWidget;
    if (vertical)
        line->setFixedWidth(1);
    else
        line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette colors = line->palette();
    colors.setColor(QPalette::Window, color);
    line->setPalette(colors);
    // A rule between parts, as a divider is: nothing for assistive technology to meet.
    WorkbenchDecoration::hideFromAccessibility(line);
    return line;
}

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
}

QVBoxLayout *cardFrame(QWidget *card)
{
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);
    return layout;
}

QWidget *cardTitle(const QString &symbol, const QString &title, const ThemePalette &palette)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    auto *mark = new WBSymbolView(symbol, 16, [](const ThemePalette &colors) { return colors.accent(); });
    mark->setObjectName(QStringLiteral("symbol.") + symbol);
    layout->addWidget(mark, 0, Qt::AlignVCenter);
    layout->addWidget(text(title, 13, palette.ink(), true), 0, Qt::AlignVCenter);
    row->setFixedHeight(22);
    return row;
}

QWidget *symbolLabel(const QString &symbol, const QString &content, double pixels, const QColor &color, bool wraps)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The symbol stands as high as a line of the text beside it, level with its first line when it wraps.
    const int side = static_cast<int>(std::ceil(pixels + 1));
    auto *mark = new WBSymbolView(symbol, side, [color](const ThemePalette &) { return color; });
    mark->setObjectName(QStringLiteral("symbol.") + symbol);
    auto *label = text(content, pixels, color);
    label->setWordWrap(wraps);
    layout->addWidget(mark, 0, wraps ? Qt::AlignTop : Qt::AlignVCenter);
    layout->addWidget(label, wraps ? 1 : 0);
    if (!wraps)
        layout->addStretch(1);
    return row;
}

QLabel *addTrafficRow(QBoxLayout *column, const QString &name, const ThemePalette &palette)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The live card's lower rows lie over the darkest band of the artwork, which its glass lets through: the row
    // keeps one step above the secondary text so that it reads there in the pale looks too.
    layout->addWidget(text(name, 11, palette.text()));
    layout->addStretch(1);
    auto *value = text(QString(), 11, palette.ink());
    layout->addWidget(value);
    column->addWidget(row);
    return value;
}

void setTrafficText(QLabel *value, std::uint64_t bytes, bool recorded)
{
    value->setText(recorded ? NetworkTrafficText::bytes(bytes) : QStringLiteral("暂无记录"));
}

void recolour(QLabel *label, const QColor &color)
{
    if (label->palette().color(QPalette::WindowText) != color)
        setTextColor(label, color);
}

UsageBar::UsageBar(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(5);
    setAccessibleName(DeviceUsageBar::accessibleText(std::nullopt));
}

void UsageBar::setValue(std::optional<double> percent, const QColor &tone)
{
    if (percent == m_percent && tone == m_tone)
        return;
    m_percent = percent;
    m_tone = tone;
    setAccessibleName(DeviceUsageBar::accessibleText(percent));
    update();
}

void UsageBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    DeviceUsageBar::paint(painter, QRectF(rect()), m_percent, m_tone, WorkbenchEnvironment::paletteOf(this));
}

Dot::Dot(QWidget *parent) : QWidget(parent)
{
    setFixedSize(5, 5);
    // Its colour repeats what the state text beside it says.
    WorkbenchDecoration::hideFromAccessibility(this);
}

void Dot::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void Dot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(rect()));
}

CardSurface::CardSurface(QWidget *parent) : QWidget(parent) {}

void CardSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, 15)
        .paint(painter, QRectF(rect()), WorkbenchEnvironment::paletteOf(this));
}

SplitBar::SplitBar(std::optional<double> fraction, QColor first, QColor second, QWidget *parent)
    : QWidget(parent), m_fraction(fraction), m_first(std::move(first)), m_second(std::move(second))
{
    setFixedHeight(5);
}

void SplitBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    painter.setClipPath(capsule);
    if (!m_fraction) {
        painter.fillRect(bounds, m_second);
        return;
    }
    const double split = bounds.width() * std::clamp(*m_fraction, 0.0, 1.0);
    painter.fillRect(QRectF(0, 0, split, bounds.height()), m_first);
    painter.fillRect(QRectF(split, 0, bounds.width() - split, bounds.height()), m_second);
}

} // namespace QuorvelDarireri::NetworkPageViews
