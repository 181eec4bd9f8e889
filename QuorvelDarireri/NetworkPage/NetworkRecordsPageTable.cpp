// The records page's table card: the column titles that sort, the rows that open a period's detail and the
// pager below them.
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBQuietButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DesignKit/WorkbenchRemake.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/NetworkPage/NetworkPageViews.h"
#include "QuorvelDarireri/NetworkPage/NetworkRecordsPage.h"
#include "QuorvelDarireri/NetworkPage/NetworkRecordsTablePage.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficText.h"

#include "ZazovoruVoda/Device/NetworkHistoryColumn.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <functional>

namespace QuorvelDarireri {

using ZazovoruVoda::NetworkHistoryColumn;
using ZazovoruVoda::NetworkTrafficActivityMode;
using ZazovoruVoda::NetworkTrafficGrain;
using ZazovoruVoda::NetworkTrafficPeriod;
namespace Views = NetworkPageViews;

namespace {

constexpr int kTableColumnSpacing = 10;
constexpr int kTableHeaderHeight = 26;
constexpr int kTableRowHeight = 36;

/// One cell of the records table: `content` at its own width, held to the leading or trailing edge of a cell
/// `width` wide (all the room left when none), so that a column's title and its values share one edge.
QWidget *tableCell(QWidget *content, Qt::Alignment edge, std::optional<double> width)
{
    auto *cell = new QWidget;
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (edge & Qt::AlignRight)
        layout->addStretch(1);
    layout->addWidget(content, 0, Qt::AlignVCenter);
    if (edge & Qt::AlignLeft)
        layout->addStretch(1);
    if (width)
        cell->setFixedWidth(static_cast<int>(*width));
    return cell;
}

/// A symbol at a fixed size beside a label ("chevron.right" after a row's date, the sort direction after a column
/// title). It takes no clicks of its own: a click on it lands on the row or title cell that holds it.
QWidget *symbolMark(const QString &symbol, int size, const QColor &color)
{
    auto *mark = new WBSymbolView(symbol, size, [color](const ThemePalette &) { return color; });
    mark->setObjectName(QStringLiteral("symbol.") + symbol);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    return mark;
}

/// A part of the table whose whole rectangle takes clicks: a press and release of the primary button inside it, on
/// no control of its own, runs `action`, as its button would.
class ClickArea : public QWidget
{
public:
    explicit ClickArea(std::function<void()> action) : m_action(std::move(action))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(event);
        m_pressed = true;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return QWidget::mouseReleaseEvent(event);
        const bool click = m_pressed && rect().contains(event->position().toPoint());
        m_pressed = false;
        event->accept();
        // The table is remade with `deleteLater`, so this area outlives the action it runs.
        if (click && m_action)
            m_action();
    }

private:
    std::function<void()> m_action;
    bool m_pressed = false;
};

} // namespace

