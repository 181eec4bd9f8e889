#include "QuorvelDarireri/CalendarPage/CalendarEntryList.h"

#include "QuorvelDarireri/Calendar/CalendarAgendaRow.h"
#include "QuorvelDarireri/CalendarPage/CalendarFocusOrder.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleMarker.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {

/// The list is a Tab stop of its own (arrows and Page Down scroll it): a screen reader meets it as the list of
/// entries it names, not as a nameless filler of the page, which is what a plain scroll area reads as.
QAccessibleInterface *entryListAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String(CalendarEntryList::staticMetaObject.className()))
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::List);
}

} // namespace

/// Paints the headings and status lines; the rows are child widgets placed over it.
class CalendarEntryList::Canvas final : public QWidget
{
public:
    explicit Canvas(CalendarEntryList *list) : QWidget(nullptr), m_list(list) {}

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        const QRect dirty = event->rect();
        const auto &items = m_list->m_items;
        for (std::size_t index = 0; index < items.size(); ++index) {
            const Item &item = items[index];
            if (item.kind == Item::Kind::row)
                continue;
            const int top = m_list->m_tops[index];
            const int height = m_list->m_heights[index];
            if (top > dirty.bottom() || top + height < dirty.top())
                continue;
            QFont font = this->font();
            if (item.kind == Item::Kind::heading) {
                font.setPixelSize(11);
                painter.setFont(font);
                painter.setPen(palette.secondaryText());
                painter.drawText(QRectF(0, top, width(), 24), Qt::AlignLeft | Qt::AlignBottom, item.text);
            } else {
                font.setPixelSize(12);
                painter.setFont(font);
                painter.setPen(item.warning ? palette.warning() : palette.secondaryText());
                painter.drawText(QRectF(0, top + 14, width(), height - 28), Qt::AlignCenter | Qt::TextWordWrap,
                                 item.text);
            }
        }
    }

private:
    CalendarEntryList *m_list;
};

CalendarEntryList::CalendarEntryList(CalendarModel &model, QWidget *parent)
    : WorkbenchScrollView(nullptr, Qt::Vertical, true, parent), m_model(model),
      m_rows(
          {.count = [this] { return m_items.size(); },
           .frame = [this](std::size_t index) { return QRect(0, m_tops[index], m_canvas->width(), m_heights[index]); },
           .bind = [this](CalendarAgendaRow *row, std::size_t index) { return bindRow(row, index); },
           .hasRow = [this](std::size_t index) { return m_items[index].kind == Item::Kind::row; },
           // Rows no entry needs now go; a list that shrank keeps no hidden widgets around.
           .sparesKept = 0})
{
    static const bool described = [] {
        QAccessible::installFactory(entryListAccessible);
        return true;
    }();
    (void)described;
    m_canvas = new Canvas(this);
    m_canvas->setAutoFillBackground(false);
    setWidget(m_canvas);
    // The scroll area gives its content an opaque background; the list lies on the card's surface.
    m_canvas->setAutoFillBackground(false);
    setWidgetResizable(false);
}

int CalendarEntryList::heightOf(const Item &item, int width) const
{
    switch (item.kind) {
    case Item::Kind::heading:
        return kHeadingHeight;
    case Item::Kind::status: {
        // A status line wraps onto as many lines as it needs: a long failure sentence is never cut to the height of
        // one line. Each line beyond the first adds its height to the one-line status.
        QFont font = m_canvas->font();
        font.setPixelSize(12);
        const QFontMetricsF metrics(font);
        const double wrapped =
            metrics
                .boundingRect(QRectF(0, 0, std::max(1, width), 100000), Qt::AlignCenter | Qt::TextWordWrap, item.text)
                .height();
        const double oneLine = metrics.boundingRect(QRectF(0, 0, 100000, 100000), Qt::AlignCenter, item.text).height();
        return kStatusHeight + std::max(0, int(std::ceil(wrapped)) - int(std::ceil(oneLine)));
    }
    case Item::Kind::row:
        return CalendarAgendaRow::rowHeight(item.showTime);
    }
    return 0;
}

void CalendarEntryList::layItems()
{
    const int width = viewport()->width();
    m_laidOutWidth = width;
    m_tops.assign(m_items.size(), 0);
    m_heights.assign(m_items.size(), 0);
    int top = 0;
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        m_tops[index] = top;
        m_heights[index] = heightOf(m_items[index], width);
        top += m_heights[index];
    }
}

void CalendarEntryList::setItems(std::vector<Item> items)
{
    // The rows on screen stay as widgets and take the new entries: a model change rebinds a screenful of rows
    // instead of building and polishing new ones.
    m_rows.unbindAll();
    m_items = std::move(items);
    layItems();
    m_canvas->resize(viewport()->width(), contentHeight());
    m_canvas->update();
    materialize();
}

