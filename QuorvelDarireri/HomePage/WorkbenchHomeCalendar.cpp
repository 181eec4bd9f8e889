/*
 * Shows a month grid and, while the model is showing a day, that day's agenda below it. Clicks go
 * to the model, and its `calendarChanged` leads back to `refresh()`, which updates the day
 * buttons, rebuilds the agenda rows, fixes the card's height and lays out the children. Titles,
 * count and empty line are painted on the card itself, so `paintEvent()` and `layoutChildren()`
 * must agree on their places; both use `titlePlace()` and `countPlace()` for that.
 */
#include "QuorvelDarireri/HomePage/WorkbenchHomeCalendar.h"

#include "QuorvelDarireri/Calendar/CalendarGlance.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBDayGridKeys.h"
#include "QuorvelDarireri/DesignKit/WBHolidayBadge.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchCalendarDayStyle.h"
#include "QuorvelDarireri/DesignKit/WorkbenchCivilDay.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/HomePage/HomeAccessibleRegion.h"
#include "QuorvelDarireri/HomePage/HomeCalendarEntryRow.h"
#include "QuorvelDarireri/HomePage/HomePainting.h"
#include "QuorvelDarireri/HomePage/HomeTextButton.h"
#include "QuorvelDarireri/HomePage/WorkbenchHomeCardButtonStyle.h"
#include "QuorvelDarireri/HomePage/WorkbenchOverviewArrangement.h"
#include "QuorvelDarireri/HomePage/WorkbenchOverviewModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

namespace QuorvelDarireri {

WorkbenchHomeCalendar::WorkbenchHomeCalendar(WorkbenchOverviewModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("qz.home.calendar"));
    const auto symbolButton = [this](const QString &symbol) {
        return new HomeTextButton(
            [symbol](QPainter &painter, const QRectF &rect, const ThemePalette &palette, bool) {
                HomePainting::symbol(painter, QRectF(rect.center().x() - 5.5, rect.center().y() - 5.5, 11, 11), symbol,
                                     palette.text());
            },
            true, this);
    };
    m_previous = symbolButton(QStringLiteral("chevron.left"));
    m_previous->setObjectName(QStringLiteral("qz.home.calendar.previous"));
    m_previous->setAccessibleName(QStringLiteral("上个月"));
    connect(m_previous, &QPushButton::clicked, this, [this] { m_model.moveMonth(-1); });
    m_today = new HomeTextButton(
        [](QPainter &painter, const QRectF &rect, const ThemePalette &palette, bool) {
            HomePainting::text(painter, rect, QStringLiteral("今天"), homeFont(12), palette.text(), Qt::AlignCenter);
        },
        true, this);
    m_today->setObjectName(QStringLiteral("qz.home.calendar.today"));
    m_today->setAccessibleName(QStringLiteral("今天"));
    connect(m_today, &QPushButton::clicked, this, [this] { m_model.goToToday(); });
    m_next = symbolButton(QStringLiteral("chevron.right"));
    m_next->setObjectName(QStringLiteral("qz.home.calendar.next"));
    m_next->setAccessibleName(QStringLiteral("下个月"));
    connect(m_next, &QPushButton::clicked, this, [this] { m_model.moveMonth(1); });

