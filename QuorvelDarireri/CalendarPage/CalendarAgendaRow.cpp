/*
 * Shows one agenda entry, an event or a reminder, as a row with a leading mark, a title and either
 * its time or a details line. The static functions turn entry and calendar into text, which
 * `MainArea` requests while painting; the row itself paints hover wash, separator and event symbol
 * beneath its children. Clicks go to the model: the completion mark completes the reminder, the
 * main area selects the entry. The entry is set at construction, and the model's `changed` signal
 * refreshes only whether the completion mark is enabled, so new content needs a new row.
 */
#include "QuorvelDarireri/CalendarPage/CalendarAgendaRow.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarPage/CalendarDateText.h"
#include "QuorvelDarireri/Workbench/ClickableButton.h"
#include "QuorvelDarireri/Workbench/ThemePalette.h"
#include "QuorvelDarireri/Workbench/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Workbench/WorkbenchSymbol.h"
#include "ZazovoruVoda/Calendar/ReminderQueries.h"
#include "ZazovoruVoda/Calendar/WorkbenchDateText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::CalendarAgendaEntry;

namespace {

constexpr const char *kRowSeparator = " · ";

// The font is taken by value, so the changes stay in the returned copy and the widget's own font
// is untouched.
QFont agendaRowFont(QFont font, int pixelSize, QFont::Weight weight = QFont::Normal)
{
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

// Gives clocks without dates, such as "09:00–10:30", so an event that runs past midnight shows
// just its two times of day.
QString eventClockRange(const ZazovoruVoda::CalendarEventItem &event, const ZazovoruVoda::Calendar &calendar)
{
    return calendarDateText(event.start, QStringLiteral("HH:mm"), calendar) + QStringLiteral("–") +
           calendarDateText(event.end, QStringLiteral("HH:mm"), calendar);
}

} // namespace

// Reads "不可用" when there is no due or when the due yields no instant. The callers in this class
// ask only for a due that has a time.
QString CalendarAgendaRow::dueClock(const ZazovoruVoda::ReminderItem &reminder, const ZazovoruVoda::Calendar &calendar)
{
    const auto instant = reminder.due ? reminder.due->date() : std::nullopt;
    return instant ? calendarDateText(*instant, QStringLiteral("HH:mm"), calendar) : QStringLiteral("不可用");
}

QString CalendarAgendaRow::timeText(const CalendarAgendaEntry &entry, const ZazovoruVoda::Calendar &calendar)
{
    if (const auto *event = entry.eventItem())
        return event->isAllDay ? QStringLiteral("全天") : eventClockRange(*event, calendar);
    // An entry that is not an event must hold a reminder, since the pointer is dereferenced
    // unchecked.
    const auto &reminder = *entry.reminderItem();
    if (!reminder.due)
        return QStringLiteral("无期限");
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
        // Cutting both ends to the start of their day in the given calendar removes the time of
        // day before the dates are compared.
        const auto startDay = calendar.startOfDay(event.start);
        const auto endDay = calendar.startOfDay(event.end);
        const auto startFields = startDay ? calendar.components(*startDay) : std::nullopt;
        const auto endFields = endDay ? calendar.components(*endDay) : std::nullopt;
        if (startFields && endFields) {
            // Whole calendar days between the two dates, counted on a zone-free day number.
            const auto dayNumber = [](const ZazovoruVoda::DateComponents &fields) {
                // The local year, month and day are read again as a UTC date because UTC has no
                // clock changes. In a local zone a day may last 23 or 25 hours, and dividing by
                // 86400 would then not give whole days.
                const ZazovoruVoda::Calendar utc("UTC");
                const auto noon = utc.date(*fields.year, *fields.month, *fields.day, 12);
                return noon ? std::optional<std::int64_t>(std::llround(noon->secondsSinceReferenceDate / 86400.0))
                            : std::nullopt;
            };
            const auto from = dayNumber(*startFields);
            const auto to = dayNumber(*endFields);
            // A smaller difference, or a date that could not be converted, leaves one day. From 3
            // May to an end of 4 May the difference is 1 and the text "1 天"; an end of 5 May gives
            // "2 天".
            if (from && to && *to - *from >= 2)
                days = *to - *from;
        }
        return QString::number(days) + QStringLiteral(" 天");
    }
    const double seconds = event.end.secondsSinceReferenceDate - event.start.secondsSinceReferenceDate;
    // The finite check must come before the cast, as converting NaN or infinity to an integer is
    // undefined. Started minutes are cut off: 119 seconds count as 1 minute.
    const auto minutes = std::isfinite(seconds) ? static_cast<std::int64_t>(std::trunc(seconds / 60)) : 0;
    // An event that ends before it starts reads as zero minutes, not as a negative length.
    if (minutes < 0)
        return QStringLiteral("0 分钟");
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral(" 分钟");
    // 90 minutes read "1 小时 30 分钟"; 120 leave no remainder and read "2 小时".
    QString text = QString::number(minutes / 60) + QStringLiteral(" 小时");
    if (minutes % 60 != 0)
        text += QLatin1Char(' ') + QString::number(minutes % 60) + QStringLiteral(" 分钟");
    return text;
}

