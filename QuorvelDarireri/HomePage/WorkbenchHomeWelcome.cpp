#include "QuorvelDarireri/HomePage/WorkbenchHomeWelcome.h"

#include "QuorvelDarireri/DesignKit/MinuteTicker.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DesignKit/WorkbenchOutlinedText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/HomePage/HomeCalendarText.h"
#include "QuorvelDarireri/HomePage/HomeGreetingText.h"
#include "QuorvelDarireri/HomePage/HomePainting.h"
#include "QuorvelDarireri/HomePage/HomeTextButton.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeCardButtonStyle.h"
#include "QuorvelDarireri/HomePage/WorkbenchOverviewModel.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextGlance.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchWeatherSymbol.h"

#include "ZazovoruVoda/Calendar/DayKey.h"
#include "ZazovoruVoda/Context/WeatherFreshness.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {

QColor homeFaded(QColor colour, qreal alpha)
{
    colour.setAlphaF(colour.alphaF() * alpha);
    return colour;
}

// The weather label: its padding, the symbol of 16 and the 6 after it, and the spacing of its two-line form.
constexpr qreal kWeatherPaddingX = 3;
constexpr qreal kWeatherPaddingY = 7;
constexpr qreal kWeatherSymbolSpan = 16 + 6;
constexpr qreal kWeatherLineSpacing = 2;

} // namespace

WorkbenchHomeWelcome::WorkbenchHomeWelcome(WorkbenchOverviewModel &model, bool reduceMotion, QWidget *parent)
    : QWidget(parent), m_model(model), m_reduceMotion(reduceMotion)
{
    m_greeting = new HomeGreetingText(this);
    m_greeting->setObjectName(QStringLiteral("home-welcome"));
    m_greeting->setAccessibleName(QStringLiteral("欢迎你"));
    // The outlines are one text to assistive technology, read by its words.
    DarireriAccessibility::setRole(m_greeting, QAccessible::StaticText);

    m_dateTime = new HomeTextButton(
        [this](QPainter &painter, const QRectF &rect, const ThemePalette &, bool) {
            const ZazovoruVoda::Date now = m_model.now();
            const QColor colour = contentColour();
            HomePainting::text(painter, QRectF(rect.left(), rect.top(), rect.width(), 17), dateText(now), homeFont(12),
                               homeFaded(colour, 0.89), Qt::AlignCenter);
            QFont time = homeFont(46, QFont::Light);
            const QString clock = timeText(now);
            // Shrinks to 0.7 of its size before the text would be cut.
            const qreal natural = HomePainting::textWidth(clock, time);
            if (natural > rect.width())
                time.setPixelSize(qMax(1, qRound(46 * qMax(0.7, rect.width() / natural))));
            HomePainting::text(painter, QRectF(rect.left(), rect.top() + 24, rect.width(), 56), clock, time, colour,
                               Qt::AlignCenter);
        },
        false, this);
    m_dateTime->setObjectName(QStringLiteral("home-date-time"));
    m_dateTime->setProperty(WorkbenchFocusRing::onArtworkProperty, true);
    connect(m_dateTime, &QPushButton::clicked, this, [this] {
        if (m_model.context())
            m_model.context()->setShowClock(true);
    });

    m_weather = new HomeTextButton(
        [this](QPainter &painter, const QRectF &rect, const ThemePalette &, bool) {
            const QColor colour = homeFaded(contentColour(), 0.91);
            const QFont font = homeFont(11);
            // Inside the label's padding: 3 left and right, 7 above and below.
            const QRectF content =
                rect.adjusted(kWeatherPaddingX, kWeatherPaddingY, -kWeatherPaddingX, -kWeatherPaddingY);
            QString symbol = QStringLiteral("cloud.sun");
            if (m_model.context() && m_model.context()->glance().weather &&
                m_model.context()->glance().weather->snapshot) {
                const auto &snapshot = *m_model.context()->glance().weather->snapshot;
                symbol = QString::fromLatin1(weatherSymbolName(snapshot.weatherCode, snapshot.isDay).data());
            }
            const QStringList lines = weatherLines(m_model.now(), content.width());
            const qreal room = qMax<qreal>(0, content.width() - kWeatherSymbolSpan);
            qreal widest = 0;
            for (const QString &line : lines)
                widest = qMax(widest, qMin(room, HomePainting::textWidth(line, font)));
            const qreal left = content.center().x() - (widest + kWeatherSymbolSpan) / 2;
            HomePainting::symbol(painter, QRectF(left, content.center().y() - 8, 16, 16), symbol, colour);
            if (lines.size() == 1) {
                HomePainting::text(painter,
                                   QRectF(left + kWeatherSymbolSpan, content.top(), widest + 1, content.height()),
                                   lines.front(), font, colour);
                return;
            }
            // The two lines centred on each other, 2 apart.
            const qreal lineHeight = QFontMetricsF(font).height();
            qreal top = content.center().y() - (2 * lineHeight + kWeatherLineSpacing) / 2;
            for (const QString &line : lines) {
                HomePainting::text(painter, QRectF(left + kWeatherSymbolSpan, top, widest + 1, lineHeight), line, font,
                                   colour, Qt::AlignHCenter | Qt::AlignVCenter);
                top += lineHeight + kWeatherLineSpacing;
            }
        },
        false, this);
    // The weather line's faint shadow keeps it legible over the artwork: black at 0.18, 2 soft, 1 down.
    auto *shadow = new QGraphicsDropShadowEffect(m_weather);
    shadow->setColor(QColor(0, 0, 0, qRound(0.18 * 255)));
    shadow->setBlurRadius(2);
    shadow->setOffset(0, 1);
    m_weather->setGraphicsEffect(shadow);
    m_weather->setObjectName(QStringLiteral("home-weather"));
    m_weather->setProperty(WorkbenchFocusRing::onArtworkProperty, true);
    connect(m_weather, &QPushButton::clicked, this, [this] {
        if (m_model.context())
            m_model.context()->setShowWeather(true);
    });

    // What the column shows follows the minute (the clock, the date, the day's forecast) and the context, which
    // announces its own changes: it is read again when the minute turns, only while the page is shown.
    m_ticker = new MinuteTicker(
        this, [this] { return m_model.now().unixSeconds(); },
        [this] {
            if (std::floor(m_model.now().unixSeconds() / 60) != m_shownMinute)
                tick();
        });
    connect(&model, &WorkbenchOverviewModel::contextChanged, this, &WorkbenchHomeWelcome::tick);
    tick();
}