    // Six weeks of seven days, created once and reused for every month. The lambdas capture the
    // index rather than a day, so they read whatever the model holds when they run.
    for (int index = 0; index < 42; ++index) {
        auto *button = new HomeTextButton(
            [this, index](QPainter &painter, const QRectF &rect, const ThemePalette &palette, bool) {
                const auto &days = m_model.month().days;
                // The model may hold fewer days than there are buttons; a surplus button draws
                // nothing and `refresh()` hides it.
                if (index >= int(days.size()))
                    return;
                const WorkbenchHomeCalendarMonth::Day &day = days[std::size_t(index)];
                // The button is found through its index because the pointer is not yet assigned
                // while this lambda is being built. That relies on `m_days` keeping the order of
                // creation.
                auto *self = m_days[std::size_t(index)];
                // A 36 by 34 cell centred in the button, whose width varies with the card; 18 and
                // 17 are its halves.
                const QRectF cell(rect.center().x() - 18, rect.center().y() - 17, 36, 34);
                const WorkbenchCalendarDayStyle style{day.selected, day.today};
                style.paintBackground(painter, cell, palette, true, self->isDown(), self->isHovering());
                // The days of the months beside stay readable (they can be chosen): set apart by the lighter
                // secondary colour, not faded under it.
                const QColor base = day.inMonth ? palette.ink() : palette.secondaryText();
                HomePainting::text(painter, cell, QString::number(day.number), homeFont(13),
                                   WorkbenchCalendarDayStyle::numberColor(day.selected, day.today, base, palette),
                                   Qt::AlignCenter);
                if (day.badge) {
                    // The badge is painted with this fixed palette, built once, and so does not
                    // follow the theme that colours the rest of the cell.
                    static const ThemePalette fixed(ZazovoruVoda::DarireriTheme::qingbiMist, true,
                                                    ZazovoruVoda::DarireriAppearance::system, 0.7);
                    WorkbenchCivilDay civil;
                    civil.badge = day.badge;
                    // "班" marks a working day; any other badge text is painted as a holiday.
                    civil.holidayKind = *day.badge == QStringLiteral("班")
                                            ? ZazovoruVoda::WorkbenchHolidayKind::workingDay
                                            : ZazovoruVoda::WorkbenchHolidayKind::holiday;
                    WBHolidayBadge::paint(painter, QPointF(cell.right() - 1, cell.top() + 1), civil, fixed,
                                          homeFont(8, QFont::Medium));
                }
                // One dot stands for any number of events and reminders. It takes the surface
                // colour on the chosen day and the accent elsewhere, and ends 4 pixels above the
                // cell's bottom edge.
                if (day.eventCount + day.reminderCount >= 1) {
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(day.selected ? palette.surface() : palette.accent());
                    painter.drawEllipse(QRectF(cell.center().x() - 2, cell.bottom() - 8, 4, 4));
                }
                // Painted last so that it lies over the number, the badge and the dot.
                style.paintOverlay(painter, cell, palette, true, self->isDown(), self->isHovering());
            },
            false, this);
        connect(button, &QPushButton::clicked, this, [this, index] {
            const auto &days = m_model.month().days;
            if (index >= int(days.size()))
                return;
            // Read before `chooseDay()`, since the refresh that follows may give this button
            // another date or hide it. The loop below then looks for the button that holds the Tab
            // stop, so it depends on `refresh()` having moved the stop by that time.
            const bool focused = m_days[std::size_t(index)]->hasFocus();
            m_model.chooseDay(days[std::size_t(index)].date);
            // The focus follows the chosen day: a day of the month beside shows its month, where it lies elsewhere.
            if (focused)
                for (HomeTextButton *day : m_days)
                    if (day->focusPolicy() & Qt::TabFocus)
                        day->setFocus(Qt::OtherFocusReason);
        });
        // A day of the grid is a button that marks the current one: selected while it is the chosen day.
        WorkbenchAccessibleChoice::mark(button, WorkbenchAccessibleChoice::Kind::currentButton);
        // The filter brings each day's key and mouse events to `eventFilter()`, which makes the 42
        // buttons act as one grid.
        button->installEventFilter(this);
        m_days.push_back(button);
    }

    m_details = new QWidget(this);
    m_details->setObjectName(QStringLiteral("qz.home.calendar.dayDetails"));
    // The count the header draws after the title, an element of its own for assistive technology.
    m_count = new HomeAccessibleRegion(QStringLiteral("qz.home.calendar.day.count"), m_details);
    m_view = new HomeTextButton(
        [](QPainter &painter, const QRectF &rect, const ThemePalette &palette, bool) {
            HomePainting::text(painter, rect, QStringLiteral("查看"), homeFont(11), palette.accent(), Qt::AlignCenter);
        },
        true, m_details);
    m_view->setAccessibleName(QStringLiteral("查看当天全部安排"));
    connect(m_view, &QPushButton::clicked, this, [this] { m_model.openDayInCalendar(); });
    m_add = new HomeTextButton(HomeTextButton::plusSymbol(11), true, m_details);
    m_add->setObjectName(QStringLiteral("qz.home.calendar.day.add"));
    m_add->setAccessibleName(QStringLiteral("为选中日期新建待办"));
    connect(m_add, &QPushButton::clicked, this, [this] { m_model.addEntryForDay(); });