QWidget *NetworkRecordsPage::makeTableCard()
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const auto &state = m_model->networkHistoryPage();
    const NetworkRecordsTablePage table = NetworkRecordsTablePage::make(*m_window, state);
    auto *card = new Views::CardSurface;
    card->setObjectName(QStringLiteral("qz.network.history.table"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(0);

    auto *titleRow = new QHBoxLayout;
    if (state.detail == NetworkTrafficGrain::week) {
        titleRow->addWidget(Views::text(QStringLiteral("逐日记录"), 13, palette.ink(), true));
    } else {
        QList<WBSelectOption> grains;
        for (const auto grain : state.availableGrains())
            grains.append({static_cast<int>(grain), NetworkRecordsTablePage::grainLabel(grain)});
        auto *grainSelect = new WBSelect(QStringLiteral("明细粒度"), static_cast<int>(state.grain), grains);
        grainSelect->setObjectName(QStringLiteral("qz.network.history.granularity"));
        grainSelect->setFixedWidth(116);
        connect(grainSelect, &WBSelect::selectionChanged, this,
                [this](const QVariant &value) { selectGrain(static_cast<NetworkTrafficGrain>(value.toInt())); });
        titleRow->addWidget(grainSelect);
    }
    titleRow->addStretch(1);
    m_tableShown = TableShown{};
    m_tableShown.count = Views::text(QStringLiteral("%1 条记录").arg(table.rows.size()), 11, palette.text());
    m_tableShown.rowCount = table.rows.size();
    m_tableShown.shownPage = table.shownPage;
    titleRow->addWidget(m_tableShown.count);
    column->addLayout(titleRow);
    column->addSpacing(7);

    auto *headerRow = new QWidget;
    headerRow->setObjectName(QStringLiteral("qz.network.history.header"));
    headerRow->setFixedHeight(kTableHeaderHeight);
    auto *header = new QHBoxLayout(headerRow);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(kTableColumnSpacing);
    for (const auto columnCase : ZazovoruVoda::NetworkHistoryColumns::allCases) {
        const QString name = QString::fromUtf8(ZazovoruVoda::NetworkHistoryColumns::text(columnCase).data());
        auto *button = new WBButton(name, WBQuietButtonStyle());
        button->setAccessibleName(QStringLiteral("按") + name + QStringLiteral("排序"));
        // The direction is what a reader hears after the name, the header's value; the description stays for help.
        WorkbenchAccessibleChoice::setValue(
            button, state.sort == columnCase ? (state.descending ? QStringLiteral("降序") : QStringLiteral("升序"))
                                             : QString());
        connect(button, &WBButton::clicked, this, [this, columnCase] { toggleSort(columnCase); });
        const auto width = ZazovoruVoda::NetworkHistoryColumns::width(columnCase);
        // Titles sit where their column's values do: the date at the leading edge, the figures at the trailing.
        // The sorted column's title is followed by its direction; a click beside the title sorts as well.
        QWidget *content = button;
        if (state.sort == columnCase) {
            content = new ClickArea([this, columnCase] { toggleSort(columnCase); });
            auto *stack = new QHBoxLayout(content);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(3);
            stack->addWidget(button);
            stack->addWidget(
                symbolMark(state.descending ? QStringLiteral("chevron.down") : QStringLiteral("chevron.up"), 9,
                           palette.text()),
                0, Qt::AlignVCenter);
        }
        header->addWidget(tableCell(content, width ? Qt::AlignRight : Qt::AlignLeft, width), width ? 0 : 1);
    }
    column->addWidget(headerRow);

    if (table.rows.empty()) {
        auto *empty = Views::text(table.emptyText, 12, palette.secondaryText());
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(60);
        column->addWidget(empty);
        return card;
    }
    const auto &calendar = m_window->calendar();
    for (std::size_t i = table.start; i < table.end; ++i) {
        const auto bucket = table.rows[i];
        const auto grain = state.grain;
        const QString key = NetworkRecordsTablePage::rowKey(bucket, grain, calendar);
        // A click anywhere on the row opens its bucket, as its date does; coming back gives the keyboard to the
        // date, the row's control.
        const QString dateName = QStringLiteral("qz.network.history.record.") + key;
        auto *rowWidget =
            new ClickArea([this, grain, bucket, dateName] { openDetailFrom(dateName, grain, bucket.span); });
        rowWidget->setObjectName(QStringLiteral("qz.network.history.row.") + key);
        rowWidget->setFixedHeight(kTableRowHeight);
        rowWidget->setToolTip(bucket.containsArchive ? QStringLiteral("含月度归档") : QStringLiteral("已采集时段"));
        TableShown::Row shownRow{key, rowWidget, {}};
        auto *rowColumn = new QVBoxLayout(rowWidget);
        rowColumn->setContentsMargins(0, 0, 0, 0);
        rowColumn->setSpacing(0);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(kTableColumnSpacing);
        rowColumn->addLayout(row, 1);
        rowColumn->addWidget(Views::separator(palette.separator()));
        const QString label = NetworkRecordsTablePage::rowLabel(bucket, state.grain, calendar);
        auto *date = new WBButton(label, WBQuietButtonStyle());
        QFont dateFont = date->font();
        dateFont.setPixelSize(12);
        date->setLabel(WBButtonLabel{label, {}, dateFont, std::nullopt});
        date->setObjectName(dateName);
        date->setAccessibleName(QStringLiteral("查看") + label);
        connect(date, &WBButton::clicked, this,
                [this, grain, bucket, dateName] { openDetailFrom(dateName, grain, bucket.span); });
        auto *dateCell = new QWidget;
        auto *dateStack = new QHBoxLayout(dateCell);
        dateStack->setContentsMargins(0, 0, 0, 0);
        dateStack->setSpacing(4);
        dateStack->addWidget(date, 0, Qt::AlignVCenter);
        dateStack->addWidget(symbolMark(QStringLiteral("chevron.right"), 9, palette.secondaryText()), 0,
                             Qt::AlignVCenter);
        dateStack->addStretch(1);
        row->addWidget(dateCell, 1);
        const QString cells[] = {
            NetworkTrafficText::bytes(bucket.value.received), NetworkTrafficText::bytes(bucket.value.sent),
            NetworkTrafficText::bytes(NetworkTrafficText::saturatingSum(bucket.value.received, bucket.value.sent)),
            NetworkTrafficText::duration(bucket.value.coveredSeconds)};
        const NetworkHistoryColumn figureColumns[] = {NetworkHistoryColumn::received, NetworkHistoryColumn::sent,
                                                      NetworkHistoryColumn::total, NetworkHistoryColumn::coverage};
        for (int c = 0; c < 4; ++c) {
            auto *text = Views::text(cells[c], 12, c == 2 ? palette.ink() : palette.text(), c == 2);
            text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 0)
                text->setObjectName(QStringLiteral("network-records-received-") + key);
            text->setFixedWidth(
                static_cast<int>(ZazovoruVoda::NetworkHistoryColumns::width(figureColumns[c]).value_or(0)));
            row->addWidget(text);
            shownRow.figures[static_cast<std::size_t>(c)] = text;
        }
        m_tableShown.rows.push_back(shownRow);
        column->addWidget(rowWidget);
    }
    if (table.showsPager()) {
        column->addSpacing(6);
        auto *pager = new QHBoxLayout;
        pager->setSpacing(9);
        pager->addWidget(Views::text(table.rangeText(), 11, palette.text()));
        pager->addStretch(1);
        // Compact push buttons that show only their chevron, and say which way they turn.
        const auto pageButton = [](const QString &symbol, const QString &name, const QString &identifier) {
            auto *button = new WBButton(QString(), WBButtonStyle(false, false, true));
            button->setLabel(WBButtonLabel{QString(), symbol, {}, {}});
            button->setObjectName(identifier);
            button->setAccessibleName(name);
            return button;
        };
        auto *previous = pageButton(QStringLiteral("chevron.left"), QStringLiteral("上一页"),
                                    QStringLiteral("qz.network.history.previous"));
        previous->setEnabled(table.hasPrevious());
        const std::int64_t shown = table.shownPage;
        connect(previous, &WBButton::clicked, this, [this, shown] { setTablePage(shown - 1); });
        auto *next = pageButton(QStringLiteral("chevron.right"), QStringLiteral("下一页"),
                                QStringLiteral("qz.network.history.next"));
        next->setEnabled(table.hasNext());
        connect(next, &WBButton::clicked, this, [this, shown] { setTablePage(shown + 1); });
        pager->addWidget(previous);
        pager->addWidget(Views::text(table.pageText(), 11, palette.text()));
        pager->addWidget(next);
        column->addLayout(pager);
    }
    return card;
}