bool WorkbenchHomeWelcome::usesInk(ZazovoruVoda::DarireriAppearance appearance)
{
    return WorkbenchFluidAssets::paleBehindChrome(appearance);
}

QColor WorkbenchHomeWelcome::contentColour() const
{
    const WorkbenchEnvironmentValues values = WorkbenchEnvironment::of(this);
    return usesInk(values.appearance) ? values.palette().ink() : QColor(Qt::white);
}

QString WorkbenchHomeWelcome::dateText(ZazovoruVoda::Date at) const
{
    return homeDateText(at, QStringLiteral("M月d日 EEE"), m_model.displayCalendar());
}

QString WorkbenchHomeWelcome::timeText(ZazovoruVoda::Date at) const
{
    if (m_model.context())
        return QString::fromStdString(m_model.context()->glance().clockText(at, false));
    return homeDateText(at, QStringLiteral("HH:mm"), m_model.displayCalendar());
}

QString WorkbenchHomeWelcome::weatherText(ZazovoruVoda::Date at) const
{
    WorkbenchContextGlanceSource *context = m_model.context();
    if (context == nullptr)
        return QStringLiteral("设置天气与当地时间");
    const auto &presentation = context->glance().weather;
    if (!presentation || !presentation->snapshot)
        return QString::fromStdString(context->glance().weatherSummary);
    const auto &snapshot = *presentation->snapshot;
    QStringList parts{weatherPlace(), weatherCondition()};
    if (snapshot.dailyForecast) {
        const std::string today = ZazovoruVoda::dayKey(at, m_model.displayCalendar()).value_or(std::string());
        for (const auto &day : *snapshot.dailyForecast) {
            if (day.dayKey != today)
                continue;
            if (day.lowCelsius && day.highCelsius)
                parts << QString::fromStdString(context->glance().temperatureText(day.lowCelsius) + " / " +
                                                context->glance().temperatureText(day.highCelsius));
            break;
        }
    }
    if (presentation->freshness == ZazovoruVoda::WeatherFreshness::stale)
        parts << QStringLiteral("上次天气");
    return parts.join(QStringLiteral("  "));
}

QString WorkbenchHomeWelcome::weatherPlace() const
{
    WorkbenchContextGlanceSource *context = m_model.context();
    const auto &snapshot = *context->glance().weather->snapshot;
    const std::string city =
        context->glance().settings.city ? context->glance().settings.city->name : snapshot.city.name;
    return QString::fromStdString(city + " · " + context->glance().temperatureText(snapshot.temperatureCelsius));
}

QString WorkbenchHomeWelcome::weatherCondition() const
{
    const auto &snapshot = *m_model.context()->glance().weather->snapshot;
    return QString::fromUtf8(snapshot.conditionText().data(), qsizetype(snapshot.conditionText().size()));
}

QStringList WorkbenchHomeWelcome::weatherLines(ZazovoruVoda::Date at, qreal width) const
{
    const QString line = weatherText(at);
    WorkbenchContextGlanceSource *context = m_model.context();
    const bool reading = context && context->glance().weather && context->glance().weather->snapshot;
    // The one line when it fits beside the symbol; a reading that does not fit keeps its place and temperature on
    // the first line and its condition, with the stale mark, on the second, leaving the day's range out.
    if (!reading || HomePainting::textWidth(line, homeFont(11)) + kWeatherSymbolSpan <= width)
        return {line};
    QString second = weatherCondition();
    if (context->glance().weather->freshness == ZazovoruVoda::WeatherFreshness::stale)
        second += QStringLiteral(" · 上次天气");
    return {weatherPlace(), second};
}

