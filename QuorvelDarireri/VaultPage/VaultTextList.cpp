/*
 * Shows a scrolling list of vault texts while keeping row widgets only for the part near the
 * viewport. The list holds positions into the documents model rather than the documents;
 * setTexts() replaces them, and scrolling, resizing and new texts all end in materialize(), which
 * works out the range of rows needed. The pool calls back into bindRow() to make or refill a row,
 * and a row given back is emptied. A click hands the row's id to the owner's callback.
 */
#include "QuorvelDarireri/VaultPage/VaultTextList.h"

#include "QuorvelDarireri/DesignKit/ButtonKeys.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Vault/VaultDocumentsModel.h"
#include "QuorvelDarireri/VaultPage/VaultFormLabel.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <algorithm>

namespace QuorvelDarireri {

namespace {

// Also keeps the text of a bound row from being empty, which is how the park callback tells a row
// in use from one already released.
const QString kUntitledRow = QStringLiteral("未命名文本");

// Seconds become milliseconds before the cast drops what is left: 1.5 s gives 1500 ms. The result
// is in the machine's local time zone.
QString rowClockText(const ZazovoruVoda::Date &date)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(qint64(date.unixSeconds() * 1000.0)).toLocalTime();
    return local.toString(QStringLiteral("yyyy年MM月dd日 HH:mm"));
}

/// Rows kept bound beyond the viewport, above and below, so a short scroll finds them ready.
constexpr int kOverscan = 4;
/// Pooled rows kept for later at most, beyond those bound now.
constexpr std::size_t kSpareRows = 8;

} // namespace

VaultTextRow::VaultTextRow(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("qz.vault.text.row"));
    setFixedHeight(VaultTextList::kRowHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // The open text is the list's selected row.
    WorkbenchAccessibleChoice::mark(this, WorkbenchAccessibleChoice::Kind::listRow);
}

VaultTextRow::VaultTextRow(const ZazovoruVoda::Uuid &id, const QString &title, const QString &subtitle, bool selected,
                           QWidget *parent)
    : VaultTextRow(parent)
{
    bind(id, title, subtitle, selected);
}

// The id is stored before the comparison, because two texts can share title, subtitle and
// selection; returning earlier would leave a click opening the previous text. When nothing visible
// changed, the repaint and the accessibility updates are skipped.
void VaultTextRow::bind(const ZazovoruVoda::Uuid &id, const QString &title, const QString &subtitle, bool selected)
{
    m_id = id;
    if (title == text() && subtitle == m_subtitle && selected == m_selected)
        return;
    setText(title);
    setAccessibleName(title);
    // The category and the time of the last change, heard after the title as the row shows them under it.
    setAccessibleDescription(subtitle);
    m_subtitle = subtitle;
    m_selected = selected;
    WorkbenchAccessibleChoice::setChosen(this, selected);
    update();
}

// Leaves title and subtitle empty, so the next bind() with a real title differs from them and
// fills the row in full.
void VaultTextRow::release()
{
    hide();
    m_id = {};
    setText(QString());
    setAccessibleName(QString());
    setAccessibleDescription(QString());
    m_subtitle.clear();
    m_selected = false;
    WorkbenchAccessibleChoice::setChosen(this, false);
}

void VaultTextRow::keyPressEvent(QKeyEvent *event)
{
    // A key reported as taken must not reach the base class as well.
    if (ButtonKeys::takeReturn(*this, *event))
        return;
    QAbstractButton::keyPressEvent(event);
}

QSize VaultTextRow::sizeHint() const
{
    // The width is only a hint; the list sets each row's geometry to the width of its canvas.
    return {200, VaultTextList::kRowHeight};
}

void VaultTextRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    if (m_selected) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(shape, palette.accentFill());
    }
    const QRectF inner = QRectF(rect()).adjusted(10, 0, -10, 0);
    QFont title = font();
    title.setPixelSize(13);
    title.setWeight(QFont::Medium);
    QFont small = font();
    small.setPixelSize(11);
    const QFontMetricsF titleMetrics(title);
    const QFontMetricsF smallMetrics(small);
    // Both lines and the gap of 3 are centred as one block. In a row 52 high with lines of 16 and
    // 13, the block is 32 and starts at 10.
    const double block = titleMetrics.height() + 3 + smallMetrics.height();
    const double top = (height() - block) / 2;
    painter.setFont(title);
    painter.setPen(palette.ink());
    painter.drawText(QRectF(inner.left(), top, inner.width(), titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(text(), Qt::ElideRight, inner.width()));
    painter.setFont(small);
    painter.setPen(palette.secondaryText());
    painter.drawText(QRectF(inner.left(), top + titleMetrics.height() + 3, inner.width(), smallMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     smallMetrics.elidedText(m_subtitle, Qt::ElideRight, inner.width()));
}

// The callbacks given to the pool use m_canvas, which is made only in the body, so they must not
// run before that.
VaultTextList::VaultTextList(VaultDocumentsModel &documents, std::function<void(const ZazovoruVoda::Uuid &)> select,
                             QWidget *parent)
    : WorkbenchScrollView(nullptr, Qt::Vertical, true, parent), m_documents(documents), m_select(std::move(select)),
      m_rows({.count = [this] { return m_positions.size(); },
              .frame =
                  [this](std::size_t index) {
                      return QRect(0, int(index) * (kRowHeight + kSpacing), m_canvas->width(), kRowHeight);
                  },
              .bind = [this](VaultTextRow *row, std::size_t index) { return bindRow(row, index); },
              .hasRow = {},
              // A hidden row keeps no title an accessibility tool could still read.
              .park =
                  [](VaultTextRow &row) {
                      // The test lets a row that is parked again go by without repeating the work.
                      if (!row.text().isEmpty())
                          row.release();
                  },
              .rowKey = {},
              .itemKey = {},
              .sparesKept = kSpareRows})
{
    setObjectName(QStringLiteral("qz.vault.list"));
    m_canvas = new QWidget;
    setWidget(m_canvas);
    // The scroll area fills its content by default; the card's surface shows through instead.
    m_canvas->setAutoFillBackground(false);
    // The canvas keeps the size given in setTexts() and resizeEvent(); a resizable widget would be
    // sized by the scroll area instead.
    setWidgetResizable(false);
    m_empty = new VaultFormLabel(QString(), VaultFormLabel::Role::secondaryText, 11, m_canvas);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 20, 0, 20);
    m_empty->setObjectName(QStringLiteral("qz.vault.list.empty"));
}

// Gaps lie only between rows: three rows take three heights and two gaps. An empty list takes the
// room of its message.
int VaultTextList::contentHeight() const
{
    if (m_positions.empty())
        return m_empty->sizeHint().height();
    const int count = int(m_positions.size());
    return count * kRowHeight + (count - 1) * kSpacing;
}

// Positions index the model's documents, so the caller passes them anew when the documents change.
// Equal positions can still stand for altered documents, which is why the rows are rebound even
// for the same list.
void VaultTextList::setTexts(std::vector<std::size_t> positions, const std::optional<ZazovoruVoda::Uuid> &selected,
                             const QString &emptyMessage)
{
    const bool sameList = positions == m_positions;
    m_positions = std::move(positions);
    m_selected = selected;
    m_empty->setText(emptyMessage);
    m_empty->setVisible(m_positions.empty());
    if (!sameList) {
        // Another list: every row is handed out afresh.
        m_rows.unbindAll();
    }
    // Comes after the new positions are stored: the height is counted from them, and a changed
    // scroll range can run materialize() at once.
    m_canvas->resize(viewport()->width(), contentHeight());
    m_empty->setGeometry(0, 0, m_canvas->width(), m_empty->sizeHint().height());
    materialize(true);
}

QList<VaultTextRow *> VaultTextList::rows() const
{
    QList<VaultTextRow *> bound;
    for (const auto &[index, row] : m_rows.live())
        if (row)
            bound.append(row);
    return bound;
}

