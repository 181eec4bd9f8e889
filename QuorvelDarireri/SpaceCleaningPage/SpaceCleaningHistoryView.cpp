/*
 * Builds the cleaning history page from a search bar, a summary line, column titles, the batch
 * list and a footer note. Typing, clearing, toggling, resizing and changes in the search model
 * lead to synchronize(), which refreshes texts and visibility, runs layoutParts() and then hands
 * the list a new State. Expansion is kept here in two forms, one open batch while browsing and a
 * set of closed batches while searching, and the list asks for it through a callback. Summary and
 * footer are drawn in paintEvent() from rectangles that layoutParts() stored, with accessible
 * markers over them, so measuring and drawing must use the same texts and fonts.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningHistoryView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSearchField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleMarker.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/SpaceCleaning/CleaningHistorySearchModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningHistoryList.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningSurface.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>

namespace QuorvelDarireri {

namespace Paint = SpaceCleaningPaint;

namespace {

// Shared by the footer's marker, its height measurement and its drawing, so the reserved space and
// the spoken text match what is painted.
const QString kFooterNote = QStringLiteral("移入废纸篓后仍占用空间；永久删除仅保留操作记录。");

/// A clear child over a drawn text that reads that text as a static text.
WorkbenchAccessibleMarker *historyTextMarker(const QString &identifier, QWidget *parent)
{
    auto *made = new WorkbenchAccessibleMarker(identifier, parent);
    DarireriAccessibility::setRole(made, QAccessible::StaticText);
    return made;
}

// The marker text, the measured width and the drawn text all come from here; wording changed in
// only one of them would no longer fit its box.
QString restorableText(int count)
{
    return QString::number(count) + QStringLiteral(" 项可恢复");
}

} // namespace

/// The titles over the batch headers' wide columns, outside the scrolling area.
class SpaceCleaningHistoryView::ColumnHeader final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Columns are laid from the right edge inwards with 12 between them, and the date column takes
    // what remains. At width 864 the result column spans 652 to 742, the size 540 to 640, the
    // count 460 to 528, the method 348 to 448 and the date 26 to 336. These offsets have to agree
    // with the ones the batch header rows use, or the titles drift off their values.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        painter.fillRect(rect(), palette.accentWash());
        painter.fillRect(QRectF(0, 0, width(), 1), palette.separator());
        const QFont font = Paint::font(11);
        const QColor colour = palette.secondaryText();
        double right = width() - 26 - 84 - 12;
        Paint::line(painter, QRectF(right - 90, 0, 90, 34), QStringLiteral("结果"), font, colour);
        right -= 90 + 12;
        Paint::line(painter, QRectF(right - 100, 0, 100, 34), QStringLiteral("记录占用"), font, colour,
                    Qt::AlignRight | Qt::AlignVCenter);
        right -= 100 + 12;
        Paint::line(painter, QRectF(right - 68, 0, 68, 34), QStringLiteral("项目数量"), font, colour,
                    Qt::AlignRight | Qt::AlignVCenter);
        right -= 68 + 12;
        Paint::line(painter, QRectF(right - 100, 0, 100, 34), QStringLiteral("处理方式"), font, colour);
        right -= 100 + 12;
        // The clamp to 0 keeps the rectangle from getting a negative width when the fixed columns
        // use up a narrow header.
        Paint::line(painter, QRectF(26, 0, std::max(0.0, right - 26), 34), QStringLiteral("处理日期"), font, colour);
    }
};

// Creates the children first and calls beginVisit() last, because that runs synchronize(), which
// dereferences the field, markers, buttons, column titles and list without null checks. The view
// is the Qt parent of what it creates, directly or through the search bar; the two models are held
// by reference and must outlive it.
SpaceCleaningHistoryView::SpaceCleaningHistoryView(SpaceCleaningModel &model, CleaningHistorySearchModel &search,
                                                   QWidget *parent)
    : QWidget(parent), m_model(model), m_search(search)
{
    setObjectName(QStringLiteral("space-cleaning-history"));
    m_searchBar = new SpaceCleaningWash(this, 14);
    m_searchBar->setObjectName(QStringLiteral("space-cleaning-history-search"));
    m_field = new WBSearchField(WBSearchField::Look::bare, m_searchBar);
    m_field->setObjectName(QStringLiteral("space-cleaning-history-search-input"));
    m_field->setAccessibleName(QStringLiteral("搜索清理记录"));
    m_field->setPlaceholderText(QStringLiteral("名称、路径、日期、方式或状态"));
    m_field->setFont(Paint::font(12));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    m_clear = WBButton::icon(QStringLiteral("xmark.circle.fill"), WBIconButtonStyle(24, false), m_searchBar);
    m_clear->setObjectName(QStringLiteral("space-cleaning-history-search-clear"));
    m_clear->setAccessibleName(QStringLiteral("清除清理记录搜索"));
    connect(m_clear, &QAbstractButton::clicked, this, &SpaceCleaningHistoryView::clearQuery);
    // textEdited fires for user edits only, not for clear() called from code, which is why
    // clearQuery() and beginVisit() reset the model's query themselves. Each edit forgets the
    // closed batches, so a new query starts with its matches open.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_collapsedMatches.clear();
        m_search.setQuery(text.toStdString());
        synchronize();
    });
    m_summary = historyTextMarker(QStringLiteral("space-cleaning-history-match-summary"), this);
    m_restorable = historyTextMarker(QString(), this);
    m_footer = historyTextMarker(QString(), this);
    m_footer->setText(kFooterNote);
    m_stop = new WBButton(QStringLiteral("停止核对"), WBButtonStyle(false, false, true), this);
    m_stop->setAccessibleName(QStringLiteral("停止核对"));
    connect(m_stop, &QAbstractButton::clicked, this, [this] { m_model.history().cancelHistoryVerification(); });
    m_columns = new ColumnHeader(this);
    // Each batch header reads its own date, method, count, size and result: the titles over them are only drawn.
    WorkbenchDecoration::hideFromAccessibility(m_columns);

    SpaceCleaningHistoryRow::Actions actions;
    actions.toggle = [this](const ZazovoruVoda::Uuid &batch) { toggle(batch); };
    actions.restoreBatch = [this](const ZazovoruVoda::Uuid &batch) { m_model.history().presentRestoreBatch(batch); };
    actions.purge = [this](const ZazovoruVoda::Uuid &batch) { m_model.history().presentPurge(batch); };
    actions.restoreItem = [this](const ZazovoruVoda::Uuid &record) { m_model.history().presentRestoreItem(record); };
    actions.reveal = [this](const ZazovoruVoda::Uuid &record) { m_model.history().revealHistoryItem(record); };
    actions.clearSearch = [this] { clearQuery(); };
    m_list = new SpaceCleaningHistoryList(
        m_search, actions, [this] { clearQuery(); }, this);
    connect(&m_search, &CleaningHistorySearchModel::changed, this, &SpaceCleaningHistoryView::synchronize);
    beginVisit();
}

void SpaceCleaningHistoryView::setTimeZone(const QTimeZone &zone)
{
    m_zone = zone;
    synchronize();
}

// Starts the page afresh: no query, no closed matches, and the expansion choice handed back to
// synchronize(). The flag and the set are reset before setQuery(), since the model's changed
// signal also leads to synchronize().
void SpaceCleaningHistoryView::beginVisit()
{
    m_initializedExpansion = false;
    m_collapsedMatches.clear();
    if (!m_search.query().empty())
        m_search.setQuery(std::string());
    m_field->clear();
    synchronize();
}

void SpaceCleaningHistoryView::clearQuery()
{
    m_field->clear();
    // With an empty query the model is left alone, and only the field, the layout and the focus
    // are refreshed.
    if (!m_search.query().empty()) {
        m_collapsedMatches.clear();
        m_search.setQuery(std::string());
    }
    synchronize();
    // The control just pressed goes away with the query: the keyboard stays in the search, ready for the next one.
    m_field->setFocus(Qt::OtherFocusReason);
}

// While a query is active, matches are open unless the user closed them, so m_collapsedMatches
// holds exceptions. Without one, at most a single batch is open.
bool SpaceCleaningHistoryView::isExpanded(const ZazovoruVoda::Uuid &batch) const
{
    if (SpaceCleaningHistorySearch::isActiveQuery(m_search.query()))
        return !m_collapsedMatches.count(batch);
    return m_expandedBatch == batch;
}

// Reads the current state through isExpanded() and changes only the store that belongs to the
// current mode. The batch opened while browsing is therefore untouched by toggles during a search
// and is open again once the query is gone.
void SpaceCleaningHistoryView::toggle(const ZazovoruVoda::Uuid &batch)
{
    const bool expanded = isExpanded(batch);
    if (SpaceCleaningHistorySearch::isActiveQuery(m_search.query())) {
        if (expanded)
            m_collapsedMatches.insert(batch);
        else
            m_collapsedMatches.erase(batch);
    } else {
        // Opening a batch replaces the one open before; closing it leaves none open.
        m_expandedBatch = expanded ? std::nullopt : std::optional<ZazovoruVoda::Uuid>(batch);
    }
    synchronize();
}

// The updating text comes first, so counts are not shown while results are being refreshed.
// Otherwise an active query gives matched and total items plus matching batches, such as 匹配 3 / 共
// 40 项 · 2 次处理, and browsing gives batch and item totals.
QString SpaceCleaningHistoryView::summaryText() const
{
    if (m_search.isUpdating())
        return QStringLiteral("正在更新匹配结果…");
    if (SpaceCleaningHistorySearch::isActiveQuery(m_search.query()))
        return QStringLiteral("匹配 ") + QString::number(m_search.matchedItemCount()) + QStringLiteral(" / 共 ") +
               QString::number(m_search.totalItemCount()) + QStringLiteral(" 项 · ") +
               QString::number(m_search.matches().size()) + QStringLiteral(" 次处理");
    return QString::number(m_search.batchCount()) + QStringLiteral(" 次处理 · ") +
           QString::number(m_search.totalItemCount()) + QStringLiteral(" 项记录");
}

// Brings everything on the page in line with the models. It can be called repeatedly, and
// visibility has to be settled before layoutParts(), which reads whether the clear button is
// shown.
void SpaceCleaningHistoryView::synchronize()
{
    // The first batch is opened once per visit; later calls keep the user's choice, including
    // having closed everything. With no batches at that moment nothing is opened.
    if (!m_initializedExpansion) {
        m_initializedExpansion = true;
        const auto &batches = m_model.history().batches();
        m_expandedBatch = batches.empty() ? std::nullopt : std::optional<ZazovoruVoda::Uuid>(batches.front().id);
    }
    // Follows the raw query and not isActiveQuery(), so text that does not count as an active
    // query can still be cleared.
    m_clear->setVisible(!m_search.query().empty());
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPalette fieldPalette = m_field->palette();
    fieldPalette.setColor(QPalette::Text, palette.ink());
    fieldPalette.setColor(QPalette::PlaceholderText, palette.secondaryText());
    m_field->setPalette(fieldPalette);
    m_summary->setText(summaryText());
    m_restorable->setText(restorableText(m_search.restorableCount()));
    m_stop->setVisible(m_model.history().isReconcilingHistory());
    layoutParts();
    SpaceCleaningHistoryList::State state;
    // Uses the same 864 fallback as layoutParts(), so the list and the column titles agree on the
    // wide layout even before the view has a width.
    state.wide = isWide(width() > 0 ? width() : 864);
    state.activeQuery = SpaceCleaningHistorySearch::isActiveQuery(m_search.query());
    state.busy = m_model.isBusy();
    state.unreadable = m_model.history().historyError().has_value();
    state.zone = m_zone;
    state.expanded = [this](const ZazovoruVoda::Uuid &batch) { return isExpanded(batch); };
    m_list->synchronize(state);
    // The summary and footer are painted by this widget itself, so changed counts show only after
    // a repaint.
    update();
}

// Works from top to bottom: search bar and summary, column titles, list, then the footer measured
// up from the bottom edge.
void SpaceCleaningHistoryView::layoutParts()
{
    const double w = width() > 0 ? width() : 864;
    const QFont font = Paint::font(12, QFont::Normal, true);
    double summaryWidth = QFontMetricsF(font).horizontalAdvance(summaryText()) + 2;
    // Keeps the width of the text alone, since summaryWidth grows below by the stop button or by
    // the dot and restorable count. The marker and the button are placed by this value.
    const double textWidth = summaryWidth;
    const bool restorable = !m_model.history().isReconcilingHistory() && !m_search.isUpdating();
    const double restorableWidth =
        QFontMetricsF(font).horizontalAdvance(restorableText(m_search.restorableCount())) + 2;
    if (m_model.history().isReconcilingHistory())
        summaryWidth += 8 + m_stop->sizeHint().width();
    else if (restorable)
        summaryWidth += 8 + QFontMetricsF(font).horizontalAdvance(QStringLiteral("·")) + 8 + restorableWidth;
    const double inner = w - 28;
    // The one-row arrangement: the summary, the flexible space of at least 10 and the search bar, 12 apart.
    m_stacked = summaryWidth + 12 + 10 + 12 + 280 > inner;
    // One row gives a header of 56. Stacked it is 86, or 94 with the stop button's taller line. At
    // width 864 the inner width is 836, so stacking begins once the summary is wider than 522.
    double headerHeight = 0;
    if (!m_stacked) {
        headerHeight = 12 + 32 + 12;
        m_searchBar->setGeometry(QRectF(w - 14 - 280, 12, 280, 32).toAlignedRect());
        m_summaryRect = QRectF(14, 12, summaryWidth, 32);
    } else {
        m_searchBar->setGeometry(QRectF(14, 12, inner, 32).toAlignedRect());
        // The summary's line is as high as its tallest part: the stop button while history is being checked.
        const double line = m_model.history().isReconcilingHistory() ? 28 : 20;
        m_summaryRect = QRectF(14, 12 + 32 + 10, summaryWidth, line);
        headerHeight = 12 + 32 + 10 + line + 12;
    }
    const int bar = m_searchBar->width();
    m_clear->setGeometry(bar - 10 - 24, 4, 24, 24);
    // The text starts at 32, after the space left for the magnifier, and gives up 32 more while
    // the clear button shows: in a 280 bar it is 206 wide with the button and 238 without.
    // isVisibleTo() is used because isVisible() would be false as long as the view itself is not
    // on screen.
    m_field->setGeometry(10 + 14 + 8, 0, std::max(0, bar - 10 - 14 - 8 - (m_clear->isVisibleTo(this) ? 32 : 0) - 10),
                         32);
    m_summary->place(QRectF(m_summaryRect.left(), m_summaryRect.top(), textWidth, m_summaryRect.height()));
    if (restorable)
        m_restorable->place(QRectF(m_summaryRect.right() - restorableWidth, m_summaryRect.top(), restorableWidth,
                                   m_summaryRect.height()));
    else
        m_restorable->hide();
    const QSize stop = m_stop->sizeHint();
    m_stop->setGeometry(int(m_summaryRect.left() + textWidth + 8), int(m_summaryRect.center().y() - 14), stop.width(),
                        28);

    // Titles appear only over wide rows that exist; otherwise the list moves up into their 34.
    const bool columns = isWide(w) && !m_search.isUpdating() && !m_search.matches().empty();
    m_columns->setVisible(columns);
    double y = headerHeight;
    if (columns) {
        m_columns->setGeometry(0, int(y), int(w), 34);
        y += 34;
    }
    const double noteHeight = Paint::wrappedHeight(kFooterNote, Paint::font(11), std::max(1.0, w - 28 - 20));
    const double footer = 14 + noteHeight + 14;
    // The list takes the height left between header and footer, down to 0 when the view is too
    // short for both.
    m_list->setGeometry(0, int(y), int(w), std::max(0, int(height() - y - footer)));
    m_footerRect = QRectF(14, height() - footer + 14, w - 28, noteHeight);
    m_footer->place(m_footerRect.adjusted(20, 0, 0, 0));
}

// A width change can switch stacking and the wide flag, so the list needs a new State as well as
// new geometry.
void SpaceCleaningHistoryView::resizeEvent(QResizeEvent *)
{
    synchronize();
}

bool SpaceCleaningHistoryView::event(QEvent *event)
{
    // A change of look recolours the search field's text.
    if (event->type() == WorkbenchEnvironment::changeEventType())
        synchronize();
    return QWidget::event(event);
}

void SpaceCleaningHistoryView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const QFont font = Paint::font(12, QFont::Normal, true);
    const double drawn = Paint::line(painter, m_summaryRect, summaryText(), font, palette.text());
    // Must stay the same condition as restorable in layoutParts(), which places the marker whose
    // geometry is used for drawing here. During verification the stop button takes this spot
    // instead.
    if (!m_model.history().isReconcilingHistory() && !m_search.isUpdating()) {
        double x = m_summaryRect.left() + drawn + 8;
        Paint::line(painter, QRectF(x, m_summaryRect.top(), 20, m_summaryRect.height()), QStringLiteral("·"), font,
                    palette.secondaryText());
        const int restorable = m_search.restorableCount();
        Paint::line(painter, m_restorable->geometry(), restorableText(restorable), font,
                    restorable >= 1 ? palette.accent() : palette.secondaryText());
    }
    Paint::symbol(painter, QPointF(m_footerRect.left() + 7, m_footerRect.top() + 8), 12, QStringLiteral("info.circle"),
                  palette.secondaryText());
    Paint::wrapped(painter, m_footerRect.adjusted(20, 0, 0, 0), kFooterNote, Paint::font(11), palette.secondaryText());
}

} // namespace QuorvelDarireri
