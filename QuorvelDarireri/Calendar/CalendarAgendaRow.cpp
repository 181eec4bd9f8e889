/*
 * Formats one calendar entry into short texts and shows it as a row that can later be handed
 * another entry. bind() is the centre: it stores the entry, formats its texts, matches the
 * completion mark to the kind of entry and makes the main area drop its measurements. The two
 * child buttons hold no entry of their own: the main area reads the row's fields while painting,
 * and both click handlers act on whatever m_entry holds at that moment. The mark's enabled state
 * also follows the model's change signal.
 */
#include "QuorvelDarireri/Calendar/CalendarAgendaRow.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/DesignKit/ClickableButton.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchCalendarDateText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include "ZazovoruVoda/Calendar/ReminderQueries.h"
#include "ZazovoruVoda/Calendar/WorkbenchDateText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <optional>

namespace QuorvelDarireri {

using ZazovoruVoda::CalendarAgendaEntry;

namespace {

// Holds a non-ASCII character, so it has to be read with QString::fromUtf8, as detailText does.
constexpr const char *kRowSeparator = " · ";

QFont agendaRowFont(QFont font, int pixelSize, QFont::Weight weight = QFont::Normal)
{
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QString eventClockRange(const ZazovoruVoda::CalendarEventItem &event, const ZazovoruVoda::Calendar &calendar)
{
    return calendarDateText(event.start, QStringLiteral("HH:mm"), calendar) + QStringLiteral("–") +
           calendarDateText(event.end, QStringLiteral("HH:mm"), calendar);
}

} // namespace

QString CalendarAgendaRow::dueClock(const ZazovoruVoda::ReminderItem &reminder, const ZazovoruVoda::Calendar &calendar)
{
    // A reminder without a due value and one whose due value yields no instant end the same way,
    // in the fallback text.
    const auto instant = reminder.due ? reminder.due->date() : std::nullopt;
    return instant ? calendarDateText(*instant, QStringLiteral("HH:mm"), calendar) : QStringLiteral("不可用");
}

QString CalendarAgendaRow::timeText(const CalendarAgendaEntry &entry, const ZazovoruVoda::Calendar &calendar)
{
    if (const auto *event = entry.eventItem())
        return event->isAllDay ? QStringLiteral("全天") : eventClockRange(*event, calendar);
    // An entry that is not an event is taken to be a reminder, so the pointer is dereferenced
    // without a check here and in detailText.
    const auto &reminder = *entry.reminderItem();
    if (!reminder.due)
        return QStringLiteral("无期限");
    // Has to come before dueClock: a due date without a time would otherwise be shown with a clock
    // nobody set.
    if (!reminder.due->hasTime())
        return QStringLiteral("当天截止");
    return dueClock(reminder, calendar) + QStringLiteral(" 截止");
}

QString CalendarAgendaRow::durationText(const ZazovoruVoda::CalendarEventItem &event,
                                        const ZazovoruVoda::Calendar &calendar)
{
    if (event.isAllDay) {
        // The stored end is exclusive (the start of the day after the last day), so the day difference is the
        // number of days the event covers: a two-day event reads "2 天".
        std::int64_t days = 1;
        // Start and end are first reduced to their days in the shown calendar, because the fields
        // decide the count, not the elapsed hours. If a step fails, the count stays at 1.
        const auto startDay = calendar.startOfDay(event.start);
        const auto endDay = calendar.startOfDay(event.end);
        const auto startFields = startDay ? calendar.components(*startDay) : std::nullopt;
        const auto endFields = endDay ? calendar.components(*endDay) : std::nullopt;
        if (startFields && endFields) {
            // Whole calendar days between the two dates, counted on a zone-free day number.
            const auto dayNumber = [](const ZazovoruVoda::DateComponents &fields) {
                // The date fields are moved to noon in UTC, where each day lasts 86400 seconds.
                // Counting in the event's own zone could go wrong around a daylight-saving change,
                // when a day has 23 or 25 hours.
                const ZazovoruVoda::Calendar utc("UTC");
                const auto noon = utc.date(*fields.year, *fields.month, *fields.day, 12);
                return noon ? std::optional<std::int64_t>(std::llround(noon->secondsSinceReferenceDate / 86400.0))
                            : std::nullopt;
            };
            const auto from = dayNumber(*startFields);
            const auto to = dayNumber(*endFields);
            // From 3 March to an exclusive end on 5 March the difference is 2, so 2 days are
            // shown. A difference of 1, or of 0 when both fall on the same day, keeps the default
            // of 1, as does an end before the start.
            if (from && to && *to - *from >= 2)
                days = *to - *from;
        }
        return QString::number(days) + QStringLiteral(" 天");
    }
    const double seconds = event.end.secondsSinceReferenceDate - event.start.secondsSinceReferenceDate;
    // Converting NaN or infinity to an integer is undefined, so such a length counts as 0 minutes.
    // Part minutes are dropped: 119 seconds make 1 minute.
    const auto minutes = std::isfinite(seconds) ? static_cast<std::int64_t>(std::trunc(seconds / 60)) : 0;
    // An event that ends before it starts shows zero rather than a negative length.
    if (minutes < 0)
        return QStringLiteral("0 分钟");
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral(" 分钟");
    // 5400 seconds are 90 minutes and read "1 小时 30 分钟"; 7200 seconds read "2 小时", without a
    // minutes part.
    QString text = QString::number(minutes / 60) + QStringLiteral(" 小时");
    if (minutes % 60 != 0)
        text += QLatin1Char(' ') + QString::number(minutes % 60) + QStringLiteral(" 分钟");
    return text;
}

QString CalendarAgendaRow::detailText(const CalendarAgendaEntry &entry, const ZazovoruVoda::Calendar &calendar)
{
    const QString separator = QString::fromUtf8(kRowSeparator);
    if (const auto *event = entry.eventItem()) {
        const QString time = event->isAllDay ? QStringLiteral("全天") : eventClockRange(*event, calendar);
        return time + separator + durationText(*event, calendar) + separator +
               QString::fromStdString(event->calendarName);
    }
    const auto &reminder = *entry.reminderItem();
    QString deadline;
    if (!reminder.due) {
        deadline = QStringLiteral("无期限");
    } else {
        // The day comes from displayDate while the clock below comes from the due value itself, so
        // either can fall back to its own placeholder without hiding the other.
        const auto date = ZazovoruVoda::ReminderQueries::displayDate(entry, calendar);
        deadline = date ? QString::fromStdString(ZazovoruVoda::WorkbenchDateText::monthDay(*date, calendar))
                        : QStringLiteral("未定日期");
        if (reminder.due->hasTime())
            deadline += QLatin1Char(' ') + dueClock(reminder, calendar);
        deadline += QStringLiteral(" 截止");
    }
    QString source;
    // Only a reminder of system origin can show a list name, with a general name when it has none;
    // a reminder of another origin shows the local source.
    if (reminder.origin == ZazovoruVoda::ReminderOrigin::system)
        source = reminder.calendarName ? QString::fromStdString(*reminder.calendarName) : QStringLiteral("提醒事项");
    else
        source = QStringLiteral("Quorvel 本机");
    return deadline + separator + source;
}

QString CalendarAgendaRow::completionLabel(const ZazovoruVoda::ReminderItem &reminder)
{
    return (reminder.isCompleted ? QStringLiteral("恢复待办") : QStringLiteral("完成待办")) + QStringLiteral("：") +
           QString::fromStdString(reminder.title);
}

/// The 22 × 22 completion control: a 16-point accent circle, filled with a check mark once completed.
class CalendarAgendaRow::CompletionMark final : public ClickableButton
{
public:
    explicit CompletionMark(QWidget *parent) : ClickableButton(parent)
    {
        setFixedSize(22, 22);
        // Reachable with the Tab key, while a mouse click does not pull the keyboard focus onto
        // the circle.
        setFocusPolicy(Qt::TabFocus);
        // Read as a check box that is checked once the to-do is done.
        WorkbenchAccessibleChoice::mark(this, WorkbenchAccessibleChoice::Kind::onOff);
    }

