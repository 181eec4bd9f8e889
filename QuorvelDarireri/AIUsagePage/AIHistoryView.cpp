/*
 * Builds the token history page once, in its constructor, from the state the page view holds at
 * that moment. Filters, tab, page numbers and page size all live in the page view; the controls
 * here only write to it, and nothing in this class refreshes widgets already built. The summary
 * and monthly cards share the first tab, the record table has the second. Both lists slice their
 * data with an AIListPage and go through the same pager, which turns that slice into range text
 * and chevrons.
 */
#include "QuorvelDarireri/AIUsagePage/AIHistoryView.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsagePage/AICardTitle.h"
#include "QuorvelDarireri/AIUsagePage/AIHistoryShareBar.h"
#include "QuorvelDarireri/AIUsagePage/AITokenActivityView.h"
#include "QuorvelDarireri/AIUsagePage/AITokenHistoryPageState.h"
#include "QuorvelDarireri/AIUsagePage/AITokenTable.h"
#include "QuorvelDarireri/AIUsagePage/AITokenText.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageModuleView.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageSectionKit.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBPageNote.h"
#include "QuorvelDarireri/DesignKit/WBSegmentedChoice.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBText.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <cmath>

namespace QuorvelDarireri {

namespace {

/// An 11-point note that wraps across the card: its lines 2.75 apart, never less than one line (15.95) high.
void readingLine(WBText *note)
{
    // Only the horizontal policy changes; the vertical one is read back and kept, so the height
    // behaviour WBText chose for itself survives.
    note->setSizePolicy(QSizePolicy::Expanding, note->sizePolicy().verticalPolicy());
    note->setLineSpacing(2.75);
    // Widget heights are whole numbers, so 15.95 is rounded up to 16; cutting it to 15 would make
    // the minimum less than a line.
    note->setMinimumHeight(int(std::ceil(15.95)));
}

constexpr int kMonthRowHeight = 36;

/// An archived month: its label, the source, and its total at the trailing end.
QWidget *monthRow(const ZazovoruVoda::AITokenMonthSummary &month)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("qz.ai.history.months.row"));
    row->setFixedHeight(kMonthRowHeight);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new WBText(AIUsageSectionKit::monthLabel(month.month), 12, WBText::Role::ink, false), 0,
                      Qt::AlignVCenter);
    layout->addWidget(new WBText(utf8(ZazovoruVoda::displayName(month.provider)), 11, WBText::Role::secondary, false),
                      0, Qt::AlignVCenter);
    layout->addStretch(1);
    auto *total =
        new WBText(compactTokenCount(month.tokens.total()) + QStringLiteral(" Token"), 13, WBText::Role::ink, false);
    total->setMedium(true);
    layout->addWidget(total, 0, Qt::AlignVCenter);
    return row;
}

// A button that shows a symbol and no text. The label therefore goes into the accessible name and
// the tooltip, the two places where its meaning can still be read.
WBButton *chevron(const QString &symbol, const QString &label, const QString &identifier)
{
    auto *button = new WBButton(QString(), WBButtonStyle());
    button->setLabel(WBButtonLabel{QString(), symbol, std::nullopt, std::nullopt});
    button->setObjectName(identifier);
    button->setAccessibleName(label);
    button->setToolTip(label);
    return button;
}

} // namespace