void VaultTextList::ensureIndexVisible(std::size_t index)
{
    // An index past the end, as in an empty list, is ignored.
    if (index >= m_positions.size())
        return;
    const int top = int(index) * (kRowHeight + kSpacing);
    // Aims at the middle of the row with a margin of half a row plus the gap, so the whole row
    // comes into view and not just its top edge.
    ensureVisible(0, top + kRowHeight / 2, 0, kRowHeight / 2 + kSpacing);
}

void VaultTextList::resizeEvent(QResizeEvent *event)
{
    // The base goes first, so the viewport already has its new width when the canvas and rows are
    // measured against it.
    WorkbenchScrollView::resizeEvent(event);
    m_canvas->resize(viewport()->width(), contentHeight());
    m_empty->setGeometry(0, 0, m_canvas->width(), m_empty->sizeHint().height());
    // Rows already bound aren't rebound on a resize, so their new width is set here.
    for (auto &[index, row] : m_rows.live())
        if (row)
            row->setGeometry(0, int(index) * (kRowHeight + kSpacing), m_canvas->width(), kRowHeight);
    materialize(false);
}

void VaultTextList::scrollContentsBy(int dx, int dy)
{
    // The base moves the content first; the range is then worked out from the scroll bar's value.
    WorkbenchScrollView::scrollContentsBy(dx, dy);
    materialize(false);
}

// The index must be below m_positions.size() and the position stored there must exist in the
// model; neither is checked here. With no selection, the empty optional equals no id and the row
// stays unselected.
void VaultTextList::bindText(VaultTextRow &row, std::size_t index) const
{
    const ZazovoruVoda::PrivateDocument &document = m_documents.documents()[m_positions[index]];
    row.bind(document.id, document.title.empty() ? kUntitledRow : QString::fromStdString(document.title),
             m_documents.categoryName(document) + QStringLiteral(" · ") + rowClockText(document.updatedAt),
             m_selected == document.id);
}

// A null row asks for a new widget, another one is refilled.
VaultTextRow *VaultTextList::bindRow(VaultTextRow *row, std::size_t index)
{
    if (!row) {
        row = new VaultTextRow(m_canvas);
        // Connected once, when the widget is made. The id is read at the click, so the connection
        // stays right after the row is bound to another text.
        connect(row, &QAbstractButton::clicked, this, [this, row] {
            // A row handed back to the pool has no text to select.
            if (row->isVisible())
                m_select(row->id());
        });
    }
    row->setGeometry(0, int(index) * (kRowHeight + kSpacing), m_canvas->width(), kRowHeight);
    bindText(*row, index);
    return row;
}

// Rebinding is for new texts or a new selection; scrolling and resizing pass false, since the rows
// in use already show the right text.
void VaultTextList::materialize(bool rebind)
{
    // A few rows beyond the viewport, above and below, by whole rows.
    const int stride = kRowHeight + kSpacing;
    const int viewportHeight = std::max(viewport()->height(), kRowHeight);
    const int scrolled = verticalScrollBar()->value();
    const int count = int(m_positions.size());
    // With 10 whole strides scrolled past, the first row is 6; near the top it stops at 0.
    const int first = std::max(0, scrolled / stride - kOverscan);
    // Held to the last text. In an empty list this is -1, so the range ends above its start.
    const int last = std::min(count - 1, (scrolled + viewportHeight) / stride + kOverscan);
    if (rebind)
        for (const auto &[index, row] : m_rows.live())
            if (row && index < m_positions.size())
                bindText(*row, index);
    m_rows.materialize(first * stride, last * stride);
    // A row made or handed out later would come last in the window's Tab order: the bound rows follow the list in
    // their order, so Tab meets them where they stand, between the list and the editor.
    std::vector<QPointer<VaultTextRow>> order;
    for (const auto &[index, row] : m_rows.live())
        if (row)
            order.push_back(row);
    // Most small scrolls leave the same rows bound, so the chain isn't rebuilt for them.
    if (order == m_tabOrder)
        return;
    m_tabOrder = order;
    // The chain starts at the list itself: list, first bound row, second bound row and so on.
    QWidget *previous = this;
    for (VaultTextRow *row : order) {
        QWidget::setTabOrder(previous, row);
        previous = row;
    }
}

} // namespace QuorvelDarireri