    void setCompleted(bool completed)
    {
        // bind() calls this for each reminder it shows, so an unchanged state returns early and
        // causes no repaint or accessibility update.
        if (completed == m_completed)
            return;
        m_completed = completed;
        WorkbenchAccessibleChoice::setChosen(this, completed);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        // The 3-point margin centres the 16-point circle in the 22-point control.
        const QRectF circle(3, 3, 16, 16);
        if (m_completed) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(palette.accent());
            painter.drawEllipse(circle);
            // Insets of 3.5 leave a 9-point square for the check mark, drawn in the surface colour
            // to stand out on the accent fill.
            WorkbenchSymbol::paint(painter, circle.adjusted(3.5, 3.5, -3.5, -3.5), QStringLiteral("checkmark"),
                                   palette.surface());
        }
        painter.setPen(QPen(palette.accent(), 1.5));
        painter.setBrush(Qt::NoBrush);
        // Drawn in both states. The stroke is 1.5 wide and centred on its path, so an inset of
        // half that, 0.75, keeps its outer edge on the 16-point circle.
        painter.drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
    }

private:
    bool m_completed = false;
};

/// Everything right of the leading element: title, and the time or the details line; a click selects the entry.
class CalendarAgendaRow::MainArea final : public ClickableButton
{
public:
    explicit MainArea(CalendarAgendaRow *row) : ClickableButton(row), m_row(row) { setFocusPolicy(Qt::TabFocus); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        const CalendarAgendaEntry &entry = m_row->m_entry;
        const bool completed = entry.reminderItem() && entry.reminderItem()->isCompleted;
        const QRectF bounds = rect();
        // Painting uses the same right edge, 8-point gap and heights that shapedFor measured with;
        // a change to one has to be made in the other, or the elided title no longer fits its
        // rectangle.
        const Shaped &shaped = shapedFor(completed);

        double titleRight = bounds.right();
        if (m_row->m_showTime) {
            painter.setFont(shaped.timeFont);
            painter.setPen(palette.text());
            painter.drawText(QRectF(bounds.right() - shaped.timeWidth, bounds.top(), shaped.timeWidth, bounds.height()),
                             Qt::AlignRight | Qt::AlignVCenter, m_row->m_timeText);
            titleRight = bounds.right() - shaped.timeWidth - 8;
        }

        // Title and details, with 3 points between them, are centred as one block; with a trailing
        // time the title is centred alone.
        const double blockHeight =
            m_row->m_showTime ? shaped.titleHeight : shaped.titleHeight + 3 + shaped.detailHeight;
        const double top = bounds.top() + (bounds.height() - blockHeight) / 2;
        const QRectF titleRect(bounds.left(), top, std::max(0.0, titleRight - bounds.left()), shaped.titleHeight);
        painter.setFont(shaped.titleFont);
        painter.setPen(completed ? palette.secondaryText() : palette.ink());
        painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, shaped.title);
        if (!m_row->m_showTime) {
            const QRectF detailRect(bounds.left(), top + shaped.titleHeight + 3, bounds.width(), shaped.detailHeight);
            painter.setFont(shaped.detailFont);
            painter.setPen(palette.secondaryText());
            painter.drawText(detailRect, Qt::AlignLeft | Qt::AlignVCenter, shaped.detail);
        }
    }

public:
    /// Forgets the measured texts: the row shows another entry.
    void invalidate()
    {
        // Needed whenever the row's texts or its layout kind change, because shapedFor compares
        // neither of them.
        m_shaped.reset();
        update();
    }

private:
    /// The fonts, measures and elided lines of the row's texts at the current width and font, measured on the
    /// first paint after a change instead of on every paint.
    struct Shaped
    {
        QFont baseFont;
        int width = -1;
        bool completed = false;
        QFont timeFont;
        QFont titleFont;
        QFont detailFont;
        double timeWidth = 0;
        double titleHeight = 0;
        double detailHeight = 0;
        QString title;
        QString detail;
    };