    connect(&model, &WorkbenchOverviewModel::calendarChanged, this, &WorkbenchHomeCalendar::refresh);
    // The first refresh touches the details, the count and both of their buttons, so it has to
    // come after all the children exist.
    refresh();
}

// The limit affects how many agenda rows are shown; the month block keeps its height whatever the
// value. An unchanged height returns early and spares rebuilding the rows.
void WorkbenchHomeCalendar::setMaximumCardHeight(double height)
{
    if (height == m_maximumHeight)
        return;
    m_maximumHeight = height;
    refresh();
}

// A day without entries still takes one row, which holds the line from `emptyText()`. With 5
// entries and a limit of 3, the result is the month block, the details header and 3 rows.
int WorkbenchHomeCalendar::cardHeight() const
{
    if (!m_model.showingDay())
        return monthBlockHeight;
    const std::size_t entries = m_model.dayEntries().size();
    const std::size_t rows = homeAgendaLimit(entries, m_maximumHeight);
    return monthBlockHeight + detailsHeaderHeight + agendaRowHeight * int(entries == 0 ? 1 : rows);
}

// Gives the total and, when the height limit cuts the list, how many entries are left out: 5
// entries with a limit of 3 read "5 项 · 另有 2 项". An empty day gives an empty string, which
// `countPlace()` turns into an empty rectangle.
QString WorkbenchHomeCalendar::countText() const
{
    const std::size_t entries = m_model.dayEntries().size();
    if (entries == 0)
        return {};
    const std::size_t limit = homeAgendaLimit(entries, m_maximumHeight);
    QString text = QStringLiteral("%1 项").arg(entries);
    if (limit < entries)
        text += QStringLiteral(" · 另有 %1 项").arg(entries - limit);
    return text;
}

// In card coordinates: the details start 10 pixels above the end of the month block and the title
// 5 below that. The 110 keeps the title clear of the two buttons at the right.
QRectF WorkbenchHomeCalendar::titlePlace() const
{
    return QRectF(14, monthBlockHeight - 10 + 5, width() - 28 - 110, 26);
}

// The count follows the title as drawn, 6 pixels after it. At a card width of 300 and a title 50
// wide, it starts at 70 and has 300 - 28 - 50 - 116 = 106 pixels of room. A title that fills its
// 162 pixels would leave -6, hence the floor at zero.
QRectF WorkbenchHomeCalendar::countPlace() const
{
    const QString count = countText();
    if (!m_model.showingDay() || count.isEmpty())
        return {};
    const QRectF title = titlePlace();
    const qreal titleWidth =
        std::min(title.width(), HomePainting::textWidth(detailsTitle(), homeFont(12, QFont::Medium)));
    const qreal left = title.left() + titleWidth + 6;
    const qreal room = std::max<qreal>(0, width() - 28 - titleWidth - 116);
    return QRectF(left, title.top(), std::min(room, HomePainting::textWidth(count, homeFont(11))), title.height());
}

// Today is decided by the display calendar's days, not by equal instants, so any time within the
// current day counts. Other days are named by date, such as "3月5日安排".
QString WorkbenchHomeCalendar::detailsTitle() const
{
    const ZazovoruVoda::Date day = m_model.agendaDay();
    if (m_model.displayCalendar().isSameDay(day, m_model.now()))
        return QStringLiteral("本日安排");
    return homeDateText(day, QStringLiteral("M月d日"), m_model.displayCalendar()) + QStringLiteral("安排");
}

