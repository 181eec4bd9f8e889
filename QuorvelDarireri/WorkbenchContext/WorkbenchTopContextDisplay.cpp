#include "QuorvelDarireri/WorkbenchContext/WorkbenchTopContextDisplay.h"

#include "QuorvelDarireri/DesignKit/ClickableCursorView.h"
#include "QuorvelDarireri/DesignKit/MinuteTicker.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchCalendarDateText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"

#include "ZazovoruVoda/Calendar/Calendar.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>

namespace QuorvelDarireri {

namespace {

constexpr int kColumnSpacing = 8;
constexpr int kLineSpacing = 1;

QLabel *makeLabel(int pixelSize, QFont::Weight weight, QWidget *parent)
{
    auto *label = new QLabel(parent);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The label draws in the colour set below whatever role its parents' background would give it.
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

int textWidth(const QLabel *label)
{
    return QFontMetrics(label->font()).horizontalAdvance(label->text());
}

} // namespace

WorkbenchTopContextDisplay::WorkbenchTopContextDisplay(WorkbenchContextModel &context, QWidget *parent)
    : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("top-context-display"));
    m_time = makeLabel(17, QFont::Normal, this);
    m_time->setObjectName(QStringLiteral("top-context-time"));
    m_date = makeLabel(11, QFont::Medium, this);
    m_date->setObjectName(QStringLiteral("top-context-date"));
    m_weather = makeLabel(11, QFont::Normal, this);
    m_weather->setObjectName(QStringLiteral("top-context-weather"));
    // The weather line opens 城市、天气与时间, as the same line on home does; only its words take the click, and
    // every other press on the display (the time, the date, the gaps) goes on to the bar, which drags the window.
    m_weather->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_weather->installEventFilter(this);
    new ClickableCursorView(m_weather);

    // The time shows minutes: it is read again when the minute turns, only while the bar is shown, and a reading
    // redraws only when a shown text changed.
    m_ticker = new MinuteTicker(
        this, [this] { return m_context.now().unixSeconds(); }, [this] { refresh(); });
    connect(&m_context, &WorkbenchContextModel::changed, this, &WorkbenchTopContextDisplay::refresh);
    applyColour();
    refresh();
}

QString WorkbenchTopContextDisplay::timeText() const
{
    return QString::fromStdString(m_context.clockText(m_context.now(), false));
}

QString WorkbenchTopContextDisplay::dateText() const
{
    const ZazovoruVoda::Calendar calendar(m_context.timeZone().timeZoneIdentifier(), 2);
    return calendarDateText(m_context.now(), QStringLiteral("M月d日 EEE"), calendar);
}

QString WorkbenchTopContextDisplay::weatherText() const
{
    const auto &presentation = m_context.weather();
    if (!presentation || !presentation->snapshot) {
        // A chosen city is named while its weather is loading or unavailable: the line still says which city.
        const QString summary = QString::fromStdString(m_context.weatherSummary());
        if (const auto &city = m_context.settings().city)
            return QString::fromStdString(city->name) + QStringLiteral(" · ") + summary;
        return summary;
    }
    const auto &snapshot = *presentation->snapshot;
    const std::string_view condition = snapshot.conditionText();
    return QString::fromUtf8(condition.data(), qsizetype(condition.size())) + QLatin1Char(' ') +
           QString::fromStdString(m_context.temperatureText(snapshot.temperatureCelsius));
}

void WorkbenchTopContextDisplay::refresh()
{
    const QString time = timeText();
    const QString date = dateText();
    const QString weather = weatherText();
    if (time == m_time->text() && date == m_fullDate && weather == m_fullWeather)
        return;
    m_fullDate = date;
    m_fullWeather = weather;
    m_time->setText(time);
    m_date->setText(date);
    m_weather->setText(weather);
    setAccessibleName(QStringLiteral("日期、时间与天气"));
    setAccessibleDescription(date + QLatin1Char(' ') + time + QStringLiteral("，") + weather + QStringLiteral("，") +
                             QString::fromStdString(m_context.headerText()));
    updateGeometry();
    layoutLabels();
}