    // Returns the cached measurements, or makes them anew when width, completion or font differ
    // from those they were made for. The reference points into m_shaped, so it holds only until
    // the next invalidate() or new measurement.
    const Shaped &shapedFor(bool completed)
    {
        if (m_shaped && m_shaped->width == width() && m_shaped->completed == completed && m_shaped->baseFont == font())
            return *m_shaped;
        Shaped shaped;
        shaped.baseFont = font();
        shaped.width = width();
        shaped.completed = completed;
        const QRectF bounds = rect();
        double titleRight = bounds.right();
        shaped.timeFont = agendaRowFont(font(), 11);
        if (m_row->m_showTime) {
            // Rounded up so that the time's rectangle is never narrower than its text. The time is
            // not elided; the title gives way to it.
            shaped.timeWidth = std::ceil(QFontMetricsF(shaped.timeFont).horizontalAdvance(m_row->m_timeText));
            titleRight = bounds.right() - shaped.timeWidth - 8;
        }
        shaped.titleFont = agendaRowFont(font(), 13, QFont::Medium);
        // Set before the metrics are taken, so the title is measured with the very font it is
        // painted with.
        shaped.titleFont.setStrikeOut(completed);
        const QFontMetricsF titleMetrics(shaped.titleFont);
        shaped.titleHeight = std::ceil(titleMetrics.height());
        shaped.detailFont = agendaRowFont(font(), 11);
        const QFontMetricsF detailMetrics(shaped.detailFont);
        shaped.detailHeight = std::ceil(detailMetrics.height());
        // In a very narrow row the time and its gap can pass the left edge; the limit keeps the
        // title's width from going negative.
        shaped.title =
            titleMetrics.elidedText(m_row->m_title, Qt::ElideRight, std::max(0.0, titleRight - bounds.left()));
        if (!m_row->m_showTime)
            shaped.detail = detailMetrics.elidedText(m_row->m_detailText, Qt::ElideRight, bounds.width());
        m_shaped = std::move(shaped);
        return *m_shaped;
    }