// The order of the tests sets the priority: loading hides a read error, and a read error hides the
// connected state. A missing calendar source and an unconnected one give the same text.
QString WorkbenchHomeCalendar::emptyText() const
{
    const CalendarGlanceSource *calendar = m_model.calendar();
    if (calendar == nullptr)
        return QStringLiteral("这天暂无本机待办 · 系统日历未连接");
    if (calendar->glance().isLoading)
        return QStringLiteral("正在读取当天安排…");
    if (calendar->glance().overviewReadError || calendar->glance().remindersReadError)
        return QStringLiteral("部分来源读取失败，可进入日历查看。");
    if (calendar->glance().isCalendarConnected)
        return QStringLiteral("这一天暂时没有安排");
    return QStringLiteral("这天暂无本机待办 · 系统日历未连接");
}

// Keeps one day of the grid reachable by Tab. The click handler recognises that day by its focus
// policy.
void WorkbenchHomeCalendar::holdTabStop(std::size_t index)
{
    WBDayGridKeys::holdTabStop(m_days, index);
}

// Handles arrow keys for the day buttons; other events, and those of other objects, go on to the
// base class.
bool WorkbenchHomeCalendar::eventFilter(QObject *watched, QEvent *event)
{
    WBDayGridKeys::focusPressedDay(m_days, watched, event);
    const int step = WBDayGridKeys::arrowStep(event);
    const auto found = std::find(m_days.begin(), m_days.end(), watched);
    if (step == 0 || found == m_days.end())
        return QWidget::eventFilter(watched, event);
    // The days of the months beside are in the grid too: the arrows reach them as they reach the month's own.
    const int shown = int(std::min(m_days.size(), m_model.month().days.size()));
    // From index 41 of a full grid, a step of 1 gives 42, which fails the test below, so the focus
    // stays where it is instead of wrapping.
    const int target = int(found - m_days.begin()) + step;
    if (target >= 0 && target < shown) {
        // The arrows move the focus and the Tab stop together but do not choose the day; the next
        // `refresh()` works out the stop again from the model.
        holdTabStop(std::size_t(target));
        m_days[std::size_t(target)]->setFocus(Qt::OtherFocusReason);
    }
    // The arrow is consumed even at the grid's edge, otherwise the button would go on to apply its
    // own arrow key handling.
    return true;
}

