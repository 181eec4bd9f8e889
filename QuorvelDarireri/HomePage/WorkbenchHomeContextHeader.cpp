/*
 * Shows the weather and the local clock as two buttons, each of which asks the shared context to
 * open its settings. All texts are read from the context's current glance when needed, so nothing
 * shown is stored here. A change of the context or of the widget's size measures both halves, sets
 * them side by side or stacked, and then moves the accessible weather elements to where the button
 * draws them. A timer repaints the clock each second. The measuring methods repeat the gaps and
 * font sizes of the painting code, so the two have to be changed together.
 */
#include "QuorvelDarireri/HomePage/WorkbenchHomeContextHeader.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/HomePage/HomeAccessibleRegion.h"
#include "QuorvelDarireri/HomePage/HomeCalendarText.h"
#include "QuorvelDarireri/HomePage/HomePainting.h"
#include "QuorvelDarireri/HomePage/HomeTextButton.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeCardButtonStyle.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextGlance.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchWeatherSymbol.h"

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Context/WeatherFreshness.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace QuorvelDarireri {

namespace {

/// A place line and, 4 points after it, the 9-point "chevron.down" that says the line opens its settings; the
/// text gives way to the symbol when the line is long.
void placeLineWithChevron(QPainter &painter, const QRectF &rect, const QString &text, const QColor &colour)
{
    constexpr qreal kChevron = 9;
    constexpr qreal kSpacing = 4;
    // The symbol's 9 points and the gap of 4 are kept free before the text is drawn. The call
    // returns the width the text took, so the chevron follows a short text directly and sits at
    // the right edge after a long one.
    const qreal shown = HomePainting::text(
        painter, QRectF(rect.left(), rect.top(), std::max<qreal>(0, rect.width() - kSpacing - kChevron), rect.height()),
        text, homeFont(11), colour);
    HomePainting::symbol(painter,
                         QRectF(rect.left() + shown + kSpacing, rect.center().y() - kChevron / 2, kChevron, kChevron),
                         QStringLiteral("chevron.down"), colour);
}

} // namespace

WorkbenchHomeContextHeader::WorkbenchHomeContextHeader(WorkbenchContextGlanceSource &context, bool compact,
                                                       QWidget *parent)
    : QWidget(parent), m_context(context), m_compact(compact)
{
    m_weather = new HomeTextButton(
        [this](QPainter &painter, const QRectF &rect, const ThemePalette &palette, bool) {
            // The same places position the accessible elements, which keeps them over the drawn
            // text.
            const WeatherPlaces places = weatherPlaces(rect);
            HomePainting::symbol(painter, places.symbol, weatherSymbol(), palette.text());
            if (const auto temperature = temperatureText())
                HomePainting::text(painter, places.temperature, *temperature, temperatureFont(), palette.ink());
            HomePainting::text(painter, places.condition, conditionText(), homeFont(12, QFont::Medium), palette.text());
            placeLineWithChevron(painter, places.place, placeText(), palette.secondaryText());
        },
        false, this);
    m_weather->setObjectName(QStringLiteral("home-weather-settings"));
    // The temperature and the condition are elements of their own inside the weather button, over where it draws
    // them, so that assistive technology can read either without the whole label.
    m_temperature = new HomeAccessibleRegion(QStringLiteral("home-weather-temperature"), m_weather);
    m_condition = new HomeAccessibleRegion(QStringLiteral("home-weather-condition"), m_weather);
    connect(m_weather, &QPushButton::clicked, this, [this] { m_context.setShowWeather(true); });

    m_clock = new HomeTextButton(
        [this](QPainter &painter, const QRectF &rect, const ThemePalette &palette, bool) {
            // The time is read while painting, so a repaint is enough to move the clock on.
            const ZazovoruVoda::Date now = m_context.now();
            const QFont timeFont = homeFont(m_compact ? 24 : 28);
            const QString time = timeText(now);
            const qreal left = rect.left() + 10;
            const qreal width = HomePainting::text(painter, QRectF(left, rect.top(), rect.width(), rect.height()), time,
                                                   timeFont, palette.ink());
            // The two lines start after the time's drawn width, so they shift with it. They lie on
            // either side of the middle: with the centre at 26, the date takes 9 to 25 and the
            // place 28 to 44.
            const qreal x = left + width + (m_compact ? 8 : 14);
            HomePainting::text(painter, QRectF(x, rect.center().y() - 17, rect.right() - x, 16), dateLine(now),
                               homeFont(m_compact ? 11 : 12), palette.text());
            placeLineWithChevron(painter, QRectF(x, rect.center().y() + 2, rect.right() - x, 16), placeLine(now),
                                 palette.secondaryText());
        },
        false, this);
    m_clock->setAccessibleName(QStringLiteral("城市、天气与时间"));
    connect(m_clock, &QPushButton::clicked, this, [this] { m_context.setShowClock(true); });

    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    // A tick repaints the clock button alone; sizes are measured again when the context changes or
    // the header is resized.
    connect(m_timer, &QTimer::timeout, m_clock, qOverload<>(&QWidget::update));
    m_timer->start();
    // New texts can change both widths, and with them whether the halves fit side by side, so the
    // layout runs again before the repaint.
    connect(&m_context, &WorkbenchContextGlanceSource::changed, this, [this] {
        m_weather->setAccessibleName(weatherAccessibilityLabel());
        layoutHalves();
        update();
        m_weather->update();
    });
    // The first texts are set here, as the handler above runs only on a later change.
    m_weather->setAccessibleName(weatherAccessibilityLabel());
    placeWeatherElements();
}

QFont WorkbenchHomeContextHeader::temperatureFont() const
{
    return homeFont(m_compact ? 24 : 27, QFont::Medium);
}

WorkbenchHomeContextHeader::WeatherPlaces WorkbenchHomeContextHeader::weatherPlaces(const QRectF &rect) const
{
    const bool city = m_context.glance().settings.city.has_value();
    // Without a city the symbol is smaller, and the text beside it moves left with it.
    const qreal symbolSize = city ? (m_compact ? 28 : 30) : 23;
    WeatherPlaces places;
    places.symbol = QRectF(rect.left(), rect.center().y() - symbolSize / 2, symbolSize, symbolSize);
    const qreal left = rect.left() + symbolSize + 10;
    const qreal top = rect.center().y() - 22;
    qreal x = left;
    if (const auto temperature = temperatureText()) {
        // The temperature takes at most 90. When there is none, its place stays empty and the
        // condition starts right after the symbol.
        const qreal width = std::min<qreal>(90, HomePainting::textWidth(*temperature, temperatureFont()));
        places.temperature = QRectF(x, top, width, 30);
        x += width + 8;
    }
    // The condition gets what is left of the line, down to nothing in a very narrow button.
    const qreal room = std::max<qreal>(0, rect.right() - x);
    places.condition =
        QRectF(x, top + 8, std::min(room, HomePainting::textWidth(conditionText(), homeFont(12, QFont::Medium))), 18);
    places.place = QRectF(left, top + 30, rect.width(), 16);
    return places;
}

void WorkbenchHomeContextHeader::placeWeatherElements()
{
    // Reads the weather button's present size, so it has to run after the button's geometry is
    // set. The elements are children of that button, and its own coordinates fit them as they are.
    const WeatherPlaces places = weatherPlaces(QRectF(m_weather->rect()));
    const auto temperature = temperatureText();
    // Without a reading the element is hidden and its text emptied, so no old temperature stays
    // behind to be read out.
    m_temperature->setVisible(temperature.has_value());
    m_temperature->setSpokenText(temperature.value_or(QString()));
    m_temperature->setGeometry(places.temperature.toAlignedRect());
    m_condition->setSpokenText(conditionText());
    m_condition->setGeometry(places.condition.toAlignedRect());
}

QString WorkbenchHomeContextHeader::weatherSymbol() const
{
    // Tells three cases apart: no city chosen, a city without a weather code yet, and a code,
    // whose symbol also depends on whether it is day.
    if (!m_context.glance().settings.city)
        return QStringLiteral("cloud.sun");
    const auto &presentation = m_context.glance().weather;
    if (!presentation || !presentation->snapshot || !presentation->snapshot->weatherCode)
        return QStringLiteral("cloud");
    const auto name = weatherSymbolName(presentation->snapshot->weatherCode, presentation->snapshot->isDay);
    // The length is passed along because the name is not assumed to end in a null character.
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// None as long as a snapshot or its temperature is missing, which makes the layout close the gap
// instead of showing a placeholder.
std::optional<QString> WorkbenchHomeContextHeader::temperatureText() const
{
    const auto &presentation = m_context.glance().weather;
    if (!presentation || !presentation->snapshot || !presentation->snapshot->temperatureCelsius)
        return std::nullopt;
    return QString::fromStdString(m_context.glance().temperatureText(presentation->snapshot->temperatureCelsius));
}

QString WorkbenchHomeContextHeader::conditionText() const
{
    return m_context.glance().settings.city ? QString::fromStdString(m_context.glance().weatherSummary)
                                            : QStringLiteral("添加城市");
}

QString WorkbenchHomeContextHeader::placeText() const
{
    const auto &city = m_context.glance().settings.city;
    if (!city)
        return QStringLiteral("设置天气与当地时间");
    QString text = QString::fromStdString(city->name);
    // Weather past its time is still shown, and the place line says that it is out of date.
    const auto &presentation = m_context.glance().weather;
    if (presentation && presentation->freshness == ZazovoruVoda::WeatherFreshness::stale)
        text += QStringLiteral(" · 天气已过期");
    return text;
}

QString WorkbenchHomeContextHeader::weatherAccessibilityLabel() const
{
    if (!m_context.glance().settings.city)
        return QStringLiteral("添加城市，设置天气与当地时间");
    const auto &presentation = m_context.glance().weather;
    // Here a missing temperature is handed on as an empty value, so the glance chooses the words
    // for it and the label keeps its three parts.
    const std::optional<double> celsius =
        presentation && presentation->snapshot ? presentation->snapshot->temperatureCelsius : std::nullopt;
    return QStringLiteral("城市、天气与时间，") + QString::fromStdString(m_context.glance().weatherSummary) +
           QStringLiteral("，") + QString::fromStdString(m_context.glance().temperatureText(celsius));
}

QString WorkbenchHomeContextHeader::timeText(ZazovoruVoda::Date at) const
{
    return QString::fromStdString(m_context.glance().clockText(at, true));
}

QString WorkbenchHomeContextHeader::dateLine(ZazovoruVoda::Date at) const
{
    const ZazovoruVoda::WorkbenchDateContext zone = m_context.glance().timeZone;
    // The date follows the zone of the glance, not that of the computer: near midnight the two can
    // be on different days. The weekday below comes from the same zone and so agrees with it.
    const ZazovoruVoda::Calendar calendar = homeDisplayCalendar(zone.timeZoneIdentifier());
    const auto parts = calendar.components(at);
    if (!parts || !parts->month || !parts->day)
        return {};
    const ZazovoruVoda::WorkbenchDisplayDate display = zone.display(at);
    return QStringLiteral("%1月%2日 ").arg(*parts->month).arg(*parts->day) +
           QString::fromStdString(display.weekdayText);
}

QString WorkbenchHomeContextHeader::placeLine(ZazovoruVoda::Date at) const
{
    const std::string identifier = m_context.glance().timeZoneIdentifier;
    // The zone is checked before its offset is asked for, and an unknown one is named as
    // unavailable. The offset is that of the moment `at`, so it changes with daylight saving time.
    const std::string offset = ZazovoruVoda::Calendar::isKnownTimeZone(identifier)
                                   ? WorkbenchContextGlance::utcOffsetText(identifier, at)
                                   : std::string("时区不可用");
    return QString::fromStdString(m_context.glance().locationTitle + " · " + offset);
}

int WorkbenchHomeContextHeader::weatherWidth() const
{
    // The condition is measured at the temperature's size although it is drawn at 12, which makes
    // the estimate generous.
    const QString first = temperatureText().value_or(QString()) + QStringLiteral("  ") + conditionText();
    return 46 + int(std::max(HomePainting::textWidth(first, homeFont(m_compact ? 24 : 27)),
                             HomePainting::textWidth(placeText(), homeFont(11)) + 13));
}

int WorkbenchHomeContextHeader::clockWidth() const
{
    const ZazovoruVoda::Date now = m_context.now();
    // The gap of 8 or 14 matches the one the clock is painted with. The wider of the two lines
    // decides the rest, and the date is measured at 12 in the compact form too.
    return 16 + int(HomePainting::textWidth(timeText(now), homeFont(m_compact ? 24 : 28))) + (m_compact ? 8 : 14) +
           int(std::max(HomePainting::textWidth(dateLine(now), homeFont(12)),
                        HomePainting::textWidth(placeLine(now), homeFont(11)) + 13));
}

QSize WorkbenchHomeContextHeader::sizeHint() const
{
    // The size for both halves side by side, with 14 between them.
    return {weatherWidth() + 14 + clockWidth(), 52};
}

int WorkbenchHomeContextHeader::heightForWidth(int width) const
{
    // The stacked clock starts 60 below the top and is 46 high; side by side, the row is the weather's 52.
    return weatherWidth() + 14 + clockWidth() > width ? 106 : 52;
}

void WorkbenchHomeContextHeader::layoutHalves()
{
    const int weather = weatherWidth();
    const int clock = clockWidth();
    m_stacked = weather + 14 + clock > width();
    if (!m_stacked) {
        m_weather->setGeometry(0, 0, weather, qMax(52, height()));
        m_clock->setGeometry(weather + 14, 0, clock, qMax(46, height()));
    } else {
        // Stacked halves are set against the right edge: in a width of 300, a weather half of 150
        // starts at 150. One wider than the header starts at 0 and is cut to the header's width.
        m_weather->setGeometry(qMax(0, width() - weather), 0, qMin(weather, width()), 52);
        m_clock->setGeometry(qMax(0, width() - clock), 60, qMin(clock, width()), 46);
    }
    // Comes last, since the places depend on the size the weather button has just been given.
    placeWeatherElements();
}

void WorkbenchHomeContextHeader::resizeEvent(QResizeEvent *)
{
    layoutHalves();
}

} // namespace QuorvelDarireri
