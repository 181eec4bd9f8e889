#include "QuorvelDarireri/CalendarPage/CalendarEntryList.h"

#include "QuorvelDarireri/Calendar/CalendarAgendaRow.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace QuorvelDarireri {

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
            const int height = heightOf(item);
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
    : WorkbenchScrollView(nullptr, Qt::Vertical, true, parent), m_model(model)
{
    m_canvas = new Canvas(this);
    m_canvas->setAutoFillBackground(false);
    setWidget(m_canvas);
    // The scroll area gives its content an opaque background; the list lies on the card's surface.
    m_canvas->setAutoFillBackground(false);
    setWidgetResizable(false);
}

int CalendarEntryList::heightOf(const Item &item)
{
    switch (item.kind) {
    case Item::Kind::heading:
        return kHeadingHeight;
    case Item::Kind::status:
        return kStatusHeight;
    case Item::Kind::row:
        return CalendarAgendaRow::rowHeight(item.showTime);
    }
    return 0;
}

void CalendarEntryList::setItems(std::vector<Item> items)
{
    // The rows on screen stay as widgets and take the new entries: a model change rebinds a screenful of rows
    // instead of building and polishing new ones.
    for (auto &[index, row] : m_live)
        if (row)
            m_spare.push_back(static_cast<CalendarAgendaRow *>(row.data()));
    m_live.clear();
    m_items = std::move(items);
    m_tops.assign(m_items.size(), 0);
    int top = 0;
    for (std::size_t index = 0; index < m_items.size(); ++index) {
        m_tops[index] = top;
        top += heightOf(m_items[index]);
    }
    m_canvas->resize(viewport()->width(), top);
    m_canvas->update();
    materialize();
}

int CalendarEntryList::itemTop(std::size_t index) const
{
    return index < m_tops.size() ? m_tops[index] : contentHeight();
}

int CalendarEntryList::contentHeight() const
{
    return m_items.empty() ? 0 : m_tops.back() + heightOf(m_items.back());
}

void CalendarEntryList::scrollToItem(std::size_t index)
{
    verticalScrollBar()->setValue(itemTop(index));
    materialize();
}

void CalendarEntryList::resizeEvent(QResizeEvent *event)
{
    WorkbenchScrollView::resizeEvent(event);
    m_canvas->resize(viewport()->width(), contentHeight());
    for (auto &[index, row] : m_live)
        if (row)
            row->resize(m_canvas->width(), row->height());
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

void CalendarEntryList::materialize()
{
    // Half a screen above and below stays built, so a wheel step mostly meets rows that exist already.
    const int viewportHeight = std::max(viewport()->height(), 200);
    const int margin = m_painted ? viewportHeight / 2 : 0;
    const int from = verticalScrollBar()->value() - margin;
    const int to = verticalScrollBar()->value() + viewportHeight + margin;
    for (auto it = m_live.begin(); it != m_live.end();) {
        const int top = m_tops[it->first];
        if (top + heightOf(m_items[it->first]) < from || top > to) {
            if (it->second)
                m_spare.push_back(static_cast<CalendarAgendaRow *>(it->second.data()));
            it = m_live.erase(it);
        } else {
            ++it;
        }
    }
    const auto first = std::upper_bound(m_tops.begin(), m_tops.end(), from);
    std::size_t index = first == m_tops.begin() ? 0 : std::size_t(first - m_tops.begin() - 1);
    for (; index < m_items.size() && m_tops[index] <= to; ++index) {
        const Item &item = m_items[index];
        if (item.kind != Item::Kind::row || m_live.count(index))
            continue;
        CalendarAgendaRow *row = nullptr;
        while (!row && !m_spare.empty()) {
            row = m_spare.back();
            m_spare.pop_back();
        }
        if (row)
            row->bind(*item.entry, item.showTime, item.last);
        else
            row = new CalendarAgendaRow(m_model, *item.entry, item.showTime, item.last, m_canvas);
        row->setGeometry(0, m_tops[index], m_canvas->width(), heightOf(item));
        row->show();
        m_live.emplace(index, row);
    }
    // Rows no entry needs now go; a list that shrank keeps no hidden widgets around.
    for (const QPointer<CalendarAgendaRow> &spare : m_spare)
        if (spare) {
            spare->hide();
            spare->deleteLater();
        }
    m_spare.clear();
}

} // namespace QuorvelDarireri
