/*
 * Builds the rows of the home calendar lists and keeps the keyboard in place when those rows are
 * replaced. The constructor runs `build()` once, which makes a toggle or a marker by the kind of
 * entry, then the title button; their painters hold copies of what they draw, so a changed entry
 * needs a new row. `HomeRowPlace` bridges such a replacement: `note()` on the old rows, then
 * `restore()` on the new ones, recognising an entry by the object name `build()` gives its title
 * button.
 */
#include "QuorvelDarireri/HomePage/HomeCalendarEntryRow.h"

#include "QuorvelDarireri/Calendar/CalendarGlance.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/HomePage/HomeCalendarText.h"
#include "QuorvelDarireri/HomePage/HomePainting.h"
#include "QuorvelDarireri/HomePage/HomeTextButton.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeCardButtonStyle.h"
#include "QuorvelDarireri/HomePage/WorkbenchOverviewModel.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"

#include <QApplication>
#include <QPainter>

namespace QuorvelDarireri {

// An entry that is not an event must hold a reminder, since the reminder is dereferenced
// unchecked. Any origin other than local takes the accent.
QColor homeEntrySourceColor(const ZazovoruVoda::CalendarAgendaEntry &entry, const ThemePalette &palette)
{
    if (entry.eventItem())
        return QColor::fromRgbF(0.2, 0.52, 0.69);
    if (entry.reminderItem()->origin == ZazovoruVoda::ReminderOrigin::local)
        return QColor::fromRgbF(0.7, 0.51, 0.25);
    return palette.accent();
}

HomeCalendarEntryRow::HomeCalendarEntryRow(ZazovoruVoda::CalendarAgendaEntry entry, WorkbenchOverviewModel &model,
                                           QWidget *parent)
    : HomeCalendarEntryRow(std::move(entry), model, false, parent)
{
}

HomeCalendarEntryRow::HomeCalendarEntryRow(ZazovoruVoda::CalendarAgendaEntry entry, WorkbenchOverviewModel &model,
                                           bool agenda, QWidget *parent)
    : QWidget(parent), m_entry(std::move(entry)), m_model(model), m_agenda(agenda), m_height(agenda ? 36 : 40)
{
    build();
}

QString HomeCalendarEntryRow::secondaryText() const
{
    const HomeClock clock = m_model.clock();
    return QString::fromStdString(m_agenda ? homeAgendaTimeText(m_entry, clock) : homeEntryDetailText(m_entry, clock));
}

void HomeCalendarEntryRow::build()
{
    // A row under construction is hidden, and Qt holds back the resize event of a hidden widget
    // until it is shown; by then the children that `resizeEvent()` places exist.
    setFixedHeight(m_height);
    const QString title = QString::fromStdString(m_entry.title());
    const bool completed = m_entry.isCompleted();
    const qreal ring = m_agenda ? 16 : 15;
    if (const auto *reminder = m_entry.reminderItem()) {
        const ZazovoruVoda::CalendarAgendaEntry entry = m_entry;
        m_toggle = new HomeTextButton(
            [entry, completed, ring](QPainter &painter, const QRectF &rect, const ThemePalette &palette, bool) {
                const QColor colour = homeEntrySourceColor(entry, palette);
                // The circle is inset by half the pen so that the stroke stays within the ring's
                // size: for 15 the circle is 13.5 wide, and the 1.5 pen brings its outer edge back
                // to 15.
                const QRectF circle(rect.center().x() - ring / 2 + 0.75, rect.center().y() - ring / 2 + 0.75,
                                    ring - 1.5, ring - 1.5);
                painter.setPen(QPen(colour, 1.5));
                painter.setBrush(completed ? QBrush(colour) : QBrush(Qt::NoBrush));
                painter.drawEllipse(circle);
                if (completed)
                    HomePainting::symbol(painter, circle.adjusted(3, 3, -3, -3), QStringLiteral("checkmark"),
                                         Qt::white);
            },
            false, this);
        // The origin is part of the name, so a system and a local reminder that share the ID 7
        // still get different names, `system:7` and `local:7`.
        m_toggle->setObjectName(
            QStringLiteral("qz.home.reminder.toggle.") +
            QString::fromStdString(
                std::string(reminder->origin == ZazovoruVoda::ReminderOrigin::system ? "system:" : "local:") +
                reminder->id));
        m_toggle->setAccessibleName((completed ? QStringLiteral("恢复") : QStringLiteral("完成")) + title);
        // A check box that is checked once the to-do is done, as the filled ring shows.
        WorkbenchAccessibleChoice::mark(m_toggle, WorkbenchAccessibleChoice::Kind::onOff, completed);
        // Read once, without a calendar counting as not busy. The row does not watch the model, so
        // the toggle stays enabled or disabled as set here until the row is made again.
        const bool busy = m_model.calendar() && m_model.calendar()->glance().isWorking;
        m_toggle->setEnabled(!busy && reminder->isWritable);
        if (!m_agenda)
            m_toggle->setToolTip(reminder->isWritable
                                     ? QStringLiteral("颜色按本机／系统来源类型区分，不代表来源自定义颜色。")
                                     : QStringLiteral("这条系统提醒为只读"));
        const ZazovoruVoda::ReminderItem item = *reminder;
        connect(m_toggle, &QPushButton::clicked, this, [this, item] { m_model.complete(item); });
    } else {
        const ZazovoruVoda::CalendarAgendaEntry entry = m_entry;
        const qreal size = m_agenda ? 14 : 15;
        m_marker = new HomeTextButton(
            [entry, size](QPainter &painter, const QRectF &rect, const ThemePalette &palette, bool) {
                HomePainting::symbol(painter,
                                     QRectF(rect.center().x() - size / 2, rect.center().y() - size / 2, size, size),
                                     QStringLiteral("calendar"), homeEntrySourceColor(entry, palette));
            },
            false, this);
        // A picture that says the entry is a read-only event, not a control: nothing to press or reach with Tab,
        // and no "unavailable" button for a screen reader to stop on. Clicks fall through to the row.
        m_marker->setFocusPolicy(Qt::NoFocus);
        m_marker->setAttribute(Qt::WA_TransparentForMouseEvents);
        DarireriAccessibility::setRole(m_marker, QAccessible::Graphic);
        m_marker->setAccessibleName(QStringLiteral("系统日程，只读"));
    }
    // Worked out once for both the painter and the accessible description, so what is drawn and
    // what is read aloud cannot differ.
    const QString secondary = secondaryText();
    const bool agenda = m_agenda;
    m_open = new HomeTextButton(
        [title, secondary, completed, agenda](QPainter &painter, const QRectF &rect, const ThemePalette &palette,
                                              bool) {
            QFont titleFont = homeFont(agenda ? 13 : 12);
            titleFont.setStrikeOut(completed);
            const QColor titleColour = completed ? palette.secondaryText() : palette.ink();
            if (agenda) {
                const QFont timeFont = homeFont(11);
                // The time is measured first and the title gets what is left, less a gap of 8: in
                // a width of 200 with a time 40 wide, the title has 152.
                const qreal timeWidth = HomePainting::textWidth(secondary, timeFont);
                HomePainting::text(painter, QRectF(rect.right() - timeWidth, rect.top(), timeWidth + 1, rect.height()),
                                   secondary, timeFont, palette.text());
                HomePainting::text(painter,
                                   QRectF(rect.left(), rect.top(), rect.width() - timeWidth - 8, rect.height()), title,
                                   titleFont, titleColour);
                return;
            }
            // Both lines are placed around the middle: in a height of 40 the title runs from 4 to
            // 21 and the detail from 23 to 38.
            const qreal top = rect.center().y() - 16;
            HomePainting::text(painter, QRectF(rect.left(), top, rect.width(), 17), title, titleFont, titleColour);
            HomePainting::text(painter, QRectF(rect.left(), top + 19, rect.width(), 15), secondary, homeFont(11),
                               palette.text());
        },
        false, this);
    // Named after the entry, so that a dialog opened from it finds the title of the same entry made again.
    m_open->setObjectName(
        QStringLiteral("qz.home.entry.open.") +
        QString::fromStdString(m_entry.eventItem()
                                   ? "event:" + m_entry.eventItem()->id
                                   : std::string(m_entry.reminderItem()->origin == ZazovoruVoda::ReminderOrigin::system
                                                     ? "system:"
                                                     : "local:") +
                                         m_entry.reminderItem()->id));
    m_open->setAccessibleName(title);
    m_open->setAccessibleDescription(secondary);
    // The full detail goes into the tooltip for both kinds of row, because an agenda row draws
    // only the short time.
    m_open->setToolTip(title + QLatin1Char('\n') +
                       QString::fromStdString(homeEntryDetailText(m_entry, m_model.clock())));
    connect(m_open, &QPushButton::clicked, this, [this] { m_model.open(m_entry); });
}

void HomeCalendarEntryRow::resizeEvent(QResizeEvent *)
{
    // `build()` makes either the toggle or the marker, never both, so one of the two is always
    // set.
    QWidget *marker = m_toggle != nullptr ? static_cast<QWidget *>(m_toggle) : m_marker;
    // A box 30 high is centred, at 5 in a row of 40 and at 3 in one of 36. Its width of 20 leaves
    // a gap of 10 before the title.
    marker->setGeometry(0, (height() - 30) / 2, 20, 30);
    m_open->setGeometry(30, 0, qMax(0, width() - 30), height());
}

// Must run while the old rows still exist, since it looks for the focused widget inside them.
// Focus outside all rows leaves no place held, so the next `restore()` does nothing. The early
// return keeps the row, control and entry noted before, which is how the wish for the toggle
// outlives several rebuilds.
void HomeRowPlace::note(const std::vector<HomeCalendarEntryRow *> &rows)
{
    QWidget *focused = QApplication::focusWidget();
    // The title waiting for its row's toggle to be enabled again still holds the keyboard for it.
    if (focused != nullptr && focused == m_waitingOn)
        return;
    m_row = -1;
    m_waitingOn = nullptr;
    if (focused == nullptr)
        return;
    for (std::size_t index = 0; index < rows.size(); ++index)
        if (rows[index]->isAncestorOf(focused)) {
            m_row = int(index);
            m_toggle = focused == rows[index]->toggle();
            // A name is kept instead of a pointer because the row itself will be replaced.
            m_entry = rows[index]->openButton()->objectName();
            return;
        }
}

// Completing a to-do shows the whole path: the rebuilt row has its toggle disabled, so the title
// takes the focus and the place stays held; at the next change `note()` returns early, and this
// call finds the toggle enabled, focuses it and forgets the place.
void HomeRowPlace::restore(const std::vector<HomeCalendarEntryRow *> &rows, QWidget *empty)
{
    if (m_row < 0)
        return;
    QWidget *again = empty;
    m_waitingOn = nullptr;
    // The noted place is limited to the list: place 4 in a list of 3 rows becomes index 2, the
    // last row. It serves only when no row carries the noted name.
    if (!rows.empty()) {
        // The row of the same entry where it is still listed (a completed one may move down the day's list), else
        // the row now standing where it stood.
        HomeCalendarEntryRow *row = rows[std::size_t(std::min(m_row, int(rows.size()) - 1))];
        for (HomeCalendarEntryRow *each : rows)
            if (each->openButton()->objectName() == m_entry)
                row = each;
        again = row->openButton();
        // The row chosen may be an event without a toggle; the title then takes the focus for good
        // and nothing is waited for.
        if (m_toggle && row->toggle() != nullptr) {
            if (row->toggle()->isEnabled())
                again = row->toggle();
            else
                m_waitingOn = again;
        }
    }
    // The place is kept only while waiting. Forgetting it otherwise stops a later `restore()` from
    // pulling the keyboard back after the person has moved on.
    if (m_waitingOn == nullptr)
        m_row = -1;
    if (again != nullptr && again->isEnabled())
        again->setFocus(Qt::OtherFocusReason);
}

} // namespace QuorvelDarireri