// The page and the model are kept by reference and used again by the click handlers, so both must
// outlive this view.
AIHistoryView::AIHistoryView(AIUsageModuleView &page, AIUsageModel &model) : m_page(page), m_model(model)
{
    QVBoxLayout *column = AIUsageSectionKit::sectionColumn(this);
    column->addWidget(m_page.backHeader(QStringLiteral("Token 活动记录"),
                                        QStringLiteral("仅显示用量元数据；已断开来源的历史仍保留"),
                                        AITokenActivityView::filters(m_model)));
    // The integers 0 and 1 are the tab values themselves: they come back through the handler as
    // the new history tab and are compared with 0 below. Renumbering them means changing that test
    // too.
    auto *tabs =
        new WBSegmentedChoice(m_page.historyTab(), {{0, QStringLiteral("用量汇总")}, {1, QStringLiteral("活动明细")}},
                              std::nullopt, QStringLiteral("qz.ai.history.tabs"), QStringLiteral("qz.ai.history.tab."));
    connect(tabs, &WBSegmentedChoice::selectionChanged, this,
            [this](const QVariant &value) { m_page.setHistoryTab(value.toInt()); });
    column->addWidget(tabs, 0, Qt::AlignLeft);
    column->addSpacing(12);

    // Every value other than 0 opens the records, so a third tab would need a branch of its own.
    // Only the chosen tab's cards are built.
    if (m_page.historyTab() == 0) {
        column->addWidget(makeSummary());
        column->addSpacing(12);
        column->addWidget(makeMonthly());
    } else {
        column->addWidget(makeRecords());
    }
    // Stands under either tab, because reaching the capacity affects the records as well as the
    // totals. The monthly card adds a shorter note of its own.
    if (m_model.tokens().tokenHistoryCapacityLimited()) {
        column->addSpacing(12);
        auto *capacity = new WBPageNote(
            QStringLiteral("历史容量最多 20,000 条，最长保留 31 天。较早记录已移出，当前列表不代表完整账户历史。"),
            QStringLiteral("exclamationmark.triangle"));
        capacity->setObjectName(QStringLiteral("qz.ai.history.capacity"));
        column->addWidget(capacity);
    }
    column->addSpacing(12);
    column->addWidget(AITokenActivityView::privacyNote(m_model));
}

// The totals of the current selection: the grand total beside its parts, then the split between
// the sources. Figures, record count and shares are read from the same selection, so they agree
// with one another and with the record tab.
QWidget *AIHistoryView::makeSummary()
{
    const AITokenHistorySelection &selection = m_page.historySelection();
    // A content width exactly at the threshold counts as wide. The record table tests the opposite
    // with a strict less-than, so the two cards switch layout at the same width.
    const bool wide = m_page.contentWidth() >= AIUsageModuleView::kWideContentWidth;
    auto *summary = new WBCard(std::nullopt, std::nullopt, 0);
    summary->setObjectName(QStringLiteral("qz.ai.history.overview"));
    summary->addContent(new AICardTitle(QStringLiteral("本机 Token 活动"), QStringLiteral("chart.bar.xaxis"),
                                        QString::number(selection.records.size()) + QStringLiteral(" 条记录 · ") +
                                            utf8(ZazovoruVoda::title(m_page.historyPeriod()))));
    auto *figures = new QWidget;
    auto *figuresRow = new QHBoxLayout(figures);
    // The bottom margin of 12 is the gap between the figures and the source split; no spacing is
    // added between them.
    figuresRow->setContentsMargins(0, 0, 0, 12);
    figuresRow->setSpacing(14);
    figuresRow->addWidget(AITokenActivityView::tokenFigure(selection.grandTotal()), 0, Qt::AlignVCenter);
    figuresRow->addWidget(AITokenActivityView::tokenPartsGrid(selection.totals, wide), 0, Qt::AlignVCenter);
    summary->addContent(figures);
    summary->addContent(new AIHistorySourceSummary(selection.shares));
    return summary;
}