    std::optional<Shaped> m_shaped;

private:
    CalendarAgendaRow *m_row;
};

CalendarAgendaRow::CalendarAgendaRow(CalendarModel &model, CalendarAgendaEntry entry, bool showTime, bool last,
                                     QWidget *parent)
    : QWidget(parent), m_model(model), m_entry(std::move(entry)), m_calendar(model.calendar()), m_showTime(showTime),
      m_last(last)
{
    setAttribute(Qt::WA_Hover, true);
    // Has to exist before bind() runs, which names and invalidates it without checking for null.
    m_main = new MainArea(this);
    // Looks at m_entry when clicked instead of capturing an entry, so the connection stays right
    // after bind() has put another entry in the row.
    connect(m_main, &QAbstractButton::clicked, this, [this] {
        if (const auto *event = m_entry.eventItem())
            m_model.setSelectedEvent(*event);
        else
            m_model.setSelectedReminder(*m_entry.reminderItem());
    });
    // The model's working state decides whether the mark can be clicked, so each change it reports
    // is checked against it.
    connect(&m_model, &CalendarModel::changed, this, &CalendarAgendaRow::refreshEnabled);
    bind(m_entry, showTime, last);
}

ClickableButton *CalendarAgendaRow::completionButton() const
{
    return m_completion;
}

void CalendarAgendaRow::bind(CalendarAgendaEntry entry, bool showTime, bool last)
{
    // Compared before m_showTime is overwritten. During construction both are equal, and the
    // children are placed by bindCompletion or the first resize event instead.
    const bool heightChanged = showTime != m_showTime;
    m_entry = std::move(entry);
    // Read again at each binding, before prepareTexts, so that the texts follow the model's
    // present calendar.
    m_calendar = m_model.calendar();
    m_showTime = showTime;
    m_last = last;
    setObjectName(QStringLiteral("qz.calendar.entry.") + QString::fromStdString(m_entry.id()));
    setFixedHeight(rowHeight(showTime));
    prepareTexts();
    // The row reads as it is seen: the title, then its time ("13:30 截止") or its details line.
    const QString reading = m_showTime ? m_timeText : m_detailText;
    m_main->setAccessibleName(reading.isEmpty() ? m_title : m_title + QStringLiteral("，") + reading);
    bindCompletion();
    // Qt holds back the resize event of a hidden widget until it is shown; placing the children
    // here puts them right for the new height at once.
    if (heightChanged)
        layoutChildren();
    m_main->invalidate();
    update();
}

