/*
 * Shows the model's visible items as recycled row widgets on one canvas, followed by a busy row or
 * an empty panel when the state calls for it. `synchronize` takes over the model's state: it
 * records which projection is bound, rebuilds the trailing widget, sizes the canvas, handles
 * scroll requests and then fills the view through `materialize`. Scrolling and resizing also end
 * in `materialize`, which does nothing while the model holds a projection that `synchronize` has
 * not bound yet. The trailing widget is replaced only when a text key describing its state
 * changes.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultList.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBActivityIndicator.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleMarker.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultRow.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultsLayout.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace Paint = SpaceCleaningPaint;
using Layout = SpaceCleaningResultsLayout;

/// The content under the rows; draws nothing itself (the card's surface shows through).
class SpaceCleaningResultList::Canvas final : public QWidget
{
public:
    using QWidget::QWidget;
};

/// The empty list: symbol, title, the primary tab's explanation and its button.
class SpaceCleaningResultList::EmptyPanel final : public QWidget
{
public:
    // Reads the model once; texts, button and enabled state then stay as they are until
    // `rebuildTrailing` makes a new panel. The primary tab without search or selection filter gets
    // the explanation, the selection filter gets a button back to the list, and a search or
    // another tab without that filter gets neither.
    EmptyPanel(SpaceCleaningModel &model, bool disabled, QWidget *parent) : QWidget(parent), m_model(model)
    {
        setObjectName(QStringLiteral("space-cleaning-results-empty"));
        const bool search = !model.results().searchText().empty();
        m_symbol = search ? QStringLiteral("magnifyingglass") : QStringLiteral("checkmark.circle");
        m_title = SpaceCleaningResultTexts::emptyTitle(model);
        setAccessibleName(m_title);
        const bool largeFiles = model.scan().scanMode() == ZazovoruVoda::SpaceCleaningScanMode::largeFiles;
        // The scan mode decides which tab counts as primary; the return button below selects the
        // same one.
        const CleaningResultTab primary = largeFiles ? CleaningResultTab::reviewable : CleaningResultTab::recommended;
        if (model.results().resultTab() == primary && !search && !model.results().onlySelected()) {
            m_explanation = QString::fromStdString(model.results().emptyRecommendationNote());
            // The paragraph itself is painted in `paintEvent`, so this child carries the same text
            // for accessibility.
            m_explanationText = new WorkbenchAccessibleMarker(QString(), this);
            DarireriAccessibility::setRole(m_explanationText, QAccessible::StaticText);
            m_explanationText->setText(m_explanation);
            if (!model.results().otherItems().empty()) {
                m_button = new WBButton(QStringLiteral("查看其他文件"), WBButtonStyle(), this);
                m_button->setObjectName(QStringLiteral("space-cleaning-show-other-files"));
                connect(m_button, &QAbstractButton::clicked, this,
                        [this] { m_model.results().selectTab(CleaningResultTab::reviewable); });
            }
        } else if (model.results().onlySelected()) {
            m_button = new WBButton(QStringLiteral("返回文件列表"), WBQuietButtonStyle(), this);
            m_button->setObjectName(QStringLiteral("space-cleaning-return-to-list"));
            connect(m_button, &QAbstractButton::clicked, this, [this, largeFiles] {
                m_model.results().selectTab(largeFiles ? CleaningResultTab::reviewable
                                                       : CleaningResultTab::recommended);
            });
        }
        if (m_button) {
            m_button->setAccessibleName(m_button->text());
            m_button->setEnabled(!disabled);
        }
    }
    const QString &title() const { return m_title; }
    const QString &symbolName() const { return m_symbol; }
    WBButton *button() const { return m_button; }

    // 40 above, 26 for the symbol, a gap of 12 and 18 for the title make 96; with 40 below, a bare
    // panel is 136 high, and a button 28 high brings it to 176. `resizeEvent` and `paintEvent`
    // repeat these offsets, so they have to change together.
    int heightFor(int width) const
    {
        double height = 40 + 26 + 12 + 18;
        if (!m_explanation.isEmpty())
            height += 12 + Paint::wrappedHeight(m_explanation, Paint::font(11), explanationWidth(width));
        if (m_button)
            height += 12 + m_button->sizeHint().height();
        return int(std::ceil(height + 40));
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        if (m_explanationText) {
            const double textWidth = explanationWidth(width());
            m_explanationText->place(QRectF((width() - textWidth) / 2, 40 + 26 + 12 + 18 + 12, textWidth,
                                            Paint::wrappedHeight(m_explanation, Paint::font(11), textWidth)));
        }
        if (!m_button)
            return;
        const QSize size = m_button->sizeHint();
        // Placed from the bottom edge, which spares measuring the paragraph again: in a panel 176
        // high, a button 28 high starts at 108, 12 below the title's end at 96.
        m_button->setGeometry((width() - size.width()) / 2, height() - 40 - size.height(), size.width(), size.height());
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        // 40 + 13 is the middle of the 26 high band kept for the symbol.
        Paint::symbol(painter, QPointF(width() / 2.0, 40 + 13), 26, m_symbol, palette.accent());
        Paint::line(painter, QRectF(24, 40 + 26 + 12, width() - 48, 18), m_title, Paint::font(13, QFont::Medium),
                    palette.ink(), Qt::AlignCenter);
        if (!m_explanation.isEmpty()) {
            const double textWidth = explanationWidth(width());
            // Left edge, top and width match the marker placed in `resizeEvent`, so the accessible
            // text lies over the drawn one.
            const QRectF rect((width() - textWidth) / 2, 40 + 26 + 12 + 18 + 12, textWidth, height());
            // Centred lines: each wrapped line drawn centred in the column.
            painter.setFont(Paint::font(11));
            painter.setPen(palette.secondaryText());
            painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_explanation);
        }
    }

private:
    // 24 is kept free on each side up to a limit of 430: a width of 600 gives 430, 400 gives 352,
    // and 49 or less gives 1, so text is never wrapped to a zero or negative width.
    static double explanationWidth(int width) { return std::max(1.0, std::min(430.0, width - 48.0)); }

    SpaceCleaningModel &m_model;
    QString m_symbol;
    QString m_title;
    QString m_explanation;
    WorkbenchAccessibleMarker *m_explanationText = nullptr;
    WBButton *m_button = nullptr;
};

namespace {

/// "正在整理结果…" after the kit's turning progress indicator, 40 clear above and below.
class UpdatingRow final : public QWidget
{
public:
    explicit UpdatingRow(QWidget *parent) : QWidget(parent), m_indicator(new WBActivityIndicator(16, this))
    {
        setObjectName(QStringLiteral("space-cleaning-results-updating"));
        setAccessibleName(kText);
        m_indicator->setAccessibleName(kText);
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // 8 is half the indicator's size; in a row 100 high it stands from 42 to 58.
        m_indicator->move(int(std::round(left())), int(std::round(height() / 2.0 - 8)));
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        Paint::line(painter, QRectF(left() + 24, 0, textWidth() + 2, height()), kText, Paint::font(12), palette.text());
    }

private:
    static inline const QString kText = QStringLiteral("正在整理结果…");
    double textWidth() const { return QFontMetricsF(Paint::font(12)).horizontalAdvance(kText); }
    // Indicator, gap of 8 and text are centred as one group: in a width of 400 with a text 80
    // wide, the indicator starts at 148 and the text at 172, the 24 that `paintEvent` adds.
    double left() const { return (width() - (16 + 8 + textWidth())) / 2; }

    WBActivityIndicator *m_indicator;
};

constexpr int kUpdatingHeight = 40 + 20 + 40;

} // namespace

// The callbacks read `m_canvas`, which is set only in the body, so they must not run before that.
// The count comes from `m_boundSize` and not from the model, which holds the recycler to the
// projection bound last even when the model has already published another.
SpaceCleaningResultList::SpaceCleaningResultList(SpaceCleaningModel &model, QWidget *parent)
    : WorkbenchScrollView(nullptr, Qt::Vertical, true, parent), m_model(model),
      m_rows(
          {.count = [this] { return m_boundSize; },
           .frame = [this](std::size_t index) { return QRect(0, rowTop(index), m_canvas->width(), Layout::kRowPitch); },
           .bind = [this](SpaceCleaningResultRow *row, std::size_t index) { return bindRow(row, index); },
           .hasRow = {},
           .park = {},
           // A spare that showed an item still visible takes that item again: its widgets stay as they were.
           .rowKey = [](const SpaceCleaningResultRow &row) { return CleaningUuidHash()(row.item().id); },
           .itemKey =
               [this](std::size_t index) { return CleaningUuidHash()(m_model.results().visibleItems()[index].id); },
           .sparesKept = {}})
{
    setObjectName(QStringLiteral("space-cleaning-result-list"));
    m_canvas = new Canvas(nullptr);
    setWidget(m_canvas);
    // Has to follow `setWidget`, because `QScrollArea` turns on the background fill of the widget
    // it is given.
    m_canvas->setAutoFillBackground(false);
    // The canvas keeps the size given by `synchronize` and `resizeEvent`; a resizable widget would
    // be fitted to the viewport instead.
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    // Not a stop of its own: Tab goes to the rows' controls, which the list brings into view.
    setFocusPolicy(Qt::NoFocus);
}

int SpaceCleaningResultList::rowTop(std::size_t index) const
{
    return int(index) * Layout::kRowPitch;
}

// The empty panel's explanation wraps by the viewport's width, so this value can change with a
// resize even when the model does not.
int SpaceCleaningResultList::trailingHeight() const
{
    if (!m_trailing)
        return 0;
    if (auto *panel = dynamic_cast<EmptyPanel *>(m_trailing.data()))
        return panel->heightFor(viewport()->width());
    return kUpdatingHeight;
}

int SpaceCleaningResultList::contentHeight() const
{
    return rowTop(m_boundSize) + trailingHeight();
}

// Looks through the bound rows only, so an item that is in the list but scrolled far out of view
// gives null.
SpaceCleaningResultRow *SpaceCleaningResultList::rowFor(const ZazovoruVoda::Uuid &id) const
{
    for (const auto &[index, row] : m_rows.live())
        if (row && row->item().id == id)
            return row;
    return nullptr;
}

// The order of the steps matters: a scroll request can reach `bindRow` through `scrollContentsBy`
// before this method ends, so the layout state and the bound projection are stored first.
void SpaceCleaningResultList::synchronize(bool wide, const QTimeZone &zone, bool confirming)
{
    const CleaningItemList &items = m_model.results().visibleItems();
    // Compares the array's address and size rather than its items, so the check costs the same for
    // any length.
    const bool newProjection = items.positions().data() != m_boundData || items.size() != m_boundSize;
    const bool relayout = wide != m_wide;
    m_wide = wide;
    m_zone = zone;
    m_confirming = confirming;
    if (newProjection) {
        // The rows become spares; those whose items stay visible take the same items again below.
        m_rows.unbindAll();
        m_boundData = items.positions().data();
        m_boundSize = items.size();
    }
    rebuildTrailing();
    // The scroll bar clamps to its range, so the canvas needs its new height before a scroll is
    // asked for. With the pitch of 53, row 100 lies at 5300, which the range of a former list of
    // 10 rows could not reach.
    m_canvas->resize(viewport()->width(), contentHeight());
    applyScrollRequests();
    // The rows that stay bound take the model's state again (selection, expanded, sizes, enabled).
    for (auto &[index, row] : m_rows.live())
        if (row)
            row->bind(items[index], m_wide, m_zone, m_confirming);
    (void)relayout;
    // Needed even after a scroll request: setting the bar to the value it already has moves
    // nothing, so `scrollContentsBy` would not run and the view would stay without rows.
    materialize();
}

// The key sums up what the trailing widget shows. While it stays the same the widget is kept, so
// the indicator is not restarted and a button keeps its focus; an empty key means that nothing
// follows the rows. Updating comes before empty, so a pending projection shows the busy row with
// or without rows above it.
void SpaceCleaningResultList::rebuildTrailing()
{
    QString key;
    const bool disabled = m_model.isBusy() || m_confirming;
    if (m_model.results().isUpdatingResults())
        key = QStringLiteral("updating");
    else if (m_boundSize == 0)
        key = QStringLiteral("empty\n") + SpaceCleaningResultTexts::emptyTitle(m_model) +
              QString::fromStdString(m_model.results().emptyRecommendationNote()) +
              QString::number(m_model.results().otherItems().size()) +
              QString::number(int(m_model.results().resultTab())) + QString::number(m_model.results().onlySelected()) +
              QString::number(disabled);
    if (key == m_trailingKey)
        return;
    m_trailingKey = key;
    // The `QPointer` becomes null with the deletion, so `trailing` and `trailingHeight` see no
    // widget if the method returns below.
    delete m_trailing;
    if (key.isEmpty())
        return;
    if (key == QLatin1String("updating"))
        m_trailing = new UpdatingRow(m_canvas);
    else
        m_trailing = new EmptyPanel(m_model, disabled, m_canvas);
}

// Acts once for each change of the reset identifier, and on the first call whatever the identifier
// is. If a row is requested while results are updating, it is stored as pending, and the first
// call that finds the update finished scrolls to it. A reset without a row goes to the top at
// once, even during an update, and drops an older pending request.
void SpaceCleaningResultList::applyScrollRequests()
{
    const bool updating = m_model.results().isUpdatingResults();
    if (m_first || m_model.results().resultScrollResetID() != m_resetID) {
        m_first = false;
        m_resetID = m_model.results().resultScrollResetID();
        if (updating && m_model.results().resultScrollID()) {
            m_pendingID = m_model.results().resultScrollID();
        } else {
            m_pendingID.reset();
            scrollToRow(m_model.results().resultScrollID());
        }
    }
    if (m_updating && !updating && m_pendingID) {
        // Copied because `scrollToRow` takes a reference and the member is emptied before the
        // call.
        const std::optional<ZazovoruVoda::Uuid> pending = m_pendingID;
        m_pendingID.reset();
        scrollToRow(pending);
    }
    // Stored last, since the test above needs the state of the previous call to see the update
    // end.
    m_updating = updating;
}

// Finds the row by a linear search: index 10 gives 530 with the pitch of 53. No identifier, or one
// that is not among the visible items, gives the top, while `m_scrollID` still records what was
// asked for. Near the end of the list the bar's range stops the row short of the top edge.
void SpaceCleaningResultList::scrollToRow(const std::optional<ZazovoruVoda::Uuid> &id)
{
    m_scrollID = id;
    int top = 0;
    if (id) {
        const CleaningItemList &items = m_model.results().visibleItems();
        const auto found =
            std::find_if(items.begin(), items.end(), [&](const CleaningItemDisplay &item) { return item.id == *id; });
        if (found != items.end())
            top = rowTop(std::size_t(found - items.begin()));
    }
    verticalScrollBar()->setValue(top);
}

void SpaceCleaningResultList::resizeEvent(QResizeEvent *event)
{
    WorkbenchScrollView::resizeEvent(event);
    // The height is set again along with the width, because a narrower viewport can wrap the empty
    // panel's explanation onto more lines.
    m_canvas->resize(viewport()->width(), contentHeight());
    for (auto &[index, row] : m_rows.live())
        if (row)
            row->resize(m_canvas->width(), Layout::kRowPitch);
    materialize();
}

void SpaceCleaningResultList::scrollContentsBy(int dx, int dy)
{
    // The base class moves the canvas first; then rows are bound for the part that came into view.
    WorkbenchScrollView::scrollContentsBy(dx, dy);
    materialize();
}

// A null row means that there is no spare to reuse, so one is made on the canvas. A reused row
// gets its item, state and place anew, as it may have stood at another index.
SpaceCleaningResultRow *SpaceCleaningResultList::bindRow(SpaceCleaningResultRow *row, std::size_t index)
{
    if (!row)
        row = new SpaceCleaningResultRow(m_model, m_canvas);
    row->bind(m_model.results().visibleItems()[index], m_wide, m_zone, m_confirming);
    row->setGeometry(0, rowTop(index), m_canvas->width(), Layout::kRowPitch);
    return row;
}

// The check comes first because a scroll or resize can arrive between a new projection and the
// next `synchronize`. With 50 rows bound and 3 items published, `bindRow` could otherwise ask for
// item 40 of 3.
void SpaceCleaningResultList::materialize()
{
    const CleaningItemList &items = m_model.results().visibleItems();
    if (items.positions().data() != m_boundData || items.size() != m_boundSize)
        return; // a projection published since the last synchronize: the next one binds it
    const auto [from, to] =
        WBRecycledList<SpaceCleaningResultRow>::windowAround(verticalScrollBar()->value(), viewport()->height());
    m_rows.materialize(from, to);
    if (m_trailing) {
        m_trailing->setGeometry(0, rowTop(m_boundSize), m_canvas->width(), trailingHeight());
        // A child created after its parent is on screen stays hidden until it is shown, and
        // `rebuildTrailing` does not show it.
        m_trailing->show();
    }
    orderTabs();
}

void SpaceCleaningResultList::orderTabs()
{
    // Rows are made as they come into view and handed on to other items as the list scrolls, so their place in
    // the window's Tab chain is where they were made (after the detail pane and the footer below). Tab takes them
    // in the order they stand, right after the control above the list, and then what follows the rows. The list
    // itself is no stop, so its own place in the chain says nothing: the control above is named by the card.
    QWidget *previous = m_tabAnchor;
    // Without an anchor, or after it has been destroyed, the Tab chain stays as it is.
    if (previous == nullptr)
        return;
    const auto place = [&](QWidget *region) {
        // Walks the region's descendants and chains each control that Tab can stop at behind the
        // one before. Controls with a focus proxy are passed over, since their focus goes to
        // another widget.
        for (QWidget *control : region->findChildren<QWidget *>())
            if ((control->focusPolicy() & Qt::TabFocus) && control->focusProxy() == nullptr) {
                // This runs on every scroll, so a link that is already right is left alone.
                if (previous->nextInFocusChain() != control)
                    QWidget::setTabOrder(previous, control);
                previous = control;
            }
    };
    for (const auto &[index, row] : m_rows.live())
        if (row)
            place(row);
    // Continues from the last row's control, or from the anchor when no row has one.
    if (m_trailing)
        place(m_trailing);
}

} // namespace QuorvelDarireri