bool NetworkRecordsPage::refreshTableInPlace()
{
    const NetworkRecordsTablePage table = NetworkRecordsTablePage::make(*m_window, m_model->networkHistoryPage());
    const auto grain = m_model->networkHistoryPage().grain;
    const auto &calendar = m_window->calendar();
    // Only the figures may differ: the same count of rows, the same page, the same rows on it.
    if (!m_tableShown.count || table.rows.empty() || table.rows.size() != m_tableShown.rowCount ||
        table.shownPage != m_tableShown.shownPage || table.end - table.start != m_tableShown.rows.size())
        return false;
    for (std::size_t i = 0; i < m_tableShown.rows.size(); ++i) {
        const TableShown::Row &shown = m_tableShown.rows[i];
        if (!shown.row || NetworkRecordsTablePage::rowKey(table.rows[table.start + i], grain, calendar) != shown.key ||
            std::any_of(shown.figures.begin(), shown.figures.end(), [](const QPointer<QLabel> &l) { return !l; }))
            return false;
    }
    for (std::size_t i = 0; i < m_tableShown.rows.size(); ++i) {
        const auto &bucket = table.rows[table.start + i];
        const TableShown::Row &shown = m_tableShown.rows[i];
        const QString figures[] = {
            NetworkTrafficText::bytes(bucket.value.received), NetworkTrafficText::bytes(bucket.value.sent),
            NetworkTrafficText::bytes(NetworkTrafficText::saturatingSum(bucket.value.received, bucket.value.sent)),
            NetworkTrafficText::duration(bucket.value.coveredSeconds)};
        for (std::size_t c = 0; c < shown.figures.size(); ++c)
            if (shown.figures[c]->text() != figures[c])
                shown.figures[c]->setText(figures[c]);
        const QString help = bucket.containsArchive ? QStringLiteral("含月度归档") : QStringLiteral("已采集时段");
        if (shown.row->toolTip() != help)
            shown.row->setToolTip(help);
    }
    return true;
}

void NetworkRecordsPage::takeKeyboard()
{
    auto *header = qobject_cast<WBPageHeader *>(m_header.data());
    WBButton *back = header != nullptr ? header->backButton() : nullptr;
    if (back == nullptr)
        return;
    // A header just added to the shown page shows on a later turn: now, so that its back button takes the keyboard.
    if (!header->isVisible() && header->parentWidget() != nullptr && header->parentWidget()->isVisible())
        header->show();
    back->setFocus(WorkbenchFocusRing::keyboardMoved() ? Qt::TabFocusReason : Qt::MouseFocusReason);
}

void NetworkRecordsPage::orderTabStops()
{
    // Sections kept across a rebuild keep their old places in the window's Tab order and those made again join
    // it at its end: the order is set again from the sections' places on the page.
    QList<QWidget *> sections;
    QList<QWidget *> stops;
    const std::function<void(QWidget *)> collect = [&](QWidget *widget) {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->focusProxy() == nullptr)
            stops.append(widget);
        for (QObject *child : widget->children())
            if (auto *childWidget = qobject_cast<QWidget *>(child); childWidget && !childWidget->isWindow())
                collect(childWidget);
    };
    for (int index = 0; index < m_contentLayout->count(); ++index)
        if (QWidget *section = m_contentLayout->itemAt(index)->widget()) {
            sections.append(section);
            collect(section);
        }
    for (int index = 1; index < stops.size(); ++index)
        QWidget::setTabOrder(stops[index - 1], stops[index]);
    // A select hands its focus to its button: it stands right before it, or Tab reaching it jumps back there.
    WorkbenchRemake::placeCompoundsBeforeTheirParts(sections);
}

} // namespace QuorvelDarireri