void CalendarAgendaRow::prepareTexts()
{
    m_title = QString::fromStdString(m_entry.title());
    // Only the text of the current layout is made; the other is cleared so that nothing of the
    // previous entry stays behind.
    m_timeText = m_showTime ? timeText(m_entry, m_calendar) : QString();
    m_detailText = m_showTime ? QString() : detailText(m_entry, m_calendar);
}

// Brings the mark in line with the entry: an event has none, and a reminder reuses the one left by
// the previous reminder or gets a new one. Names and state are set again each time, because a
// reused mark still carries those of the earlier entry.
void CalendarAgendaRow::bindCompletion()
{
    const auto *reminder = m_entry.reminderItem();
    if (!reminder) {
        delete m_completion;
        m_completion = nullptr;
        return;
    }
    if (!m_completion) {
        m_completion = new CompletionMark(this);
        // The reminder as this row shows it when clicked: the model toggles that state.
        connect(m_completion, &QAbstractButton::clicked, this, [this] {
            if (const auto *shown = m_entry.reminderItem())
                m_model.complete(*shown);
        });
        // A child made after its parent became visible stays hidden until it is shown explicitly.
        // It also has no position yet, hence the layout call that follows.
        m_completion->show();
        layoutChildren();
    }
    m_completion->setCompleted(reminder->isCompleted);
    m_completion->setObjectName(QStringLiteral("qz.calendar.complete.") + QString::fromStdString(reminder->stableID()));
    m_completion->setAccessibleName(completionLabel(*reminder));
    m_completion->setProperty("accessibleLabel", completionLabel(*reminder));
    refreshEnabled();
}

void CalendarAgendaRow::refreshEnabled()
{
    // The mark exists only while the entry is a reminder, so reminderItem() is not null here.
    // bind() keeps this true by replacing m_entry and then calling bindCompletion. While the model
    // is working the mark is disabled, which keeps a second toggle from starting.
    if (m_completion)
        m_completion->setEnabled(m_entry.reminderItem()->isWritable && !m_model.isWorking());
}

void CalendarAgendaRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void CalendarAgendaRow::layoutChildren()
{
    const int leadingLeft = 4;
    if (m_completion)
        m_completion->move(leadingLeft, (height() - 22) / 2);
    // The main area starts at 4 + 22 + 9 = 35 and ends 4 short of the right edge, so a 300-wide
    // row gives it 261. The leading 22 are kept free for events too, which lines up the titles of
    // all rows.
    const int mainLeft = leadingLeft + 22 + 9;
    m_main->setGeometry(mainLeft, 0, std::max(0, width() - mainLeft - 4), height());
}

void CalendarAgendaRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    if (m_hovering) {
        QColor wash = palette.accent();
        wash.setAlphaF(0.06);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(shape, wash);
    }
    // Painted after the hover wash, so the line keeps its own colour; the last row has none.
    if (!m_last)
        painter.fillRect(QRectF(0, height() - 1, width(), 1), palette.separator());
    // An event has no child in the leading space, so the row paints the symbol there itself. Its
    // left edge of 4 + 3 is that of the circle inside a completion mark.
    if (m_entry.eventItem()) {
        WorkbenchSymbol::paint(painter, QRectF(4 + 3, (height() - 16) / 2.0, 16, 16), QStringLiteral("calendar"),
                               palette.info());
    }
}

void CalendarAgendaRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // Moving onto one of the child buttons sends the row no leave event, so the wash stays while
    // the pointer is anywhere in the row.
    m_hovering = true;
    update();
}

void CalendarAgendaRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovering = false;
    update();
}

} // namespace QuorvelDarireri
