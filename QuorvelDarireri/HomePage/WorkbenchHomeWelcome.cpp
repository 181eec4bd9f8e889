#include "QuorvelDarireri/HomePage/WorkbenchHomeWelcome.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchOutlinedText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/HomePage/HomeCalendarText.h"
#include "QuorvelDarireri/HomePage/HomePainting.h"
#include "QuorvelDarireri/HomePage/HomeTextButton.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeCardButtonStyle.h"
#include "QuorvelDarireri/HomePage/WorkbenchOverviewModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchWeatherSymbol.h"

#include "ZazovoruVoda/Calendar/DayKey.h"
#include "ZazovoruVoda/Context/WeatherFreshness.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace QuorvelDarireri {

namespace {

QColor homeFaded(QColor colour, qreal alpha)
{
    colour.setAlphaF(colour.alphaF() * alpha);
    return colour;
}

} // namespace

WorkbenchHomeWelcome::WorkbenchHomeWelcome(WorkbenchOverviewModel &model, bool reduceMotion, QWidget *parent)
    : QWidget(parent), m_model(model), m_reduceMotion(reduceMotion)
{
    m_greeting = new WorkbenchOutlinedText(this);
    m_greeting->setObjectName(QStringLiteral("home-welcome"));
    m_greeting->setAccessibleName(QStringLiteral("欢迎你"));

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
    m_dateTime->setAccessibleName(QStringLiteral("日期与时间"));
    connect(m_dateTime, &QPushButton::clicked, this, [this] {
        if (m_model.context())
            m_model.context()->setShowClock(true);
    });

    m_weather = new HomeTextButton(
        [this](QPainter &painter, const QRectF &rect, const ThemePalette &, bool) {
            const QColor colour = homeFaded(contentColour(), 0.91);
            const QString line = weatherText(m_model.now());
            const QFont font = homeFont(11);
            const qreal width = qMin(rect.width() - 22, HomePainting::textWidth(line, font));
            const qreal left = rect.center().x() - (width + 22) / 2;
            QString symbol = QStringLiteral("cloud.sun");
            if (m_model.context() && m_model.context()->weather() && m_model.context()->weather()->snapshot) {
                const auto &snapshot = *m_model.context()->weather()->snapshot;
                symbol = QString::fromLatin1(weatherSymbolName(snapshot.weatherCode, snapshot.isDay).data());
            }
            HomePainting::symbol(painter, QRectF(left, rect.center().y() - 8, 16, 16), symbol, colour);
            HomePainting::text(painter, QRectF(left + 22, rect.top(), width + 1, rect.height()), line, font, colour);
        },
        false, this);
    m_weather->setObjectName(QStringLiteral("home-weather"));
    connect(m_weather, &QPushButton::clicked, this, [this] {
        if (m_model.context())
            m_model.context()->setShowWeather(true);
    });

    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &WorkbenchHomeWelcome::tick);
    m_timer->start();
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
        return QString::fromStdString(m_model.context()->clockText(at, false));
    return homeDateText(at, QStringLiteral("HH:mm"), m_model.displayCalendar());
}

QString WorkbenchHomeWelcome::weatherText(ZazovoruVoda::Date at) const
{
    WorkbenchContextModel *context = m_model.context();
    if (context == nullptr)
        return QStringLiteral("设置天气与当地时间");
    const auto &presentation = context->weather();
    if (!presentation || !presentation->snapshot)
        return QString::fromStdString(context->weatherSummary());
    const auto &snapshot = *presentation->snapshot;
    const std::string city = context->settings().city ? context->settings().city->name : snapshot.city.name;
    QStringList parts{QString::fromStdString(city + " · " + context->temperatureText(snapshot.temperatureCelsius)),
                      QString::fromUtf8(snapshot.conditionText().data(), qsizetype(snapshot.conditionText().size()))};
    if (snapshot.dailyForecast) {
        const std::string today = ZazovoruVoda::dayKey(at, m_model.displayCalendar()).value_or(std::string());
        for (const auto &day : *snapshot.dailyForecast) {
            if (day.dayKey != today)
                continue;
            if (day.lowCelsius && day.highCelsius)
                parts << QString::fromStdString(context->temperatureText(day.lowCelsius) + " / " +
                                                context->temperatureText(day.highCelsius));
            break;
        }
    }
    if (presentation->freshness == ZazovoruVoda::WeatherFreshness::stale)
        parts << QStringLiteral("上次天气");
    return parts.join(QStringLiteral("  "));
}

void WorkbenchHomeWelcome::setReduceMotion(bool reduceMotion)
{
    m_reduceMotion = reduceMotion;
    tick();
}

void WorkbenchHomeWelcome::tick()
{
    m_greeting->configure(QStringLiteral("欢迎你"), 56, 7, 0.8, true, m_reduceMotion, false, contentColour());
    if (m_model.context()) {
        const std::string header = m_model.context()->headerText();
        m_dateTime->setAccessibleDescription(QString::fromStdString(header) + QStringLiteral("，点击设置日期与城市"));
        const auto &presentation = m_model.context()->weather();
        m_weather->setToolTip(presentation && presentation->issue
                                  ? QString::fromStdString(*presentation->issue)
                                  : QStringLiteral("查看天气与设置城市；") + QString::fromStdString(header));
    }
    m_weather->setAccessibleName(weatherText(m_model.now()));
    m_dateTime->update();
    m_weather->update();
}

void WorkbenchHomeWelcome::resizeEvent(QResizeEvent *)
{
    // Greeting 63, the date block 80, the weather line 30, with 28 and 19 between them; in the 210-high narrow
    // form the two gaps give way first so that nothing is cut.
    constexpr int greetingHeight = 63;
    constexpr int dateHeight = 80;
    constexpr int weatherHeight = 30;
    const int room = height() - 10 - greetingHeight - dateHeight - weatherHeight;
    const double squeeze = std::clamp(room / 47.0, 0.0, 1.0);
    const int firstGap = int(28 * squeeze);
    const int secondGap = int(19 * squeeze);
    const int block = greetingHeight + firstGap + dateHeight + secondGap + weatherHeight;
    const int top = qMax(5, (height() - block) / 2);
    const int greetingWidth = qMin(230, width());
    m_greeting->setGeometry((width() - greetingWidth) / 2, top, greetingWidth, greetingHeight);
    m_dateTime->setGeometry(0, top + greetingHeight + firstGap, width(), dateHeight);
    m_weather->setGeometry(0, top + greetingHeight + firstGap + dateHeight + secondGap, width(), weatherHeight);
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