int CalendarEntryList::itemTop(std::size_t index) const
{
    return index < m_tops.size() ? m_tops[index] : contentHeight();
}

int CalendarEntryList::contentHeight() const
{
    return m_items.empty() ? 0 : m_tops.back() + m_heights.back();
}

void CalendarEntryList::scrollToItem(std::size_t index)
{
    verticalScrollBar()->setValue(itemTop(index));
    materialize();
}

void CalendarEntryList::resizeEvent(QResizeEvent *event)
{
    WorkbenchScrollView::resizeEvent(event);
    // Status lines take the lines the new width needs; the rows below them move with them.
    const bool relaid = viewport()->width() != m_laidOutWidth;
    if (relaid)
        layItems();
    m_canvas->resize(viewport()->width(), contentHeight());
    for (auto &[index, row] : m_rows.live())
        if (row) {
            if (relaid)
                row->setGeometry(0, m_tops[index], m_canvas->width(), m_heights[index]);
            else
                row->resize(m_canvas->width(), row->height());
        }
    if (relaid)
        m_canvas->update();
    materialize();
}

void CalendarEntryList::scrollContentsBy(int dx, int dy)
{
    WorkbenchScrollView::scrollContentsBy(dx, dy);
    materialize();
}

bool CalendarEntryList::viewportEvent(QEvent *event)
{
    // The rows beyond the view are built right after the first frame has been drawn, off the opening's path; the
    // content already has its full height, so the scroll range is right from the start.
    if (event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        QMetaObject::invokeMethod(this, &CalendarEntryList::materialize, Qt::QueuedConnection);
    }
    return WorkbenchScrollView::viewportEvent(event);
}

CalendarAgendaRow *CalendarEntryList::bindRow(CalendarAgendaRow *row, std::size_t index)
{
    const Item &item = m_items[index];
    if (row)
        row->bind(*item.entry, item.showTime, item.last);
    else
        row = new CalendarAgendaRow(m_model, *item.entry, item.showTime, item.last, m_canvas);
    row->setGeometry(0, m_tops[index], m_canvas->width(), m_heights[index]);
    return row;
}

void CalendarEntryList::materialize()
{
    // Until the first paint only the rows one sees are built (see `buildsBeyondView`).
    const auto [from, to] =
        WBRecycledList<CalendarAgendaRow>::windowAround(verticalScrollBar()->value(), viewport()->height(), m_painted);
    m_rows.materialize(from, to);
    placeTextMarkers(from, to);
    orderForReading();
    // Tab goes from the list to its rows top to bottom: a row built or rebound while scrolling stands in the order
    // where it is shown, not where the toolkit put the widget it reuses.
    std::vector<QWidget *> rows;
    for (const auto &[index, row] : m_rows.live())
        if (row)
            rows.push_back(row);
    CalendarFocusOrder::chain(this, rows);
}

void CalendarEntryList::orderForReading()
{
    // Assistive technology meets the canvas's children in the toolkit's order, which is the order they were made
    // or last reused in (every heading after the rows of the first screen): they are put in the order they stand.
    std::vector<QWidget *> shown;
    for (QObject *child : m_canvas->children())
        if (auto *widget = qobject_cast<QWidget *>(child); widget != nullptr && !widget->isHidden())
            shown.push_back(widget);
    const auto above = [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); };
    if (std::is_sorted(shown.begin(), shown.end(), above))
        return;
    std::stable_sort(shown.begin(), shown.end(), above);
    for (QWidget *widget : shown)
        widget->raise();
}

void CalendarEntryList::placeTextMarkers(int from, int to)
{
    // The headings ("3月2日 周一") and status lines are painted on the canvas: each near the view gets an element
    // of its own, so that a screen reader meets them between the rows they head.
    std::size_t used = 0;
    const auto after = std::upper_bound(m_tops.begin(), m_tops.end(), from);
    std::size_t index = after == m_tops.begin() ? 0 : std::size_t(after - m_tops.begin()) - 1;
    for (; index < m_items.size() && m_tops[index] <= to; ++index) {
        const Item &item = m_items[index];
        if (item.kind == Item::Kind::row)
            continue;
        if (used == m_textMarkers.size())
            m_textMarkers.push_back(new WorkbenchAccessibleMarker(QStringLiteral("qz.calendar.list.text"), m_canvas));
        WorkbenchAccessibleMarker *marker = m_textMarkers[used++];
        marker->setText(item.text);
        marker->place(QRectF(0, m_tops[index], m_canvas->width(), m_heights[index]));
    }
    for (; used < m_textMarkers.size(); ++used) {
        m_textMarkers[used]->setText(QString());
        m_textMarkers[used]->place(QRectF());
    }
}

} // namespace QuorvelDarireri
