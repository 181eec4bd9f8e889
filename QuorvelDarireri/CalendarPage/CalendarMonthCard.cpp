/*
 * Creates the card's controls and 42 reusable day buttons once, then refills them from the
 * calendar model each time synchronize() runs. Clicks only call model operations, and nothing here
 * listens to the model, so a change shows after the owner synchronizes the card again. In week
 * mode synchronize() creates a week grid, and from then on a non-null m_week makes layoutParts()
 * and paintEvent() skip the month grid. The title and weekday row are painted rather than being
 * widgets, so painting and layout must derive their positions from the same constants.
 */
#include "QuorvelDarireri/CalendarPage/CalendarMonthCard.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarPage/CalendarDayCell.h"
#include "QuorvelDarireri/CalendarPage/CalendarPageAgenda.h"
#include "QuorvelDarireri/CalendarPage/CalendarWeekGrid.h"
#include "QuorvelDarireri/CalendarPage/WorkbenchCalendarDayButton.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBDayGridKeys.h"
#include "QuorvelDarireri/DesignKit/WBSegmentedChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"

#include "ZazovoruVoda/Calendar/WorkbenchDateText.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

namespace QuorvelDarireri {

namespace {

// With the padding of 14, the body starts at 14 + 32 + 10 = 56 and the month's day buttons at 56 +
// 24 + 4 = 84.
constexpr double kMonthHeaderHeight = 32;
constexpr double kMonthHeaderGap = 10;
constexpr double kWeekdayRowHeight = 24;
constexpr double kWeekdayRowGap = 4;
constexpr double kMonthGridGap = 4;
// Monday to Sunday. The buttons follow the order of the model's grid days unchanged, so those days
// have to start on a Monday to stand under the right title.
const char *const kWeekdayTitles[] = {"一", "二", "三", "四", "五", "六", "日"};

QFont monthCardFont(QFont font, int pixelSize, QFont::Weight weight = QFont::Normal)
{
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

} // namespace

CalendarMonthCard::CalendarMonthCard(CalendarModel &model, QWidget *parent) : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("qz.calendar.monthCard"));
    // Created in the order they stand from left to right, because Qt's default Tab order follows
    // creation.
    m_previous = WBButton::icon(QStringLiteral("chevron.left"), WBIconButtonStyle(28), this);
    m_today = new WBButton(QStringLiteral("今天"), WBButtonStyle(), this);
    m_next = WBButton::icon(QStringLiteral("chevron.right"), WBIconButtonStyle(28), this);
    m_previous->setObjectName(QStringLiteral("qz.calendar.previous"));
    m_next->setObjectName(QStringLiteral("qz.calendar.next"));
    m_today->setObjectName(QStringLiteral("qz.calendar.today"));
    m_mode = new WBSegmentedChoice(QVariant(int(CalendarPresentationMode::month)),
                                   {{QVariant(int(CalendarPresentationMode::month)), QStringLiteral("月")},
                                    {QVariant(int(CalendarPresentationMode::week)), QStringLiteral("周")}},
                                   34.0, QStringLiteral("qz.calendar.view-mode"), std::nullopt, this);
    connect(m_previous, &QAbstractButton::clicked, this, [this] { step(-1); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { step(1); });
    connect(m_today, &QAbstractButton::clicked, this, [this] { m_model.showToday(); });
    connect(m_mode, &WBSegmentedChoice::selectionChanged, this,
            [this](const QVariant &value) { m_model.setPresentationMode(CalendarPresentationMode(value.toInt())); });
    const ZazovoruVoda::Calendar calendar = m_model.calendar();
    // Six weeks of seven days, the largest month grid; shorter months hide the buttons they don't
    // need instead of deleting them.
    for (int index = 0; index < 42; ++index) {
        auto *button = new WorkbenchCalendarDayButton(calendar, this);
        // The date is read at the click, not captured here, because synchronize() gives the same
        // button other days later.
        connect(button, &QAbstractButton::clicked, this, [this, button] { m_model.selectDay(button->day().date); });
        button->installEventFilter(this);
        m_days.push_back(button);
    }
    synchronize();
}

bool CalendarMonthCard::weekMode() const
{
    return m_model.presentationMode() == CalendarPresentationMode::week;
}

void CalendarMonthCard::step(int n)
{
    if (weekMode()) {
        // step(-1) asks for the day 7 days earlier. If the calendar has no answer, the step falls
        // through to moving the displayed month.
        if (const auto day = m_model.calendar().addingDays(7 * n, m_model.selectedDay())) {
            m_model.selectDay(*day);
            return;
        }
    }
    m_model.moveDisplayedMonth(n);
}

void CalendarMonthCard::setMetrics(double rowHeight, double pageWidth)
{
    // Equal metrics change no position, so repeated calls from the page's layout cost nothing.
    if (rowHeight == m_rowHeight && pageWidth == m_pageWidth)
        return;
    m_rowHeight = rowHeight;
    m_pageWidth = pageWidth;
    layoutParts();
}

void CalendarMonthCard::synchronize()
{
    const ZazovoruVoda::Calendar calendar = m_model.calendar();
    m_title = QString::fromStdString(ZazovoruVoda::WorkbenchDateText::yearMonth(m_model.displayedMonth(), calendar));
    // The title is painted: the card carries it as its name, so a screen reader entering the card hears the month.
    setAccessibleName(m_title);
    const bool week = weekMode();
    m_mode->setSelection(QVariant(int(week ? CalendarPresentationMode::week : CalendarPresentationMode::month)));
    // The arrows move by a week or by a month, so their spoken names and tooltips have to follow
    // the mode.
    const QString previous = week ? QStringLiteral("上一周") : QStringLiteral("上个月");
    const QString next = week ? QStringLiteral("下一周") : QStringLiteral("下个月");
    m_previous->setAccessibleName(previous);
    m_previous->setProperty("accessibleLabel", previous);
    m_previous->setToolTip(previous);
    m_next->setAccessibleName(next);
    m_next->setProperty("accessibleLabel", next);
    m_next->setToolTip(next);

    if (week) {
        for (auto *button : m_days)
            button->hide();
        // With no shown days, the arrow-key handling has no target among the hidden buttons.
        m_shownDays = 0;
        // The 70 is padding, header and gap: 14 + 32 + 10 + 14. A card 500 high gives the grid
        // 430, the same height layoutParts() hands it afterwards.
        if (!m_week)
            m_week = new CalendarWeekGrid(m_model, std::max(0, height() - 70), 38, this);
        m_week->synchronize();
        m_week->show();
    } else {
        if (m_week) {
            // Deletion waits for the event loop, so a grid whose own handler led here isn't
            // destroyed during the call. Until then it must be hidden, and the pointer is cleared
            // at once because layout and painting choose the month by it.
            m_week->hide();
            m_week->deleteLater();
            m_week = nullptr;
        }
        const std::vector<ZazovoruVoda::Date> days = m_model.monthGridDays();
        // Each cell reads its day's list in the month agenda; only the markers are taken from it.
        const auto agenda = m_model.monthAgenda();
        const std::size_t lists = agenda->days().size();
        // The start of today by the model's own clock.
        const ZazovoruVoda::Date today = m_model.upcomingInterval().start;
        // The smallest count keeps every index below valid in all three lists: 35 grid days with
        // 35 agenda lists fill 35 of the 42 buttons and hide the last 7.
        m_shownDays = std::min({days.size(), lists, m_days.size()});
        for (std::size_t index = 0; index < m_days.size(); ++index) {
            if (index < m_shownDays) {
                m_days[index]->setDay(CalendarDayCell::make(m_model, days[index], calendar, agenda->cellEntries(index)),
                                      calendar, today);
                m_days[index]->show();
            } else {
                m_days[index]->hide();
            }
        }
        // One Tab stop for the grid: the focused day, else the selected one, else the month's first.
        std::optional<std::size_t> stop;
        // Focus comes first, so a refresh doesn't move the Tab stop away from the day a keyboard
        // user is on. A focused button that now shows a neighbouring month's day doesn't count.
        for (std::size_t index = 0; index < m_shownDays && !stop; ++index)
            if (m_days[index]->hasFocus() && !m_days[index]->day().outside)
                stop = index;
        for (std::size_t index = 0; index < m_shownDays && !stop; ++index)
            if (m_days[index]->day().selected && !m_days[index]->day().outside)
                stop = index;
        for (std::size_t index = 0; index < m_shownDays && !stop; ++index)
            if (!m_days[index]->day().outside)
                stop = index;
        // Without a candidate the index is one past the last button and names no day.
        holdTabStop(stop.value_or(m_days.size()));
    }
    // Comes last because m_week and m_shownDays, both settled above, decide what is placed.
    layoutParts();
    update();
}

void CalendarMonthCard::holdTabStop(std::size_t index)
{
    WBDayGridKeys::holdTabStop(m_days, index);
}

bool CalendarMonthCard::eventFilter(QObject *watched, QEvent *event)
{
    WBDayGridKeys::focusPressedDay(m_days, watched, event);
    const int step = WBDayGridKeys::arrowStep(event);
    const auto found = std::find(m_days.begin(), m_days.end(), watched);
    // Events that aren't arrow steps, or come from an object other than a day button, take the
    // normal path.
    if (step == 0 || found == m_days.end())
        return QWidget::eventFilter(watched, event);
    // The focus stays inside the month: a day of the months beside is passed over.
    const int target = int(found - m_days.begin()) + step;
    // The target is signed so that a step of -1 from the first button gives -1 and is refused
    // instead of wrapping to a huge index.
    if (target >= 0 && target < int(m_shownDays) && !m_days[std::size_t(target)]->day().outside) {
        // The Tab stop travels with the focus, so leaving the grid and tabbing back returns to
        // this day.
        holdTabStop(std::size_t(target));
        m_days[std::size_t(target)]->setFocus(Qt::OtherFocusReason);
    }
    // The arrow is consumed even when the focus stays put; otherwise QAbstractButton's own arrow
    // handling could move it to another widget.
    return true;
}

void CalendarMonthCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void CalendarMonthCard::layoutParts()
{
    const QRectF inner = QRectF(rect()).adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const double spacing = m_pageWidth < 800 ? 4 : 6;
    double right = inner.right();
    // Works from the trailing edge inwards: `right` is where the next control ends. A control 100
    // wide ending at 900 starts at 800, and with a spacing of 6 and a leading padding of 4 the
    // next one ends at 790.
    const auto place = [&](QWidget *widget, double leadingPadding = 0) {
        const QSize size = widget->sizeHint();
        right -= size.width();
        widget->setGeometry(int(std::round(right)), int(inner.top() + (kMonthHeaderHeight - size.height()) / 2),
                            size.width(), size.height());
        right -= spacing + leadingPadding;
    };
    place(m_mode, 4);
    place(m_next);
    place(m_today);
    place(m_previous);

    const double bodyTop = inner.top() + kMonthHeaderHeight + kMonthHeaderGap;
    if (m_week) {
        m_week->setGeometry(int(inner.left()), int(bodyTop), int(inner.width()), int(inner.bottom() - bodyTop));
        m_week->setGridHeight(inner.bottom() - bodyTop);
        return;
    }
    // Seven columns share the width left by six gaps: 724 gives (724 - 24) / 7 = 100. Index 8 then
    // lands in the second column and second row, 104 to the right and one row height plus 4 down.
    // A card too narrow for the gaps gets zero, not a negative width.
    const double column = std::max(0.0, (inner.width() - 6 * kMonthGridGap) / 7);
    const double gridTop = bodyTop + kWeekdayRowHeight + kWeekdayRowGap;
    for (std::size_t index = 0; index < m_shownDays; ++index) {
        const double x = inner.left() + (index % 7) * (column + kMonthGridGap);
        const double y = gridTop + (index / 7) * (m_rowHeight + kMonthGridGap);
        m_days[index]->setGeometry(QRectF(x, y, column, m_rowHeight).toRect());
    }
}

void CalendarMonthCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, 15).paint(painter, QRectF(rect()), palette);
    const QRectF inner = QRectF(rect()).adjusted(kPadding, kPadding, -kPadding, -kPadding);
    painter.setFont(monthCardFont(font(), 13, QFont::Medium));
    painter.setPen(palette.ink());
    // The title never truncates: the controls stand at the trailing edge and the flexible space gives way.
    painter.drawText(QRectF(inner.left(), inner.top(), inner.width(), kMonthHeaderHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, m_title);
    // The week grid fills the whole body, so the weekday row belongs to month mode alone.
    if (m_week)
        return;
    // Has to stay the same formula as in layoutParts(), or the weekday titles drift off their
    // columns.
    const double column = std::max(0.0, (inner.width() - 6 * kMonthGridGap) / 7);
    const double rowTop = inner.top() + kMonthHeaderHeight + kMonthHeaderGap;
    painter.setFont(monthCardFont(font(), 11));
    painter.setPen(palette.secondaryText());
    for (int index = 0; index < 7; ++index)
        painter.drawText(QRectF(inner.left() + index * (column + kMonthGridGap), rowTop, column, kWeekdayRowHeight),
                         Qt::AlignCenter, QString::fromUtf8(kWeekdayTitles[index]));
}

} // namespace QuorvelDarireri
