/*
 * Draws the buttons of the Mini header and the weather line that can sit inside one of them. A
 * button paints its background, then a lone symbol or a row of symbol, accent text, accent symbol
 * and text; once it owns a weather line, that child widget paints the content instead. In both
 * classes idealWidth() adds up the same parts, fonts and gaps that paintEvent() steps through, so
 * a change to one must be made in the other, or labels get cut short or leave empty space.
 */
#include "QuorvelDarireri/Mini/WorkbenchMiniHeaderButton.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/DesignKit/WorkbenchToneText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace QuorvelDarireri {

namespace {

// Used for measuring as well as painting, so the reported width and the drawn positions move
// together.
constexpr double kWeatherSpacing = 5;
constexpr double kWeatherSymbolSide = 14;

QFont weatherFont()
{
    return WorkbenchFonts::pixelFont(12);
}

QFont temperatureFont()
{
    // The interface face draws its digits at one width already, so a changing temperature keeps its place.
    return weatherFont();
}

} // namespace

WorkbenchMiniWeatherLine::WorkbenchMiniWeatherLine(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mini-header-weather"));
    // The line covers nearly the whole button as its child; without this attribute it would take
    // the clicks and the hover meant for the button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // It draws the weather button's label, whose name says the same words: a screen reader reads the button once
    // and never stops on the line inside it.
    WorkbenchDecoration::hideFromAccessibility(this);
}

void WorkbenchMiniWeatherLine::setLine(const QString &city, const QString &symbol, const QString &temperature,
                                       const QString &condition, int detail)
{
    // Detail works by storing empty strings: measuring and painting both skip an empty part, so
    // neither needs to know the level. Level 0 keeps symbol and temperature, 1 adds the condition,
    // 2 also the city.
    m_city = detail >= 2 ? city : QString();
    m_symbol = symbol;
    m_temperature = temperature;
    m_condition = detail >= 1 ? condition : QString();
    // This only schedules a repaint. The widget does not resize itself, so a caller that needs the
    // new width asks idealWidth() afterwards.
    update();
}

double WorkbenchMiniWeatherLine::idealWidth() const
{
    const QFontMetricsF metrics(weatherFont());
    double width = 0;
    int parts = 0;
    const auto add = [&](double partWidth) {
        width += partWidth;
        ++parts;
    };
    if (!m_city.isEmpty())
        add(metrics.horizontalAdvance(m_city));
    if (!m_symbol.isEmpty())
        add(kWeatherSymbolSide);
    if (!m_temperature.isEmpty())
        add(QFontMetricsF(temperatureFont()).horizontalAdvance(m_temperature));
    if (!m_condition.isEmpty())
        add(metrics.horizontalAdvance(m_condition));
    // The gaps lie between parts, one fewer than the parts: widths 30, 14 and 20 give 64 + 2 × 5 =
    // 74. The max keeps an empty line at 0 instead of −5, and rounding up keeps a fraction of a
    // pixel from forcing an ellipsis.
    return std::ceil(width + kWeatherSpacing * std::max(0, parts - 1));
}

void WorkbenchMiniWeatherLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemePalette palette = Palette::current();
    const QColor accent = palette.miniColors(Palette::appearance()).accent;
    // As a QRectF, right() is the true edge, left plus width; QRect::right() would be one pixel
    // less and shorten the room for text.
    const QRectF area(rect());
    double x = area.left();
    // The condition is body text; the city and the temperature keep the panel's foreground ink.
    const auto text = [&](const QString &value, const QFont &font, const QColor &colour) {
        if (value.isEmpty())
            return;
        painter.setFont(font);
        painter.setPen(colour);
        const double width = QFontMetricsF(font).horizontalAdvance(value);
        // A part gets what is left of the line and ends in an ellipsis when it does not fit. The
        // max stops the width going negative once x has passed the edge.
        painter.drawText(QRectF(x, area.top(), std::max(0.0, area.right() - x), area.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(font).elidedText(value, Qt::ElideRight, std::max(0.0, area.right() - x)));
        // The pen moves by the full text width, even if the text was shortened, so the parts after
        // a shortened one find no room and cannot overlap it.
        x += width + kWeatherSpacing;
    };
    text(m_city, weatherFont(), palette.ink());
    if (!m_symbol.isEmpty()) {
        WorkbenchSymbol::paint(
            painter, QRectF(x, area.center().y() - kWeatherSymbolSide / 2, kWeatherSymbolSide, kWeatherSymbolSide),
            m_symbol, accent);
        x += kWeatherSymbolSide + kWeatherSpacing;
    }
    text(m_temperature, temperatureFont(), palette.ink());
    text(m_condition, weatherFont(), palette.text());
}

WorkbenchMiniHeaderButton::WorkbenchMiniHeaderButton(QWidget *parent) : ClickableButton(parent)
{
    // Focus comes by the Tab key only; a click does not take it from another widget.
    setFocusPolicy(Qt::TabFocus);
    // The keyboard ring follows the hover fill's corners.
    setProperty(WorkbenchFocusRing::radiusProperty, 6);
}