// An event gives clocks, length and calendar name, such as "09:00–10:30 · 1 小时 30 分钟 · " and the
// name. A reminder gives its deadline and where it is kept.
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
        const auto date = ZazovoruVoda::ReminderQueries::displayDate(entry, calendar);
        deadline = date ? QString::fromStdString(ZazovoruVoda::WorkbenchDateText::monthDay(*date, calendar))
                        : QStringLiteral("未定日期");
        if (reminder.due->hasTime())
            deadline += QLatin1Char(' ') + dueClock(reminder, calendar);
        deadline += QStringLiteral(" 截止");
    }
    QString source;
    // A reminder from the system shows its list's name, or a general label when it carries none; a
    // reminder of any other origin is labelled as local.
    if (reminder.origin == ZazovoruVoda::ReminderOrigin::system)
        source = reminder.calendarName ? QString::fromStdString(*reminder.calendarName) : QStringLiteral("提醒事项");
    else
        source = QStringLiteral("Quorvel 本机");
    return deadline + separator + source;
}

// Names what the click will do, not the present state: a completed reminder offers to be restored.
QString CalendarAgendaRow::completionLabel(const ZazovoruVoda::ReminderItem &reminder)
{
    return (reminder.isCompleted ? QStringLiteral("恢复待办") : QStringLiteral("完成待办")) + QStringLiteral("：") +
           QString::fromStdString(reminder.title);
}

/// The 22 × 22 completion control: a 16-point accent circle, filled with a check mark once completed.
class CalendarAgendaRow::CompletionMark final : public ClickableButton
{
public:
    CompletionMark(bool completed, QWidget *parent) : ClickableButton(parent), m_completed(completed)
    {
        setFixedSize(22, 22);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        // The 16-point circle sits centred in the 22-point control: 3 + 16 + 3.
        const QRectF circle(3, 3, 16, 16);
        if (m_completed) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(palette.accent());
            painter.drawEllipse(circle);
            // The inset of 3.5 on each side leaves a 9-point check mark, drawn in the surface
            // colour to stand out from the accent fill.
            WorkbenchSymbol::paint(painter, circle.adjusted(3.5, 3.5, -3.5, -3.5), QStringLiteral("checkmark"),
                                   palette.surface());
        }
        // The outline is drawn in both states. Half the pen's 1.5 width lies outside the path, so
        // the inset of 0.75 keeps its outer edge on the filled circle's edge.
        painter.setPen(QPen(palette.accent(), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(0.75, 0.75, -0.75, -0.75));
    }

private:
    bool m_completed;
};

/// Everything right of the leading element: title, and the time or the details line; a click selects the entry.
class CalendarAgendaRow::MainArea final : public ClickableButton
{
public:
    // The row is also the Qt parent, so `m_row` stays valid for as long as this child can be
    // painted.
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

        double titleRight = bounds.right();
        if (m_row->m_showTime) {
            const QFont timeFont = agendaRowFont(font(), 11);
            const QString time = timeText(entry, m_row->m_calendar);
            const double timeWidth = std::ceil(QFontMetricsF(timeFont).horizontalAdvance(time));
            painter.setFont(timeFont);
            painter.setPen(palette.text());
            painter.drawText(QRectF(bounds.right() - timeWidth, bounds.top(), timeWidth, bounds.height()),
                             Qt::AlignRight | Qt::AlignVCenter, time);
            // The title ends 8 points before the time. In a width of 300 with a time 40 wide it
            // may reach 252.
            titleRight = bounds.right() - timeWidth - 8;
        }

