/*
 * Shows the cleaning history as a long scrolling list with few widgets. A new state or a new width
 * lays the search matches out again as entries with a top and a height, and the entries near the
 * viewport are then bound to row widgets; scrolling repeats only the second step. Entries hold
 * indices into the search model's matches, so the list must be synchronized after the matches
 * change and before rows are bound again. The keyboard focus is carried over a rebuild by the
 * control's object name.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningHistoryList.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBActivityIndicator.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleMarker.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningHistorySearchModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace Paint = SpaceCleaningPaint;
using Kind = SpaceCleaningHistoryRow::Kind;

namespace {

// Both insets enter the table width in layoutEntries and the frame in frameFor, which must agree:
// a viewport 652 wide gives 652 - 28 - 24 = 600 in the first and 652 - 2 * 26 = 600 in the second.
constexpr int kListInset = 14;
constexpr int kTableInset = 12;

} // namespace

/// The updating row, or the no-records or no-match state with its clear-search button, or in their place the
/// word that the history could not be read: an unreadable history is no empty one.
class SpaceCleaningHistoryList::Trailing final : public QWidget
{
public:
    // An unreadable history drops the query here, so neither the search wording nor the
    // clear-search button appears beside it.
    Trailing(bool updating, bool activeQuery, bool unreadable, std::function<void()> clear, QWidget *parent)
        : QWidget(parent), m_updating(updating), m_activeQuery(activeQuery && !unreadable), m_unreadable(unreadable)
    {
        if (updating) {
            setObjectName(QStringLiteral("space-cleaning-history-updating"));
            setAccessibleName(QStringLiteral("正在整理记录…"));
            m_indicator = new WBActivityIndicator(16, this);
            m_indicator->setAccessibleName(accessibleName());
            // The updating form ends here with no explanation and no button, which is why the
            // other methods test those pointers.
            return;
        }
        if (unreadable) {
            setObjectName(QStringLiteral("space-cleaning-history-unreadable"));
            setAccessibleName(QStringLiteral("清理历史无法读取"));
        } else {
            setObjectName(activeQuery ? QStringLiteral("space-cleaning-history-no-match")
                                      : QStringLiteral("space-cleaning-history-empty"));
            setAccessibleName(activeQuery ? QStringLiteral("没有匹配的清理记录") : QStringLiteral("还没有清理记录"));
        }
        // The explanation is painted, not held by a label, so this marker carries the same text
        // for assistive technology.
        m_explanation = new WorkbenchAccessibleMarker(QString(), this);
        DarireriAccessibility::setRole(m_explanation, QAccessible::StaticText);
        m_explanation->setText(explanation());
        if (m_activeQuery) {
            m_button = new WBButton(QStringLiteral("清除搜索"), WBButtonStyle(false, false, true), this);
            m_button->setObjectName(QStringLiteral("space-cleaning-history-clear-search"));
            m_button->setAccessibleName(QStringLiteral("清除搜索"));
            connect(m_button, &QAbstractButton::clicked, this, std::move(clear));
        }
    }
    int preferredHeight() const
    {
        // Sums the offsets that resizeEvent and paintEvent spell out again: 160 while updating,
        // 220 for a state without a button and 258 with one (a gap of 10 and a button of 28).
        // Change all three methods together.
        return m_updating ? 70 + 20 + 70 : 70 + 28 + 10 + 16 + 10 + 16 + (m_button ? 38 : 0) + 70;
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // The 16 high indicator stands 2 down in the 20 high text line, which centres it.
        if (m_indicator)
            m_indicator->move(int(std::round(updatingLeft())), 70 + 2);
        if (m_explanation)
            m_explanation->place(QRectF(0, 70 + 28 + 10 + 16 + 10, width(), 16));
        if (m_button) {
            const QSize size = m_button->sizeHint();
            m_button->setGeometry((width() - size.width()) / 2, 70 + 28 + 10 + 16 + 10 + 16 + 10, size.width(), 28);
        }
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        const QColor colour = palette.secondaryText();
        if (m_updating) {
            // The drawn title is the accessible name set in the constructor, here and in the other
            // states, so the two cannot differ.
            const QString text = accessibleName();
            const double left = updatingLeft();
            Paint::line(painter, QRectF(left + 24, 70, QFontMetricsF(Paint::font(12)).horizontalAdvance(text) + 2, 20),
                        text, Paint::font(12), colour);
            return;
        }
        // The unreadable state is asked first, in the same order as in explanation().
        Paint::symbol(painter, QPointF(width() / 2.0, 70 + 14), 24,
                      m_unreadable    ? QStringLiteral("exclamationmark.triangle")
                      : m_activeQuery ? QStringLiteral("magnifyingglass")
                                      : QStringLiteral("clock.arrow.circlepath"),
                      colour);
        Paint::line(painter, QRectF(0, 70 + 28 + 10, width(), 16), accessibleName(), Paint::font(12, QFont::Medium),
                    colour, Qt::AlignCenter);
        Paint::line(painter, QRectF(0, 70 + 28 + 10 + 16 + 10, width(), 16), explanation(), Paint::font(11), colour,
                    Qt::AlignCenter);
    }

private:
    QString explanation() const
    {
        // The second half of the model's own message about the unreadable history.
        if (m_unreadable)
            return QStringLiteral("原文件已保留；扫描仍可使用，文件处理已暂停。");
        return m_activeQuery ? QStringLiteral("可搜索文件名称、原路径、处理日期、方式或状态。")
                             : QStringLiteral("完成处理后，可在这里查看文件去向、大小与恢复状态。");
    }
    /// Where the indicator and its text start, centred together.
    double updatingLeft() const
    {
        // Indicator 16, gap 8, then the text: with a width of 400 and a text of 76 the group
        // starts at (400 - 100) / 2 = 150, and paintEvent puts the text at 174.
        const double textWidth = QFontMetricsF(Paint::font(12)).horizontalAdvance(accessibleName());
        return (width() - (16 + 8 + textWidth)) / 2;
    }

    bool m_updating;
    bool m_activeQuery;
    bool m_unreadable;
    // Stays null unless a query is active on a readable history; preferredHeight adds the button's
    // room by this pointer.
    WBButton *m_button = nullptr;
    WBActivityIndicator *m_indicator = nullptr;
    WorkbenchAccessibleMarker *m_explanation = nullptr;
};

// The search model is held by reference and must outlive the list. The recycler's callbacks read
// m_entries when they are called, so they follow each new layout without being set again. Parking
// a row calls its release(), which hides it and clears its names.
SpaceCleaningHistoryList::SpaceCleaningHistoryList(CleaningHistorySearchModel &search,
                                                   SpaceCleaningHistoryRow::Actions actions,
                                                   std::function<void()> clearSearch, QWidget *parent)
    : WorkbenchScrollView(nullptr, Qt::Vertical, true, parent), m_search(search), m_actions(std::move(actions)),
      m_clearSearch(std::move(clearSearch)),
      m_rows({.count = [this] { return m_entries.size(); },
              .frame = [this](std::size_t index) { return frameFor(m_entries[index]); },
              .bind = [this](SpaceCleaningHistoryRow *row, std::size_t index) { return bindRow(row, index); },
              .hasRow = {},
              .park = [](SpaceCleaningHistoryRow &row) { row.release(); },
              .rowKey = {},
              .itemKey = {},
              .sparesKept = {}})
{
    setObjectName(QStringLiteral("space-cleaning-history-scroll"));
    // Not a stop of its own: Tab goes to the rows' controls, which the list brings into view.
    setFocusPolicy(Qt::NoFocus);
    // setWidget hands the canvas over to the scroll area, which then owns it; rows, table markers
    // and the trailing widget are its children.
    m_canvas = new QWidget;
    setWidget(m_canvas);
    // The scroll area fills its content by default; the card's surface shows through instead.
    m_canvas->setAutoFillBackground(false);
    // The list gives the canvas its size itself, from the viewport's width and contentHeight().
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
}

int SpaceCleaningHistoryList::contentHeight() const
{
    // m_trailing is only ever set to a Trailing, which makes this cast valid; without one the
    // entries alone count.
    const int trailing = m_trailing ? static_cast<Trailing *>(m_trailing.data())->preferredHeight() : 0;
    return m_entriesHeight + trailing + 2;
}

// The steps depend on each other: the focus is noted, rows are unbound, entries are laid out, the
// trailing widget is settled, the canvas is sized, and only then are rows bound and the focus
// given back.
void SpaceCleaningHistoryList::synchronize(const State &state)
{
    m_state = state;
    // Read before the rows are unbound, because a released row is hidden and its controls lose the
    // names by which the focus is found again.
    const QString focused = focusedControl();
    // Every entry is rebound below: the matches may be a new list, and expansion or the query may have changed.
    m_rows.unbindAll();
    layoutEntries();

    const bool updating = m_search.isUpdating();
    // The key tells which trailing widget is due: "updating", "empty10" for a search without
    // matches, "empty01" for an unreadable history, or an empty key when there are matches to
    // show.
    const QString key = updating                     ? QStringLiteral("updating")
                        : m_search.matches().empty() ? QStringLiteral("empty") + QString::number(state.activeQuery) +
                                                           QString::number(state.unreadable)
                                                     : QString();
    // An unchanged key keeps the widget, so a repeated synchronize does not replace the indicator
    // or a focused clear-search button.
    if (key != m_trailingKey) {
        m_trailingKey = key;
        // The QPointer becomes null with the delete, so an empty key leaves no trailing widget
        // behind.
        delete m_trailing;
        if (!key.isEmpty())
            m_trailing = new Trailing(updating, state.activeQuery, state.unreadable, m_clearSearch, m_canvas);
    }
    // Resized after the layout and before binding: frameFor reads the canvas width, and a shorter
    // canvas can move the scroll bar, which materializes through scrollContentsBy at once.
    m_canvas->resize(viewport()->width(), contentHeight());
    materialize();
    refocusControl(focused);
}

QString SpaceCleaningHistoryList::focusedControl() const
{
    // Every control of a row is named after its batch or item, so the name finds it again in whichever row draws
    // that entry next.
    const QWidget *focus = QApplication::focusWidget();
    // A focus outside the canvas gives an empty name, and refocusControl then leaves it where it
    // is.
    return focus && m_canvas->isAncestorOf(focus) ? focus->objectName() : QString();
}

void SpaceCleaningHistoryList::refocusControl(const QString &name)
{
    // A control of an entry keeps the keyboard, though its entry may now be drawn by another row: a header toggled
    // from the keyboard, a batch's button a closed dialog gave the focus back to while the list was made again.
    if (name.isEmpty())
        return;
    // Visibility is asked relative to the canvas, so this also works while the page itself is not
    // shown. A disabled control is passed over, as it cannot take the keyboard.
    for (QWidget *control : m_canvas->findChildren<QWidget *>(name))
        if (control->isVisibleTo(m_canvas) && control->isEnabled()) {
            if (!control->hasFocus())
                control->setFocus(Qt::OtherFocusReason);
            return;
        }
}

// Walks the matches in order and gives each entry the running top. Two closed batches in the wide
// form take 36 + 1 each, so the second header starts at 37.
void SpaceCleaningHistoryList::layoutEntries()
{
    m_entries.clear();
    int top = 0;
    // Computed from the viewport, as the canvas may still have its old width at this point.
    const double tableWidth = viewport()->width() - 2 * kListInset - 2 * kTableInset;
    auto add = [&](Kind kind, std::size_t match, std::size_t item, bool inTable) {
        const int height = SpaceCleaningHistoryRow::heightFor(kind, m_state.wide, tableWidth);
        m_entries.push_back({kind, match, item, top, height, inTable});
        top += height;
    };
    // While the search updates there are no entries at all, and the trailing row stands alone.
    if (!m_search.isUpdating()) {
        const std::vector<CleaningHistorySearchMatch> &matches = m_search.matches();
        for (std::size_t index = 0; index < matches.size(); ++index) {
            const CleaningHistorySearchMatch &match = matches[index];
            add(Kind::batchHeader, index, 0, false);
            // Without an expansion callback each batch counts as closed.
            if (m_state.expanded && m_state.expanded(match.batch.id)) {
                // The padding above and below the table belongs to no entry. A wide open batch of
                // two items without a query runs 36 + 12 + 32 + 2 * 53 + 48 + 12 = 246 when its
                // bar fits on one line, and its separator lies at 246.
                top += kTableInset;
                if (m_state.activeQuery)
                    add(Kind::matchLine, index, 0, true);
                if (m_state.wide)
                    add(Kind::columnHeader, index, 0, true);
                for (std::size_t item = 0; item < match.items.size(); ++item)
                    add(Kind::item, index, item, true);
                // A search shows part of a batch, so the bar that acts on the whole batch gives
                // way to a hint.
                if (m_state.activeQuery) {
                    add(Kind::searchHint, index, 0, true);
                } else {
                    add(Kind::actionBar, index, 0, true);
                    // heightFor knows only the width, not the button texts. The measured height,
                    // 48 on one line or 88 on two, replaces its value, and top moves by the
                    // difference so that later entries stay flush.
                    Entry &bar = m_entries.back();
                    const int height =
                        SpaceCleaningHistoryRow::actionBarOnOneLine(match, tableWidth) ? 14 + 34 : 14 + 34 + 12 + 28;
                    top += height - bar.height;
                    bar.height = height;
                }
                top += kTableInset;
            }
            add(Kind::separator, index, 0, false);
        }
    }
    m_entriesHeight = top;
}

// Each run of neighbouring table entries of one match gets a marker covering the union of their
// frames. Markers are taken from a pool that grows on demand and is reused from the start on each
// call.
void SpaceCleaningHistoryList::placeTables()
{
    std::size_t used = 0;
    for (std::size_t index = 0; index < m_entries.size();) {
        if (!m_entries[index].inTable) {
            ++index;
            continue;
        }
        const std::size_t match = m_entries[index].match;
        QRect area = frameFor(m_entries[index]);
        // The first pass always matches the entry the run began with, so the index moves on and
        // the outer loop ends.
        while (index < m_entries.size() && m_entries[index].inTable && m_entries[index].match == match)
            area = area.united(frameFor(m_entries[index++]));
        if (used == m_tables.size()) {
            auto *marker = new QWidget(m_canvas);
            marker->setAttribute(Qt::WA_TransparentForMouseEvents);
            marker->setAccessibleName(QStringLiteral("清理记录明细"));
            m_tables.push_back(marker);
        }
        QWidget *marker = m_tables[used++];
        marker->setObjectName(QStringLiteral("space-cleaning-history-table-") +
                              QString::fromStdString(m_search.matches()[match].batch.id.text()));
        marker->setGeometry(area);
        // Lowered under the rows, since a marker made later would otherwise lie above them.
        marker->lower();
        marker->show();
    }
    // Markers left over keep neither place nor name, so a lookup by identifier does not find a
    // closed batch's table.
    for (std::size_t index = used; index < m_tables.size(); ++index) {
        m_tables[index]->hide();
        m_tables[index]->setObjectName(QString());
    }
}

// A canvas narrower than both insets gives width 0 and not a negative one.
QRect SpaceCleaningHistoryList::frameFor(const Entry &entry) const
{
    const int inset = kListInset + (entry.inTable ? kTableInset : 0);
    return QRect(inset, entry.top, std::max(0, m_canvas->width() - 2 * inset), entry.height);
}

// The binding points into the search model's matches and does not copy them, so it holds only as
// long as those matches stand.
SpaceCleaningHistoryRow::Binding SpaceCleaningHistoryList::bindingFor(const Entry &entry) const
{
    const CleaningHistorySearchMatch &match = m_search.matches()[entry.match];
    SpaceCleaningHistoryRow::Binding binding;
    binding.kind = entry.kind;
    binding.match = &match;
    // Null for every kind but an item; the row's click handlers test it before they act.
    binding.item = entry.kind == Kind::item ? &match.items[entry.item] : nullptr;
    binding.expanded = m_state.expanded && m_state.expanded(match.batch.id);
    binding.wide = m_state.wide;
    binding.activeQuery = m_state.activeQuery;
    binding.busy = m_state.busy;
    binding.updating = m_search.isUpdating();
    binding.zone = m_state.zone;
    return binding;
}

// The base class goes first. A new width can put an action bar on one line or on two, so the whole
// layout is made again and not just stretched.
void SpaceCleaningHistoryList::resizeEvent(QResizeEvent *event)
{
    WorkbenchScrollView::resizeEvent(event);
    const QString focused = focusedControl();
    m_rows.unbindAll();
    layoutEntries();
    m_canvas->resize(viewport()->width(), contentHeight());
    materialize();
    refocusControl(focused);
}

// Tops and heights do not depend on the scroll position, so binding the newly visible entries is
// enough.
void SpaceCleaningHistoryList::scrollContentsBy(int dx, int dy)
{
    WorkbenchScrollView::scrollContentsBy(dx, dy);
    materialize();
}

// A null row asks for a new widget; otherwise a spare one is bound again.
SpaceCleaningHistoryRow *SpaceCleaningHistoryList::bindRow(SpaceCleaningHistoryRow *row, std::size_t index)
{
    if (!row)
        row = new SpaceCleaningHistoryRow(m_actions, m_canvas);
    // The frame is set first because bind ends by placing the controls within the row's current
    // size.
    row->setGeometry(frameFor(m_entries[index]));
    row->bind(bindingFor(m_entries[index]));
    return row;
}

// Runs after each layout and on each scroll step; it needs the entries and the canvas width to be
// up to date.
void SpaceCleaningHistoryList::materialize()
{
    placeTables();
    const auto [from, to] =
        WBRecycledList<SpaceCleaningHistoryRow>::windowAround(verticalScrollBar()->value(), viewport()->height());
    m_rows.materialize(from, to);
    keepReadingOrder();
    if (m_trailing) {
        // Starts where the entries end, so with no entries it stands at the top.
        m_trailing->setGeometry(kListInset, m_entriesHeight, std::max(0, m_canvas->width() - 2 * kListInset),
                                static_cast<Trailing *>(m_trailing.data())->preferredHeight());
        m_trailing->show();
    }
}

void SpaceCleaningHistoryList::keepReadingOrder()
{
    // Assistive technology reads the rows in the order of the content's children: a spare row bound to a later
    // entry, or a new row made for an earlier one, moves to its place, so that a batch header is read before its
    // table and a newer batch before an older one. Rows already in order are left alone (a raise repaints).
    std::vector<QWidget *> order;
    for (const auto &[index, row] : m_rows.live())
        if (row)
            order.push_back(row.data());
    // The updating row or the empty state comes after the batches.
    if (m_trailing)
        order.push_back(m_trailing.data());
    const QObjectList &children = m_canvas->children();
    // Rows keep their place as long as their child positions rise. With positions 2, 6, 4, 7 the
    // first two stay; the third breaks the order, so it and the fourth are raised, though the
    // fourth alone would have been in order.
    qsizetype previous = -1;
    bool reordering = false;
    for (QWidget *widget : order) {
        if (!reordering) {
            const qsizetype at = children.indexOf(widget);
            if (at > previous) {
                previous = at;
                continue;
            }
            reordering = true;
        }
        // raise() moves the widget to the end of the children, so raising the rest in sequence
        // leaves it in sequence.
        widget->raise();
    }
    // Tab follows the same order: each entry's controls as they stand, then the clear-search button of the no-match
    // state.
    QWidget *before = nullptr;
    // Links each stop to the one before it; the first has none and is only remembered.
    const auto chain = [&before](QWidget *next) {
        if (before)
            QWidget::setTabOrder(before, next);
        before = next;
    };
    for (const auto &[index, row] : m_rows.live())
        if (row)
            for (QWidget *stop : row->tabStops())
                chain(stop);
    if (m_trailing)
        for (QWidget *button : m_trailing->findChildren<QAbstractButton *>())
            if (button->isVisibleTo(m_trailing))
                chain(button);
}

} // namespace QuorvelDarireri