QStringList WorkbenchHomeWelcome::shownWeatherLines() const
{
    return weatherLines(m_model.now(), m_weather->width() - 2 * kWeatherPaddingX);
}

int WorkbenchHomeWelcome::weatherHeight() const
{
    // The label's content, padded 7 above and below: the symbol's 16 beside one line, or the two lines.
    const qreal lineHeight = QFontMetricsF(homeFont(11)).height();
    const qreal content =
        shownWeatherLines().size() == 1 ? qMax<qreal>(16, lineHeight) : 2 * lineHeight + kWeatherLineSpacing;
    return int(std::ceil(content + 2 * kWeatherPaddingY));
}

void WorkbenchHomeWelcome::setReduceMotion(bool reduceMotion)
{
    m_reduceMotion = reduceMotion;
    tick();
}

void WorkbenchHomeWelcome::tick()
{
    const QColor content = contentColour();
    m_greeting->configure(QStringLiteral("欢迎你"), 56, 7, 0.8, true, m_reduceMotion, false, content);
    // The texts below read the same for most of the seconds: a tooltip set again sends its change through the
    // widget each time, so each is set only when it reads differently.
    if (m_model.context()) {
        const std::string header = m_model.context()->glance().headerText(m_model.context()->now());
        const QString hint = QString::fromStdString(header) + QStringLiteral("，点击设置日期与城市");
        if (m_dateTime->accessibleDescription() != hint)
            m_dateTime->setAccessibleDescription(hint);
        const auto &presentation = m_model.context()->glance().weather;
        const QString tip = presentation && presentation->issue
                                ? QString::fromStdString(*presentation->issue)
                                : QStringLiteral("查看天气与设置城市；") + QString::fromStdString(header);
        if (m_weather->toolTip() != tip)
            m_weather->setToolTip(tip);
    }
    // The whole reading, whichever form the label takes.
    const ZazovoruVoda::Date now = m_model.now();
    // The button's label is what it draws: the date and the time a screen reader reads out, not a name for them.
    const QString spokenDateTime = dateText(now) + QStringLiteral("，") + timeText(now);
    if (m_dateTime->accessibleName() != spokenDateTime)
        m_dateTime->setAccessibleName(spokenDateTime);
    m_shownMinute = std::floor(now.unixSeconds() / 60);
    const QString reading = weatherText(now);
    if (m_weather->accessibleName() != reading)
        m_weather->setAccessibleName(reading);
    // A reading that changes between the one-line and the two-line form changes the label's height.
    if (m_weather->height() != weatherHeight())
        layoutParts();
    // The view renders afresh every second, but draws again only what now reads differently: the clock once a
    // minute, the weather when it changes. Its shadowed weather line costs a blur of its own at each paint.
    const QString colour = content.name(QColor::HexArgb);
    const QString dateTime = dateText(now) + QLatin1Char('\n') + timeText(now) + QLatin1Char('\n') + colour;
    if (dateTime != m_shownDateTime) {
        m_shownDateTime = dateTime;
        m_dateTime->update();
    }
    QString symbol;
    if (m_model.context() && m_model.context()->glance().weather && m_model.context()->glance().weather->snapshot) {
        const auto &snapshot = *m_model.context()->glance().weather->snapshot;
        symbol = QString::fromLatin1(weatherSymbolName(snapshot.weatherCode, snapshot.isDay).data());
    }
    const QString weather = reading + QLatin1Char('\n') + symbol + QLatin1Char('\n') + colour;
    if (weather != m_shownWeather) {
        m_shownWeather = weather;
        m_weather->update();
    }
}

void WorkbenchHomeWelcome::resizeEvent(QResizeEvent *)
{
    layoutParts();
}

void WorkbenchHomeWelcome::layoutParts()
{
    // Greeting 63, the date block 80, the weather label 30 (46 in its two-line form), with 28 and 19 between them;
    // in the 210-high narrow form the two gaps give way first so that nothing is cut.
    constexpr int greetingHeight = 63;
    constexpr int dateHeight = 80;
    // The weather label spans the column; its form follows the width it is given.
    m_weather->resize(width(), m_weather->height());
    const int weather = weatherHeight();
    const int room = height() - 10 - greetingHeight - dateHeight - weather;
    const double squeeze = std::clamp(room / 47.0, 0.0, 1.0);
    const int firstGap = int(28 * squeeze);
    const int secondGap = int(19 * squeeze);
    const int block = greetingHeight + firstGap + dateHeight + secondGap + weather;
    const int top = qMax(5, (height() - block) / 2);
    const int greetingWidth = qMin(230, width());
    m_greeting->setGeometry((width() - greetingWidth) / 2, top, greetingWidth, greetingHeight);
    m_dateTime->setGeometry(0, top + greetingHeight + firstGap, width(), dateHeight);
    m_weather->setGeometry(0, top + greetingHeight + firstGap + dateHeight + secondGap, width(), weather);
}

void WorkbenchHomeWelcome::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
}

bool WorkbenchHomeWelcome::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType())
        tick();
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