        QFont titleFont = agendaRowFont(font(), 13, QFont::Medium);
        titleFont.setStrikeOut(completed);
        const QFontMetricsF titleMetrics(titleFont);
        const double titleHeight = std::ceil(titleMetrics.height());
        const QFont detailFont = agendaRowFont(font(), 11);
        const double detailHeight = std::ceil(QFontMetricsF(detailFont).height());
        // With the time at the right only the title is centred; otherwise title, gap of 3 and
        // details are centred as one block. Heights of 18 and 15 make 36, which starts at 6 in a
        // height of 48.
        const double blockHeight = m_row->m_showTime ? titleHeight : titleHeight + 3 + detailHeight;
        const double top = bounds.top() + (bounds.height() - blockHeight) / 2;
        // A row narrower than the time text would give a negative width, so the width stops at
        // zero.
        const QRectF titleRect(bounds.left(), top, std::max(0.0, titleRight - bounds.left()), titleHeight);
        painter.setFont(titleFont);
        painter.setPen(completed ? palette.secondaryText() : palette.ink());
        painter.drawText(
            titleRect, Qt::AlignLeft | Qt::AlignVCenter,
            titleMetrics.elidedText(QString::fromStdString(entry.title()), Qt::ElideRight, titleRect.width()));
        if (!m_row->m_showTime) {
            const QRectF detailRect(bounds.left(), top + titleHeight + 3, bounds.width(), detailHeight);
            painter.setFont(detailFont);
            painter.setPen(palette.secondaryText());
            painter.drawText(detailRect, Qt::AlignLeft | Qt::AlignVCenter,
                             QFontMetricsF(detailFont)
                                 .elidedText(detailText(entry, m_row->m_calendar), Qt::ElideRight, detailRect.width()));
        }
    }

private:
    CalendarAgendaRow *m_row;
};

CalendarAgendaRow::CalendarAgendaRow(CalendarModel &model, CalendarAgendaEntry entry, bool showTime, bool last,
                                     QWidget *parent)
    : QWidget(parent), m_model(model), m_entry(std::move(entry)), m_calendar(model.calendar()), m_showTime(showTime),
      m_last(last)
{
    setObjectName(QStringLiteral("qz.calendar.entry.") + QString::fromStdString(m_entry.id()));
    setAccessibleName(objectName());
    setFixedHeight(rowHeight(showTime));
    setAttribute(Qt::WA_Hover, true);

    if (const auto *reminder = m_entry.reminderItem()) {
        m_completion = new CompletionMark(reminder->isCompleted, this);
        m_completion->setObjectName(QStringLiteral("qz.calendar.complete.") +
                                    QString::fromStdString(reminder->stableID()));
        m_completion->setAccessibleName(completionLabel(*reminder));
        m_completion->setProperty("accessibleLabel", completionLabel(*reminder));
        // The handler captures the model's pointer and its own copy of the reminder, so it reads
        // nothing from the row, which may be replaced as a result of completing.
        const ZazovoruVoda::ReminderItem snapshot = *reminder;
        connect(m_completion, &QAbstractButton::clicked, this,
                [model = &m_model, snapshot] { model->complete(snapshot); });
        // Sets the first state by hand, since the connection below reports later changes only.
        refreshEnabled();
        connect(&m_model, &CalendarModel::changed, this, &CalendarAgendaRow::refreshEnabled);
    }
    m_main = new MainArea(this);
    m_main->setAccessibleName(QString::fromStdString(m_entry.title()));
    connect(m_main, &QAbstractButton::clicked, this, [this] {
        if (const auto *event = m_entry.eventItem())
            m_model.setSelectedEvent(*event);
        else
            m_model.setSelectedReminder(*m_entry.reminderItem());
    });
}

void CalendarAgendaRow::refreshEnabled()
{
    // Event rows have no completion control. Where one exists the entry holds a reminder, which
    // makes the dereference valid.
    if (m_completion)
        m_completion->setEnabled(m_entry.reminderItem()->isWritable && !m_model.isWorking());
}

void CalendarAgendaRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int leadingLeft = 4;
    if (m_completion)
        m_completion->move(leadingLeft, (height() - 22) / 2);
    // The 22-point leading column is reserved for events too, so titles line up across both kinds.
    // The main area starts at 35, and in a row 300 wide it gets 300 − 35 − 4 = 261.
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
    // Painted after the hover wash, so the line keeps its colour under the pointer.
    if (!m_last)
        painter.fillRect(QRectF(0, height() - 1, width(), 1), palette.separator());
    if (m_entry.eventItem()) {
        // The added 3 centres the 16-point symbol in the same 22-point column the completion mark
        // uses.
        WorkbenchSymbol::paint(painter, QRectF(4 + 3, (height() - 16) / 2.0, 16, 16), QStringLiteral("calendar"),
                               palette.info());
    }
}

void CalendarAgendaRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // `paintEvent()` reads this flag, so `update()` must follow each change of it for the wash to
    // appear or vanish.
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