void WorkbenchTopContextDisplay::applyColour()
{
    // Like the brand, it stands straight on the artwork: white on the deep ones, the ink halfway to black on the
    // pale ones.
    const WorkbenchEnvironmentValues values = WorkbenchEnvironment::of(this);
    QColor colour(Qt::white);
    if (WorkbenchFluidAssets::paleBehindChrome(values.appearance)) {
        const QColor ink = values.palette().ink();
        colour = QColor::fromRgbF(ink.redF() * 0.5f, ink.greenF() * 0.5f, ink.blueF() * 0.5f);
    }
    for (QLabel *label : {m_time, m_date, m_weather}) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, colour);
        label->setPalette(colours);
    }
}

QSize WorkbenchTopContextDisplay::sizeHint() const
{
    const QFontMetrics dateMetrics(m_date->font());
    const QFontMetrics weatherMetrics(m_weather->font());
    const int column =
        std::max(dateMetrics.horizontalAdvance(m_fullDate), weatherMetrics.horizontalAdvance(m_fullWeather));
    const int height = std::max(m_time->sizeHint().height(),
                                m_date->sizeHint().height() + kLineSpacing + m_weather->sizeHint().height());
    return {textWidth(m_time) + kColumnSpacing + column + 2, height};
}

QSize WorkbenchTopContextDisplay::minimumSizeHint() const
{
    // The date line with the time at its head, cut short after a few characters.
    return {QFontMetrics(m_date->font()).horizontalAdvance(m_time->text()) + 40, sizeHint().height()};
}

void WorkbenchTopContextDisplay::layoutLabels()
{
    // The time on the left; the date over the weather beside it. Where the bar leaves less room than that needs (a
    // window at its minimum width), the time goes to the head of the date line and both lines take the whole width,
    // so that the date and the weather are read whole; only a room narrower still cuts them short at the right edge.
    const int timeWidth = textWidth(m_time) + 1;
    const int wideColumn = std::max(QFontMetrics(m_date->font()).horizontalAdvance(m_fullDate),
                                    QFontMetrics(m_weather->font()).horizontalAdvance(m_fullWeather));
    const bool compact = width() < timeWidth + kColumnSpacing + wideColumn;
    m_time->setVisible(!compact);
    const int timeHeight = m_time->sizeHint().height();
    m_time->setGeometry(0, (height() - timeHeight) / 2, timeWidth, timeHeight);
    const int left = compact ? 0 : timeWidth + kColumnSpacing;
    const int column = std::max(0, width() - left);
    const int dateHeight = m_date->sizeHint().height();
    const int weatherHeight = m_weather->sizeHint().height();
    const int top = (height() - dateHeight - kLineSpacing - weatherHeight) / 2;
    m_date->setGeometry(left, top, column, dateHeight);
    const QString dateLine = compact ? m_time->text() + QStringLiteral("  ") + m_fullDate : m_fullDate;
    for (QLabel *label : {m_date, m_weather}) {
        const QString &full = label == m_date ? dateLine : m_fullWeather;
        const QString shown = QFontMetrics(label->font()).elidedText(full, Qt::ElideRight, column);
        if (shown != label->text())
            label->setText(shown);
    }
    // The weather line is as wide as its words, which alone take its click.
    const int weatherWidth = std::min(column, textWidth(m_weather) + 1);
    m_weather->setGeometry(left, top + dateHeight + kLineSpacing, weatherWidth, weatherHeight);
}

bool WorkbenchTopContextDisplay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_weather) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            auto *press = static_cast<QMouseEvent *>(event);
            m_weatherPressed = press->button() == Qt::LeftButton;
            return m_weatherPressed;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *release = static_cast<QMouseEvent *>(event);
            if (release->button() != Qt::LeftButton || !m_weatherPressed)
                return false;
            m_weatherPressed = false;
            if (m_weather->rect().contains(release->position().toPoint()))
                m_context.setShowWeather(true);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WorkbenchTopContextDisplay::resizeEvent(QResizeEvent *)
{
    layoutLabels();
}

bool WorkbenchTopContextDisplay::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange)
        applyColour();
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