// Brings the whole card in line with the model. The rows must be rebuilt before the layout, which
// places whatever `m_rows` holds, and the height must be set before the change is announced.
void WorkbenchHomeCalendar::refresh()
{
    const auto &days = m_model.month().days;
    for (std::size_t index = 0; index < m_days.size(); ++index) {
        HomeTextButton *button = m_days[index];
        button->setVisible(index < days.size());
        if (index >= days.size())
            continue;
        const auto &day = days[index];
        button->setObjectName(day.identifier);
        button->setAccessibleName(day.description);
        button->setToolTip(day.description);
        // Must precede `setChecked()`, which Qt ignores on a button that is not checkable. Setting
        // the state from the model also undoes the toggle that a click makes on a checkable
        // button.
        button->setCheckable(true);
        button->setChecked(day.selected);
        // The selected state carries the choice and the value says it, as the calendar page's days do; the
        // description is left for help.
        WorkbenchAccessibleChoice::setChosen(button, day.selected);
        // Being chosen comes before being today, so a chosen today is read as "已选择".
        WorkbenchAccessibleChoice::setValue(button, day.selected ? QStringLiteral("已选择")
                                                    : day.today  ? QStringLiteral("今天")
                                                                 : QStringLiteral("未选择"));
        button->update();
    }
    // The grid is one Tab stop: the chosen day, else today, else the first. (A click moves the focus along with the
    // chosen day, which a day of the month beside carries to its own month.)
    std::size_t stop = 0;
    // Ends both searches at the first match: with today at index 4 and the chosen day at 10, the
    // stop is 10, and the second loop does not run.
    bool found = false;
    for (std::size_t index = 0; index < days.size() && index < m_days.size() && !found; ++index)
        if (days[index].selected) {
            stop = index;
            found = true;
        }
    for (std::size_t index = 0; index < days.size() && index < m_days.size() && !found; ++index)
        if (days[index].today) {
            stop = index;
            found = true;
        }
    holdTabStop(stop);
    // An agenda row control the keyboard stands on (the toggle just pressed, the title) is made again below: the
    // focus goes to its counterpart, so a keyboard user keeps the place in the day's list.
    m_place.note(std::vector<HomeCalendarEntryRow *>(m_rows.begin(), m_rows.end()));
    for (HomeCalendarAgendaRow *row : m_rows) {
        // Later: the row may be the sender of the click that led here.
        row->hide();
        row->deleteLater();
    }
    // Emptied at once although the rows are deleted later, so that the layout below does not place
    // rows on their way out.
    m_rows.clear();
    m_details->setVisible(m_model.showingDay());
    if (m_model.showingDay()) {
        const auto &entries = m_model.dayEntries();
        const std::size_t limit = homeAgendaLimit(entries.size(), m_maximumHeight);
        for (std::size_t index = 0; index < limit; ++index) {
            auto *row = new HomeCalendarAgendaRow(entries[index], m_model, m_details);
            // A child created under a parent that is already visible stays hidden until it is
            // shown explicitly.
            row->show();
            m_rows.push_back(row);
        }
        // Just a storage error blocks adding; without a calendar source the button stays enabled.
        m_add->setEnabled(!(m_model.calendar() && m_model.calendar()->glance().storageError));
        // The same control of the row at the same place (a toggle disabled while the model works waits on the
        // title until it is enabled again), else the details' own buttons.
        m_place.restore(std::vector<HomeCalendarEntryRow *>(m_rows.begin(), m_rows.end()),
                        m_add->isEnabled() ? static_cast<QWidget *>(m_add) : m_view);
    }
    m_count->setSpokenText(countText());
    const int height = cardHeight();
    // Equal minimum and maximum fix the height, so a surrounding layout can vary the width alone.
    setMinimumHeight(height);
    setMaximumHeight(height);
    layoutChildren();
    update();
    if (height != m_lastHeight) {
        // Stored before the signal: a listener that calls `setMaximumCardHeight()` comes back into
        // `refresh()`, which must compare with the new height.
        m_lastHeight = height;
        updateGeometry();
        Q_EMIT heightChanged();
    }
}

