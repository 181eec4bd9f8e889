/*
 * Shows the end of a cleaning run as a scrolled, hand-painted report above a strip of action
 * buttons. Each synchronize refreshes the buttons if their inputs changed, divides the page height
 * between strip and scroll view, and then has the report arrange itself for the page width.
 * Arranging derives the outcome from the current batch, places the invisible marker children and
 * stores the rectangles that painting later reads. Painting does no layout of its own, so a model
 * change has to go through synchronize before the report is drawn again.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningCompletionView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningCompletionOutcome.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFormat.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <array>

namespace QuorvelDarireri {

namespace Paint = SpaceCleaningPaint;

namespace {

QString completionText(const std::string &text)
{
    return QString::fromStdString(text);
}

/// A clear child that only carries an identifier (and its text as the accessible name) over a painted part, so
/// probes find the part by name.
QWidget *completionMarker(const QString &identifier, QWidget *parent)
{
    auto *made = new QWidget(parent);
    made->setObjectName(identifier);
    made->setAttribute(Qt::WA_TransparentForMouseEvents);
    return made;
}

/// A clear child over a drawn text that reads that text as a static text.
QWidget *completionTextMarker(QWidget *parent)
{
    QWidget *made = completionMarker(QString(), parent);
    DarireriAccessibility::setRole(made, QAccessible::StaticText);
    return made;
}

constexpr double kCompletionInset = 24;
constexpr double kCompletionWidth = 700;

} // namespace

/// The report, drawn: hero row, tiles, notes and the remaining items. Its height follows its width.
class SpaceCleaningCompletionView::Report final : public QWidget
{
public:
    // Creates the markers whose number is fixed; those for remaining items are added by arrange as
    // they are needed. None has a place until arrange runs.
    explicit Report(SpaceCleaningModel &model, QWidget *parent) : QWidget(parent), m_model(model)
    {
        m_title = completionMarker(QStringLiteral("space-cleaning-completed-title"), this);
        m_tiles = completionMarker(QStringLiteral("space-cleaning-completed-summary"), this);
        m_remainingNote = completionMarker(QStringLiteral("space-cleaning-completed-remaining"), this);
        // Every drawn text is read too: the outcome's counts, the tiles' figures, the notes and the reasons.
        m_summary = completionTextMarker(this);
        // The tile markers are children of m_tiles, so their positions are relative to the tile
        // row and hiding m_tiles hides them too.
        for (QWidget *&tile : m_tileMarkers)
            tile = completionTextMarker(m_tiles);
        m_methodNote = completionTextMarker(this);
        m_historyNote = completionTextMarker(this);
        m_plan = completionTextMarker(this);
        m_planNote = completionTextMarker(this);
    }

    // Works from top to bottom with y as the running edge, placing markers and storing what
    // paintEvent needs. A changed gap or height here has to be matched by the drawing code, which
    // repeats several of these numbers.
    void arrange(int width)
    {
        // Without a batch m_outcome keeps its former value, so its uses here and in paintEvent
        // stand behind a test of batch.
        const auto &batch = m_model.history().currentBatch();
        if (batch)
            m_outcome = SpaceCleaningCompletionOutcome::of(*batch, m_model.processing().processingTotal(),
                                                           m_model.processing().processingCompleted());
        // The column is centred and capped: a width of 1000 gives a column of 700 starting at 150,
        // a width of 500 gives 452 starting at 24. Below 48 the column is 0 rather than negative.
        const double column = std::min(kCompletionWidth, std::max(0.0, width - 2 * kCompletionInset));
        m_left = std::max(kCompletionInset, (width - column) / 2);
        m_column = column;
        double y = kCompletionInset;
        m_hero = QRectF(m_left, y, column, 64);
        const double titleLeft = m_left + 64 + 16;
        const double textWidth = std::max(1.0, column - 64 - 16);
        const QString summary = batch ? m_outcome.summary : QStringLiteral("尚无已确认成功的清理记录。");
        m_summaryHeight = Paint::wrappedHeight(summary, Paint::font(12), textWidth);
        // The circle needs 64, the text 22 + 8 + the summary. A summary of 16 makes 46, so the row
        // stays 64 and the text starts 9 lower to sit centred; a summary of 48 makes the row 78.
        const double heroHeight = std::max(64.0, 22 + 8 + m_summaryHeight);
        m_hero.setHeight(heroHeight);
        m_title->setGeometry(
            QRectF(titleLeft, y + (heroHeight - 22 - 8 - m_summaryHeight) / 2, textWidth, 22).toAlignedRect());
        m_title->setAccessibleName(batch ? m_outcome.title : QStringLiteral("本次处理已结束"));
        m_summary->setAccessibleName(summary);
        m_summary->setGeometry(
            QRectF(titleLeft, m_title->geometry().bottom() + 8, textWidth, m_summaryHeight).toAlignedRect());
        y += heroHeight;
        // Each pass starts with no rows and these markers hidden, and shows just what it places.
        // When a later batch has fewer remaining items, the surplus row markers stay hidden
        // instead of covering the report with old names.
        m_rows.clear();
        for (QWidget *row : m_rowMarkers)
            row->hide();
        for (QWidget *marker : {m_methodNote, m_historyNote, m_plan, m_planNote})
            marker->hide();
        // With no batch there are no items to list, so the report falls back to the counters of
        // the processing model and ends early. The size must still be set here, since the end of
        // the method is not reached.
        if (!batch) {
            y += 16;
            m_planRect = QRectF(m_left, y, column, 18);
            m_plan->setAccessibleName(planText());
            m_plan->setGeometry(m_planRect.toAlignedRect());
            m_plan->show();
            m_planNote->setAccessibleName(planNoteText());
            m_planNote->setGeometry(m_planRect.translated(0, 18 + 16).toAlignedRect());
            m_planNote->show();
            y += 18 + 16 + 16;
            m_tiles->hide();
            m_remainingNote->hide();
            setFixedSize(width, int(std::ceil(y + kCompletionInset)));
            update();
            return;
        }
        y += 20;
        m_tileRect = QRectF(m_left, y, column, 84 + 0);
        m_tiles->setGeometry(m_tileRect.toAlignedRect());
        m_tiles->show();
        const auto tiles = tilesOf(*batch);
        // Three tiles with two gaps of 12: a column of 700 gives 225.33 each, at 0, 237.33 and
        // 474.67. paintTiles computes the same split, and the two must stay equal for the markers
        // to lie over the drawn tiles.
        const double tileWidth = (column - 2 * 12) / 3;
        for (int n = 0; n < 3; ++n) {
            m_tileMarkers[n]->setAccessibleName(tiles[n].caption + QStringLiteral(" ") + tiles[n].value);
            m_tileMarkers[n]->setGeometry(QRectF(n * (tileWidth + 12), 0, tileWidth, 84).toAlignedRect());
        }
        y += 84 + 20;
        // Kept for paintEvent, which starts the notes at this height.
        m_notes = y;
        const QString methodNote = methodText();
        // paintEvent wraps this text again with the same font, width and trailing arguments, and
        // puts the history note below the height it gets back. Changing them in one place alone
        // would part the marker from the drawn line.
        const double methodHeight = Paint::wrappedHeight(methodNote, Paint::font(12), column, 0, 4);
        m_methodNote->setAccessibleName(methodNote);
        m_methodNote->setGeometry(QRectF(m_left, y, column, methodHeight).toAlignedRect());
        m_methodNote->show();
        m_historyNote->setAccessibleName(historyNoteText());
        m_historyNote->setGeometry(QRectF(m_left, y + methodHeight + 8, column, 16).toAlignedRect());
        m_historyNote->show();
        y += methodHeight + 8 + 16;
        // Counted from the scan results, not from this batch: it tells what could still be
        // cleaned, while the rows further down are the batch's own leftovers.
        const int reviewable = int(m_model.results().reviewableItems().size());
        if (reviewable > 0) {
            y += 8;
            m_remainingNote->setGeometry(QRectF(m_left, y, column, 16).toAlignedRect());
            m_remainingNote->setAccessibleName(remainingText(reviewable));
            m_remainingNote->show();
            y += 16;
        } else {
            m_remainingNote->hide();
        }
        if (!m_outcome.remaining.empty()) {
            y += 20;
            m_remainingHeading = y;
            y += 16 + 8;
            for (std::size_t n = 0; n < m_outcome.remaining.size(); ++n) {
                const CleaningHistoryItemDisplay &item = batch->items[m_outcome.remaining[n]];
                // Row markers are reused from one pass to the next and added one at a time, so
                // both vectors grow together and index n is valid in each after this block.
                if (m_rowMarkers.size() <= n) {
                    // The row lets the pointer through to its reason, which can be selected and copied.
                    QWidget *row = completionMarker(QString(), this);
                    row->setAttribute(Qt::WA_TransparentForMouseEvents, false);
                    m_rowMarkers.push_back(row);
                    auto *reason = new WBText(QString(), 11, WBText::Role::secondary, true, row);
                    reason->setSelectable(true);
                    m_reasonTexts.push_back(reason);
                }
                QWidget *row = m_rowMarkers[n];
                WBText *reason = m_reasonTexts[n];
                const double reasonWidth = std::max(1.0, column - 20 - 28);
                // The text has to be set before heightForWidth is asked, since a reused row still
                // holds the reason of an earlier item.
                reason->setContent(completionText(item.explanation));
                // The 6 is the gap above the reason and counts only when there is one: a row
                // without a reason is 40 high, one with a reason of 14 is 10 + 20 + 20 + 10 = 60.
                const double explanation = item.explanation.empty() ? 0 : 6 + reason->heightForWidth(int(reasonWidth));
                const QRectF rect(m_left, y, column, 10 + 20 + explanation + 10);
                // Entry n belongs to m_outcome.remaining[n]; paintEvent relies on this pairing.
                m_rows.push_back(rect);
                // Set on every pass because a reused marker may have stood for another item.
                row->setObjectName(QString::fromStdString(item.id.text()));
                row->setAccessibleName(completionText(item.name) + QStringLiteral(" ") +
                                       completionText(item.statusText));
                row->setGeometry(rect.toAlignedRect());
                row->show();
                // The reason the item was left is read after its name and state.
                reason->setGeometry(
                    QRectF(10 + 28, 10 + 20 + 6, reasonWidth, std::max(0.0, explanation - 6)).toAlignedRect());
                reason->setVisible(!item.explanation.empty());
                y += rect.height() + 8;
            }
            // Takes back the gap added after the last row, so that the bottom inset alone follows
            // it.
            y -= 8;
        }
        // The fixed height is what the scroll view scrolls over, so it must cover the lowest row;
        // rounding up keeps a fraction of a pixel from being cut off.
        setFixedSize(width, int(std::ceil(y + kCompletionInset)));
        update();
    }

protected:
    // Draws from the geometry of the last arrange. The reasons are not drawn here: they are WBText
    // children, which Qt paints after their parent and so on top of the row fill.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        const auto &batch = m_model.history().currentBatch();
        // A missing batch takes the warning colour, whatever tone m_outcome still holds.
        const QColor tone = !batch || m_outcome.tone == SpaceCleaningCompletionOutcome::Tone::warning
                                ? palette.warning()
                                : palette.accent();
        const QString symbol = batch ? m_outcome.symbol : QStringLiteral("info.circle");
        const QPointF centre(m_left + 32, m_hero.center().y());
        painter.setPen(Qt::NoPen);
        painter.setBrush(Paint::withOpacity(tone, 0.1));
        painter.drawEllipse(centre, 32, 32);
        Paint::symbol(painter, centre, 36, symbol, tone);
        const QRectF title = m_title->geometry();
        // Drawn from the marker's accessible name, so the title on screen and the title read aloud
        // cannot differ.
        Paint::line(painter, title, m_title->accessibleName(), Paint::font(17, QFont::Medium), palette.ink());
        const QString summary = batch ? m_outcome.summary : QStringLiteral("尚无已确认成功的清理记录。");
        Paint::wrapped(painter, QRectF(title.left(), title.bottom() + 8, title.width(), m_summaryHeight + 2), summary,
                       Paint::font(12), palette.text());
        if (!batch) {
            Paint::line(painter, m_planRect, planText(), Paint::font(12), palette.text());
            // The shift of 34 is the one arrange gives the m_planNote marker.
            Paint::line(painter, m_planRect.translated(0, 18 + 16).adjusted(0, 0, 0, -2), planNoteText(),
                        Paint::font(11), palette.secondaryText());
            return;
        }
        paintTiles(painter, palette, *batch);
        double y = m_notes;
        const QString methodNote = methodText();
        // Moves on by the height actually drawn plus the gap of 8, which lands on the place of the
        // history marker.
        y += Paint::wrapped(painter, QRectF(m_left, y, m_column, height()), methodNote, Paint::font(12), palette.text(),
                            0, 4) +
             8;
        paintLabel(painter, palette, QRectF(m_left, y, m_column, 16), QStringLiteral("clock.arrow.circlepath"),
                   historyNoteText());
        // isVisibleTo asks whether arrange left the marker shown, regardless of whether the page
        // itself is on screen; isVisible would be false whenever a parent is hidden.
        if (m_remainingNote->isVisibleTo(this))
            paintLabel(painter, palette, m_remainingNote->geometry(), QStringLiteral("list.bullet"),
                       m_remainingNote->accessibleName());
        if (m_outcome.remaining.empty())
            return;
        Paint::line(painter, QRectF(m_left, m_remainingHeading, m_column, 16), QStringLiteral("跳过与待核对项目"),
                    Paint::font(12, QFont::Medium), palette.ink());
        for (std::size_t n = 0; n < m_rows.size(); ++n) {
            // The stored indices were taken from the batch seen by the last arrange, so a changed
            // batch has to be arranged before it is painted.
            const CleaningHistoryItemDisplay &item = batch->items[m_outcome.remaining[n]];
            const QRectF rect = m_rows[n];
            Paint::roundedFill(painter, rect, 8, palette.accentWash());
            const QRectF header(rect.left() + 10, rect.top() + 10, rect.width() - 20, 20);
            Paint::symbol(painter, QPointF(header.left() + 10, header.center().y()), 16,
                          SpaceCleaningCompletionOutcome::fileKindSymbol(item.originalURL.path()), palette.text());
            const QFont status = Paint::font(11);
            // The status is measured first and the name gets what is left: a header of 680 with a
            // status of 60 leaves 680 - 28 - 8 - 60 = 584. A longer name is cut in the middle,
            // which keeps its start and its extension readable.
            const double statusWidth = QFontMetricsF(status).horizontalAdvance(completionText(item.statusText)) + 1;
            Paint::line(painter, QRectF(header.right() - statusWidth, header.top(), statusWidth, 20),
                        completionText(item.statusText), status, palette.secondaryText(),
                        Qt::AlignRight | Qt::AlignVCenter);
            Paint::line(
                painter,
                QRectF(header.left() + 28, header.top(), std::max(0.0, header.width() - 28 - 8 - statusWidth), 20),
                completionText(item.name), Paint::font(12, QFont::Medium), palette.ink(),
                Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideMiddle);
        }
    }

private:
    // Called both for measuring and for drawing, so the two see the same words. Any method other
    // than permanent gets the trash wording.
    QString methodText() const
    {
        const auto &batch = m_model.history().currentBatch();
        return batch && batch->method == ZazovoruVoda::SpaceCleaningMethod::permanent
                   ? QStringLiteral("永久删除的项目无法恢复。项目大小不等于实际释放空间，请以系统可用容量为准。")
                   : QStringLiteral(
                         "移入废纸篓的项目仍然占用空间，可从清理记录逐项恢复，也可单独永久删除本批剩余项目。");
    }
    QString planText() const
    {
        return QStringLiteral("本次原计划 ") + QString::number(m_model.processing().processingTotal()) +
               QStringLiteral(" 项，已核对 ") + QString::number(m_model.processing().processingCompleted()) +
               QStringLiteral(" 项。");
    }
    static QString planNoteText() { return QStringLiteral("可在清理记录中查看逐项状态；未确认的结果不计为清理成功。"); }
    static QString historyNoteText() { return QStringLiteral("文件去向、处理状态与失败原因已保存在清理记录中。"); }
    struct Tile
    {
        QString caption;
        QString symbol;
        QString value;
    };
    // The single source for the tile texts: arrange reads them into the accessible names and
    // paintTiles draws them. The first value comes from m_outcome, so the outcome must have been
    // computed from this same batch.
    std::array<Tile, 3> tilesOf(const CleaningHistoryBatchDisplay &batch) const
    {
        return {Tile{QStringLiteral("已确认处理"), QStringLiteral("checkmark.circle"),
                     QString::number(m_outcome.processedCount)},
                Tile{QStringLiteral("处理项目扫描时占用"), QStringLiteral("internaldrive"),
                     SpaceCleaningFormat::bytes(batch.processedAllocatedBytes())},
                Tile{QStringLiteral("可从清理记录恢复"), QStringLiteral("arrow.uturn.backward"),
                     QString::number(batch.restorableCount())}};
    }
    static QString remainingText(int count)
    {
        return QStringLiteral("扫描结果中还有 ") + QString::number(count) +
               QStringLiteral(" 项可复核内容，可返回继续选择；处理前仍会逐项重新核验。");
    }
    void paintLabel(QPainter &painter, const ThemePalette &palette, const QRectF &rect, const QString &symbol,
                    const QString &text) const
    {
        // The symbol is centred 7 from the left edge and the text starts at 20, leaving a gap of 6
        // after a symbol box of 14.
        Paint::symbol(painter, QPointF(rect.left() + 7, rect.center().y()), 12, symbol, palette.secondaryText());
        Paint::line(painter, rect.adjusted(14 + 6, 0, 0, 0), text, Paint::font(11), palette.secondaryText());
    }
    void paintTiles(QPainter &painter, const ThemePalette &palette, const CleaningHistoryBatchDisplay &batch) const
    {
        const double width = (m_tileRect.width() - 2 * 12) / 3;
        const auto tiles = tilesOf(batch);
        for (int n = 0; n < 3; ++n) {
            const QRectF rect(m_tileRect.left() + n * (width + 12), m_tileRect.top(), width, m_tileRect.height());
            Paint::roundedFill(painter, rect, 10, palette.accentWash());
            const QRectF inner = rect.adjusted(14, 14, -14, -14);
            paintLabel(painter, palette, QRectF(inner.left(), inner.top(), inner.width(), 16), tiles[n].symbol,
                       tiles[n].caption);
            // The value shrinks to three quarters of its size before it is cut.
            QFont value = Paint::font(24, QFont::Normal, true);
            // In a tile 225.33 wide the inner width is 197.33. A value 220 wide then goes to 24 *
            // 197.33 / 220, cut down to 21; one 300 wide would need 15 and stops at 18, where the
            // line may still be too long.
            const double natural = QFontMetricsF(value).horizontalAdvance(tiles[n].value);
            if (natural > inner.width())
                value.setPixelSize(int(std::max(18.0, 24 * inner.width() / natural)));
            Paint::line(painter, QRectF(inner.left(), inner.bottom() - 28, inner.width(), 28), tiles[n].value, value,
                        palette.ink());
        }
    }

    // Held by reference, so the model has to outlive the report.
    SpaceCleaningModel &m_model;
    SpaceCleaningCompletionOutcome m_outcome;
    QWidget *m_title;
    QWidget *m_tiles;
    QWidget *m_remainingNote;
    QWidget *m_summary;
    std::array<QWidget *, 3> m_tileMarkers{};
    QWidget *m_methodNote;
    QWidget *m_historyNote;
    QWidget *m_plan;
    QWidget *m_planNote;
    // This vector and m_reasonTexts never shrink; m_rows alone tells how many are in use.
    std::vector<QWidget *> m_rowMarkers;
    std::vector<WBText *> m_reasonTexts;
    std::vector<QRectF> m_rows;
    double m_left = kCompletionInset;
    double m_column = 0;
    double m_summaryHeight = 16;
    QRectF m_hero;
    QRectF m_tileRect;
    QRectF m_planRect;
    double m_notes = 0;
    double m_remainingHeading = 0;
};

// The first synchronize runs before the page has its final size; resizeEvent lays everything out
// again once it does.
SpaceCleaningCompletionView::SpaceCleaningCompletionView(SpaceCleaningModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("space-cleaning-completed-content"));
    m_report = new Report(model, nullptr);
    m_scroll = new WorkbenchScrollView(m_report, Qt::Vertical, true, this);
    m_scroll->setWidgetResizable(false);
    m_actions = new QWidget(this);
    synchronize();
}

// Builds the buttons anew only when something they depend on has changed. synchronize also runs on
// each resize, and needless rebuilding would destroy a button that holds the keyboard focus.
void SpaceCleaningCompletionView::rebuildActions()
{
    const auto &batch = m_model.history().currentBatch();
    const bool restore = batch && batch->restorableCount() >= 1;
    const bool hasItems = m_model.hasItems();
    const bool busy = m_model.isBusy();
    // Three digits and the batch id, such as "110" plus the id when items can be restored, results
    // exist and nothing is busy. The id belongs in it because the restore button captures it; a
    // restorable count going from 3 to 2 changes nothing. A new condition on a button must be
    // added here, or the button goes stale.
    const QString key = QString::number(restore) + QString::number(hasItems) + QString::number(busy) +
                        (batch ? QString::fromStdString(batch->id.text()) : QString());
    if (key == m_actionsKey)
        return;
    m_actionsKey = key;
    // A widget takes no second layout while it has one, so the old one goes first. Deleting a
    // layout leaves its widgets alive, hence the loop. It lists direct children only, because
    // deleting a child also deletes its descendants, and a recursive list would then hold dangling
    // pointers.
    delete m_actions->layout();
    for (QWidget *child : m_actions->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    auto *row = new QHBoxLayout(m_actions);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(10);
    auto add = [&](const QString &text, bool primary, const QString &identifier, std::function<void()> action) {
        auto *button = new WBButton(text, WBButtonStyle(primary), m_actions);
        button->setObjectName(identifier);
        button->setAccessibleName(text);
        connect(button, &QAbstractButton::clicked, this, std::move(action));
        row->addWidget(button);
        return button;
    };
    if (restore) {
        // Copied by value, since the current batch may be another one by the time the button is
        // clicked.
        const ZazovoruVoda::Uuid id = batch->id;
        add(QStringLiteral("恢复本次项目"), false, QStringLiteral("space-cleaning-completed-restore"), [this, id] {
            m_model.history().presentRestoreBatch(id);
        })->setEnabled(!busy);
    }
    // Pushes the remaining buttons to the right; restore, when present, stays at the left.
    row->addStretch(1);
    add(QStringLiteral("查看清理记录"), false, QStringLiteral("space-cleaning-completed-history"),
        [this] { m_model.history().openHistory(); });
    // Primary only when there are no results to return to. Otherwise the results button below is,
    // so the strip has exactly one primary button.
    add(QStringLiteral("返回扫描设置"), !hasItems, QStringLiteral("space-cleaning-completed-home"),
        [this] { m_model.returnToStart(); });
    if (hasItems)
        add(QStringLiteral("返回扫描结果"), true, QStringLiteral("space-cleaning-completed-results"),
            [this] { m_model.showResults(); });
    // Children added to a parent that is already visible start out hidden, so a rebuild has to
    // show them.
    for (QWidget *child : m_actions->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->show();
}

// Tries the buttons in their order from left to right and passes over missing or disabled ones:
// while the model is busy, restore is disabled and the history button comes first.
QWidget *SpaceCleaningCompletionView::firstAction() const
{
    for (const char *identifier : {"space-cleaning-completed-restore", "space-cleaning-completed-history",
                                   "space-cleaning-completed-home", "space-cleaning-completed-results"})
        if (auto *button = m_actions->findChild<WBButton *>(QString::fromLatin1(identifier));
            button != nullptr && button->isEnabled())
            return button;
    return nullptr;
}

void SpaceCleaningCompletionView::synchronize()
{
    // The buttons come first because the strip's height is taken from their size hint. On a page
    // 600 high with a strip of 60, the scroll view gets 540 and the strip starts there; a page
    // lower than the strip leaves the scroll view a height of 0.
    rebuildActions();
    const int actions = m_actions->sizeHint().height();
    m_actions->setGeometry(0, std::max(0, height() - actions), width(), actions);
    m_scroll->setGeometry(0, 0, width(), std::max(0, height() - actions));
    // The report is laid out for this page's own width: the scroll view lays its viewport out only once it is
    // shown, so a page shown again after the window changed size would read the width of its last showing there,
    // and its tiles would keep a wider window's places. The scrollers lie over the content and take no width.
    m_report->arrange(width());
}

void SpaceCleaningCompletionView::resizeEvent(QResizeEvent *)
{
    synchronize();
}

} // namespace QuorvelDarireri