WorkbenchMiniHeaderButton *WorkbenchMiniHeaderButton::of(QAbstractButton *button)
{
    // The cast is unchecked: the button must really be a WorkbenchMiniHeaderButton, or using the
    // result is undefined behaviour. A null pointer stays null.
    return static_cast<WorkbenchMiniHeaderButton *>(button);
}

WorkbenchMiniWeatherLine *WorkbenchMiniHeaderButton::weatherLine()
{
    // The first call turns the button into a weather button for good: nothing here takes the line
    // away again, and from then on the button's own text and symbols are neither measured nor
    // drawn.
    if (m_weather == nullptr) {
        m_weather = new WorkbenchMiniWeatherLine(this);
        m_weather->setGeometry(rect().adjusted(1, 0, 0, 0));
        // Qt leaves a child hidden if it is added to a parent that is already visible, so it has
        // to be shown explicitly.
        m_weather->show();
    }
    return m_weather;
}

void WorkbenchMiniHeaderButton::resizeEvent(QResizeEvent *event)
{
    ClickableButton::resizeEvent(event);
    if (m_weather != nullptr)
        m_weather->setGeometry(rect().adjusted(1, 0, 0, 0));
}

double WorkbenchMiniHeaderButton::idealWidth() const
{
    // The extra 2 covers the line's inset of 1 on the left and leaves 1 spare.
    if (m_weather != nullptr)
        return m_weather->idealWidth() + 2;
    const QFontMetricsF metrics(WorkbenchFonts::pixelFont(fontSize));
    double width = metrics.horizontalAdvance(text());
    // 7 is the gap after the accent text. Below, 17 is the accent symbol's 14 plus a gap of 3, and
    // 15 the leading symbol's 12 plus 3; paintEvent() advances by these same amounts.
    if (!accentText.isEmpty())
        width += metrics.horizontalAdvance(accentText) + 7;
    if (!accentSymbol.isEmpty())
        width += 17;
    // A button with a symbol and no text has a fixed size, so the width is replaced, not added to:
    // 26, and 28 with the final 2.
    if (!symbol.isEmpty() && text().isEmpty())
        width = 26;
    else if (!symbol.isEmpty())
        width += 15;
    return std::ceil(width) + 2;
}

void WorkbenchMiniHeaderButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemePalette palette = Palette::current();
    const QColor accent = palette.miniColors(Palette::appearance()).accent;
    // Set before anything is drawn, so it fades the background and the label alike.
    if (!isEnabled())
        painter.setOpacity(0.4);
    QRectF area = QRectF(rect());
    // A round button has a permanent disc and shows no hover fill. The disc is drawn 1 inside the
    // edge so that its smoothed outline is not cut off.
    if (round) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.panelBackground());
        painter.drawEllipse(area.adjusted(1, 1, -1, -1));
    }
    if (underMouse() && !round) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.selectedFill());
        // The radius of 6 is also the one the constructor gives the keyboard ring; change both
        // together.
        painter.drawRoundedRect(area, 6, 6);
    }
    // The weather line draws itself over the hover fill.
    if (m_weather != nullptr)
        return;
    // A lone symbol is centred, 11 across in a round button and 13 otherwise: in a button 28 wide
    // the larger one starts at 14 − 6.5 = 7.5.
    if (!symbol.isEmpty() && text().isEmpty() && accentText.isEmpty()) {
        const double side = round ? 11 : 13;
        WorkbenchSymbol::paint(painter, QRectF(area.center().x() - side / 2, area.center().y() - side / 2, side, side),
                               symbol, palette.ink());
        return;
    }
    const QFont font = WorkbenchFonts::pixelFont(fontSize);
    painter.setFont(font);
    double x = area.left() + 1;
    if (!symbol.isEmpty()) {
        WorkbenchSymbol::paint(painter, QRectF(x, area.center().y() - 6, 12, 12), symbol, palette.ink());
        x += 15;
    }
    if (!accentText.isEmpty()) {
        // The clock is text on the tinted panel, where the accent alone falls under 4.5:1 in the peach look.
        painter.setPen(WorkbenchToneText::colour(accent, palette));
        const double width = QFontMetricsF(font).horizontalAdvance(accentText);
        // The rectangle is 1 wider than the measured text, yet x moves on by the bare width plus
        // the gap, in step with idealWidth().
        painter.drawText(QRectF(x, area.top(), width + 1, area.height()), Qt::AlignLeft | Qt::AlignVCenter, accentText);
        x += width + 7;
    }
    if (!accentSymbol.isEmpty()) {
        WorkbenchSymbol::paint(painter, QRectF(x, area.center().y() - 7, 14, 14), accentSymbol, accent);
        x += 17;
    }
    // Beside the clock the date and weekday are body text; a label of its own (the configuration toggle) keeps the
    // panel's foreground ink, as the symbols do.
    painter.setPen(accentText.isEmpty() ? palette.ink() : palette.text());
    // The main text comes last and takes whatever room is left, so in a narrow button it is the
    // part that gets the ellipsis.
    painter.drawText(QRectF(x, area.top(), area.right() - x, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(text(), Qt::ElideRight, area.right() - x));
}

} // namespace QuorvelDarireri