// Places the children from the current width and height without changing the card's size, so
// `resizeEvent()` can call it without causing another resize.
void WorkbenchHomeCalendar::layoutChildren()
{
    const int left = 14;
    const int inner = qMax(0, width() - 28);
    int top = 12;
    // The three buttons are placed from the right edge inwards with gaps of 2. At a card width of
    // 350, inner is 322 and they start at 310, 272 and 244.
    m_next->setGeometry(left + inner - 26, top + 1, 26, 26);
    m_today->setGeometry(left + inner - 26 - 2 - 36, top + 1, 36, 26);
    m_previous->setGeometry(left + inner - 26 - 2 - 36 - 2 - 26, top + 1, 26, 26);
    // Skips the title line, a gap and the weekday names, so the grid starts at 70, where the names
    // painted in `paintEvent()` end.
    top += 28 + 6 + 24;
    const double column = inner / 7.0;
    for (std::size_t index = 0; index < m_days.size(); ++index) {
        const int row = int(index) / 7;
        const int col = int(index) % 7;
        // Both corners of the `QRect` are inclusive, hence the -1 and the 35. Truncating shared
        // column edges leaves no gaps: with inner at 300, the first two columns cover offsets 0 to
        // 41 and 42 to 84.
        m_days[index]->setGeometry(QRect(QPoint(left + int(col * column), top + row * 36),
                                         QPoint(left + int((col + 1) * column) - 1, top + row * 36 + 35)));
    }
    const int detailsTop = monthBlockHeight - 10;
    m_details->setGeometry(left, detailsTop, inner, qMax(0, height() - detailsTop - 10));
    // From here the coordinates are relative to `m_details`; the 5 at the top lines the buttons up
    // with the title, which is painted in card coordinates.
    m_add->setGeometry(inner - 26, 3 + 2, 26, 26);
    m_view->setGeometry(inner - 26 - 6 - 36, 3 + 2, 36, 26);
    const QRectF count = countPlace();
    m_count->setVisible(!count.isEmpty());
    // `countPlace()` answers in card coordinates, so the origin of `m_details` is taken off: a
    // count at x 70 lands at 56.
    m_count->setGeometry(count.translated(-left, -detailsTop).toAlignedRect());
    // The month's title and the day's title are read as the texts they are, ahead of the controls beside them.
    HomeAccessibleRegion::setDrawnTexts(this, {{m_model.month().title, QRect(left, 12, qMax(0, inner - 100), 28)}});
    if (m_model.showingDay()) {
        const QRectF title = titlePlace();
        const qreal titleWidth =
            std::min(title.width(), HomePainting::textWidth(detailsTitle(), homeFont(12, QFont::Medium)));
        std::vector<HomeAccessibleRegion::DrawnText> drawn{
            {detailsTitle(), QRectF(title.left(), title.top(), titleWidth, title.height())
                                 .translated(-left, -detailsTop)
                                 .toAlignedRect()}};
        // A day without entries says why in the line the body draws (loading, a failed source, nothing planned).
        if (m_model.dayEntries().empty())
            drawn.push_back({emptyText(), QRect(0, detailsHeaderHeight, inner, agendaRowHeight)});
        HomeAccessibleRegion::setDrawnTexts(m_details, drawn);
    }
    int rowTop = detailsHeaderHeight;
    for (HomeCalendarAgendaRow *row : m_rows) {
        row->setGeometry(0, rowTop, inner, agendaRowHeight);
        rowTop += agendaRowHeight;
    }
}

// The height depends on the entries and the limit, not on the width, so a new layout is enough
// here.
void WorkbenchHomeCalendar::resizeEvent(QResizeEvent *)
{
    layoutChildren();
}

// The model is asked to sync each time the card is shown, not just when it is built.
void WorkbenchHomeCalendar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model.syncWithModel();
}

// Draws what no child draws: the card's surface, the month title, the weekday names and the
// details' texts. Those last ones lie beneath `m_details`, so that widget must not get an opaque
// background.
void WorkbenchHomeCalendar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, 15, false, std::nullopt)
        .paint(painter, QRectF(rect()), palette);
    const qreal left = 14;
    const qreal inner = width() - 28;
    HomePainting::text(painter, QRectF(left, 12, inner - 100, 28), m_model.month().title, homeFont(13, QFont::Medium),
                       palette.ink());
    // The names run from Monday, while the buttons are placed by index alone, so the model's days
    // have to begin on a Monday for the columns to match.
    static const char *const names[] = {"一", "二", "三", "四", "五", "六", "日"};
    const qreal column = inner / 7.0;
    for (int index = 0; index < 7; ++index)
        HomePainting::text(painter, QRectF(left + index * column, 12 + 28 + 6, column, 24),
                           QString::fromUtf8(names[index]), homeFont(11), palette.secondaryText(), Qt::AlignCenter);
    if (!m_model.showingDay())
        return;
    const qreal top = monthBlockHeight - 10;
    painter.fillRect(QRectF(left, top + 2, inner, 1), palette.separator());
    HomePainting::text(painter, titlePlace(), detailsTitle(), homeFont(12, QFont::Medium), palette.ink());
    const QString count = countText();
    if (!count.isEmpty())
        HomePainting::text(painter, countPlace(), count, homeFont(11), palette.secondaryText());
    if (m_model.dayEntries().empty())
        HomePainting::text(painter, QRectF(left, top + detailsHeaderHeight, inner, 36), emptyText(), homeFont(11),
                           palette.text());
}

} // namespace QuorvelDarireri