// The archive of monthly totals, with its own page number, apart from the one of the record list.
// The retention note stands above the list even when there are no months.
QWidget *AIHistoryView::makeMonthly()
{
    const auto &months = m_page.historySelection().months;
    auto *monthly = new WBCard(std::nullopt, std::nullopt, 0);
    monthly->setObjectName(QStringLiteral("qz.ai.history.monthly"));
    monthly->addContent(
        new AICardTitle(QStringLiteral("月度用量汇总"), QStringLiteral("calendar"), QStringLiteral("最近 120 个月")));
    auto *note = new WBText(QStringLiteral("明细保留 31 天，到期后只保留每月 Token 汇总；按 UTC 月份归档，"
                                           "仅包含本机实际采集到的记录。"),
                            11, WBText::Role::secondary);
    note->setObjectName(QStringLiteral("qz.ai.history.months.note"));
    readingLine(note);
    monthly->addContent(note);
    monthly->bodyLayout()->addSpacing(12);
    // An empty archive gets a centred line at least 80 high and no pager, so the pager below is
    // reached only with a count of 1 or more.
    if (months.empty()) {
        auto *empty = new WBText(QStringLiteral("暂无月度记录"), 12, WBText::Role::secondary, false);
        empty->setObjectName(QStringLiteral("qz.ai.history.months.empty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(80);
        empty->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        monthly->addContent(empty);
    } else {
        // Four a page from the end of the archive, so the newest months come first.
        const AIListPage page =
            AIListPage::fromEnd(months.size(), AITokenHistoryPageState::kMonthPageSize, m_page.monthPage());
        // Walks the half-open slice backwards and reads index - 1. With first 6 and end 10 the
        // rows are months 9, 8, 7 and 6. Because the unsigned index stops at page.first and is
        // lowered only after use, it never wraps below 0, even when first is 0.
        for (std::size_t index = page.end; index > page.first; --index)
            monthly->addContent(monthRow(months[index - 1]));
        monthly->bodyLayout()->addSpacing(12);
        monthly->addContent(pager(QStringLiteral("qz.ai.history.months"), page, months.size(),
                                  AITokenHistoryPageState::kMonthPageSize,
                                  [this](int shown) { m_page.setMonthPage(shown); }));
    }
    // Outside the branch above, so the warning also appears under an empty archive.
    if (m_model.tokens().tokenHistoryCapacityLimited()) {
        monthly->bodyLayout()->addSpacing(8);
        auto *partial = new WBText(QStringLiteral("部分来源或明细曾达到容量上限，月度汇总也可能不完整。"), 11,
                                   WBText::Role::secondary);
        partial->setObjectName(QStringLiteral("qz.ai.history.months.partial"));
        readingLine(partial);
        monthly->addContent(partial);
    }
    return monthly;
}

// One page of the selected records in a table, with the pager and the page size choice in a single
// row beneath.
QWidget *AIHistoryView::makeRecords()
{
    const AITokenHistorySelection &selection = m_page.historySelection();
    const AIListPage page =
        AIListPage::fromStart(selection.records.size(), m_page.historyPageSize(), m_page.historyPage());
    auto *details = new WBCard(std::nullopt, std::nullopt, 0);
    details->setObjectName(QStringLiteral("qz.ai.history.details"));
    // Counts the whole selection, not only the rows on the shown page.
    details->addContent(new AICardTitle(QStringLiteral("活动明细"), QStringLiteral("clock.arrow.circlepath"),
                                        QString::number(selection.records.size()) + QStringLiteral(" 条记录")));
    // The shown page of the selection, newest first; a page narrower than 800 points takes the compact table.
    const std::vector<ZazovoruVoda::AITokenRecord> shown(selection.records.begin() + std::ptrdiff_t(page.first),
                                                         selection.records.begin() + std::ptrdiff_t(page.end));
    details->addContent(
        new AITokenTable(shown, m_page.contentWidth() < AIUsageModuleView::kWideContentWidth, m_page.timeZone()));
    details->bodyLayout()->addSpacing(12);
    QWidget *row = pager(QStringLiteral("qz.ai.history.records"), page, selection.records.size(),
                         m_page.historyPageSize(), [this](int shown) { m_page.setHistoryPage(shown); });
    // The current size is passed in as the selected value, and the choices carry plain integers
    // that return through toInt. A size missing from this list could not be picked by the user.
    auto *size = new WBSelect(
        QStringLiteral("每页条数"), m_page.historyPageSize(),
        {{8, QStringLiteral("每页 8 条")}, {16, QStringLiteral("每页 16 条")}, {32, QStringLiteral("每页 32 条")}});
    size->setObjectName(QStringLiteral("qz.ai.history.page-size"));
    size->setFixedWidth(108);
    size->button()->setAccessibleName(QStringLiteral("每页条数"));
    connect(size, &WBSelect::selectionChanged, this,
            [this](const QVariant &value) { m_page.setHistoryPageSize(value.toInt()); });
    // The cast is unchecked and relies on pager() giving its widget a QHBoxLayout; another layout
    // type there would make this line undefined behaviour. Added last, the size choice stands
    // after the next chevron.
    static_cast<QHBoxLayout *>(row->layout())->addWidget(size);
    details->addContent(row);
    return details;
}

// Serves both lists, so it knows only positions and counts. The handlers capture `page` and `show`
// by value, because the references belong to the caller and may be gone by the time a button is
// clicked.
QWidget *AIHistoryView::pager(const QString &prefix, const AIListPage &page, std::size_t count, int pageSize,
                              const std::function<void(int)> &show)
{
    auto *pager = new QWidget;
    // Across the card, so the way between pages stands at its trailing end.
    pager->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(pager);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Which positions the page shows of how many: "第 9–16 条，共 20 条", with an en dash between the two.
    const qint64 first = qint64(page.shown) * pageSize + 1;
    // With 20 items at 8 a page, page 1 gives 9 to 16, and page 2 gives 17 to min(24, 20) = 20.
    // Positions follow the display order: for the months, which run from the end of the archive,
    // position 1 is the newest one and not index 0.
    const qint64 last = std::min<qint64>(qint64(page.shown + 1) * pageSize, qint64(count));
    // Without items the figures would read 1 to 0, so words replace them.
    auto *range =
        new WBText(count == 0 ? QStringLiteral("暂无记录")
                              : QStringLiteral("第 %1\u2013%2 条，共 %3 条").arg(first).arg(last).arg(qint64(count)),
                   11, WBText::Role::secondary, false);
    range->setObjectName(prefix + QStringLiteral(".range"));
    row->addWidget(range, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addSpacing(12);
    // At least one page is counted, so that a list without pages reads "1 / 1" instead of "1 / 0".
    const int pageCount = std::max(1, page.pageCount);
    auto *previous =
        chevron(QStringLiteral("chevron.left"), QStringLiteral("上一页"), prefix + QStringLiteral(".previous"));
    previous->setEnabled(page.shown > 0);
    // From the page shown, not the page stored: a stored page a shrinking list left behind is mended by one click.
    connect(previous, &WBButton::clicked, this, [show, page] { show(std::max(page.shown - 1, 0)); });
    // Pages count from 0 while the label counts from 1. With 3 pages, page 2 is the last: 2 + 1 <
    // 3 fails and the button is disabled. The min() in the handler keeps the target within the
    // list as well.
    auto *next = chevron(QStringLiteral("chevron.right"), QStringLiteral("下一页"), prefix + QStringLiteral(".next"));
    next->setEnabled(page.shown + 1 < pageCount);
    connect(next, &WBButton::clicked, this, [show, page, pageCount] { show(std::min(page.shown + 1, pageCount - 1)); });
    row->addWidget(previous, 0, Qt::AlignVCenter);
    auto *where =
        new WBText(QStringLiteral("%1 / %2").arg(page.shown + 1).arg(pageCount), 11, WBText::Role::text, false);
    where->setObjectName(prefix + QStringLiteral(".page"));
    row->addWidget(where, 0, Qt::AlignVCenter);
    row->addWidget(next, 0, Qt::AlignVCenter);
    return pager;
}

} // namespace QuorvelDarireri
