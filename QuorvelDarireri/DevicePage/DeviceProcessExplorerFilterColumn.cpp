/*
 * Builds the filter column of the process page and keeps it in step with the page's state. A
 * static table defines the filters, and the constructor makes one button per table row, in table
 * order. Clicks go to the page and change nothing here; the new selection, counts and rules text
 * appear when `refresh` is called with a snapshot. `refresh` matches buttons to filters by index,
 * so table and buttons must keep the same order.
 */
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerFilterColumn.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerStyle.h"
#include "QuorvelDarireri/DevicePage/DeviceRuledBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <array>

namespace QuorvelDarireri {

using namespace DeviceProcessExplorerStyle;
using ZazovoruVoda::DeviceProcessFilter;

namespace {

// The thresholds in these notes are display text only: the counts arrive in the snapshot, so a
// changed limit has to be changed here and in the rules text of `refresh` as well. The strings
// must be literals, because entries copy the pointers and not the characters.
const std::array<DeviceProcessFilterChoice, 5> kFilterChoices{{
    {DeviceProcessFilter::all, "全部进程", "当前可访问的进程", "当前可访问的进程"},
    {DeviceProcessFilter::applications, "应用进程", "含所属辅助进程", "含所属辅助进程"},
    {DeviceProcessFilter::highCPU, "CPU 较高", "应用合计 ≥ 5%", "单进程 ≥ 5%"},
    {DeviceProcessFilter::highMemory, "内存较高", "应用合计 ≥ 500 MB", "单进程 ≥ 500 MB"},
    {DeviceProcessFilter::background, "独立后台", "未归属应用包", "未归属应用包"},
}};

} // namespace

DeviceProcessExplorerView::FilterColumn::Entry::Entry(const Choice &entry, QWidget *parent)
    : ClickableButton(parent), m_entry(entry)
{
    setFixedHeight(36);
    setObjectName(QStringLiteral("process-filter-") + rawName(entry.filter));
    setFont(pixelFont(font(), 12));
    WorkbenchAccessibleChoice::mark(this, WorkbenchAccessibleChoice::Kind::oneOfGroup);
}

// Two grouping flags come in because the number and the note have different sources:
// `snapshotGrouped` says how the counts were made and picks their unit, while `grouped` is the
// page's setting and picks the note.
void DeviceProcessExplorerView::FilterColumn::Entry::setState(bool selected, bool grouped, bool snapshotGrouped,
                                                              ZazovoruVoda::DeviceProcessFilterCount count)
{
    m_selected = selected;
    m_count = snapshotGrouped ? QString::number(count.groupCount) + QStringLiteral(" 组")
                              : QString::number(count.processCount) + QStringLiteral(" 项");
    const QString note = QString::fromUtf8(grouped ? m_entry.groupedNote : m_entry.singleNote);
    setToolTip(note);
    // With 3 groups and 12 processes the applications entry shows "3 组" and is read out as "应用进程，3
    // 组，包含12 个进程，含所属辅助进程". For a snapshot without groups it shows "12 项" and the part about groups
    // is left out.
    QString label = QString::fromUtf8(m_entry.title) + QStringLiteral("，");
    if (snapshotGrouped)
        label += QString::number(count.groupCount) + QStringLiteral(" 组，包含");
    label += QString::number(count.processCount) + QStringLiteral(" 个进程，") + note;
    setAccessibleName(label);
    WorkbenchAccessibleChoice::setChosen(this, selected);
    update();
}

void DeviceProcessExplorerView::FilterColumn::Entry::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_selected || underMouse()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        QColor fill = palette.accentWash();
        // Hovering uses the selection's colour at half its opacity, so the two states stay
        // distinct; a selected entry looks the same with or without the pointer.
        if (!m_selected)
            fill.setAlphaF(fill.alphaF() * 0.5);
        painter.fillPath(path, fill);
    }
    const QRect inner = rect().adjusted(8, 0, -8, 0);
    // The count is measured in its own smaller font before the title is laid out, because the
    // title gets only what the count leaves.
    const QFont countFont = pixelFont(font(), 11);
    const int countWidth = QFontMetrics(countFont).horizontalAdvance(m_count);
    painter.setFont(countFont);
    painter.setPen(palette.secondaryText());
    painter.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, m_count);
    painter.setFont(font());
    painter.setPen(m_selected ? palette.ink() : palette.text());
    // The 7 is the gap between title and count. In an entry 180 wide the inner width is 164, so a
    // count of 30 leaves 127 for the title, which is elided beyond that.
    const QRect titleRect = inner.adjusted(0, 0, -(countWidth + 7), 0);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(QString::fromUtf8(m_entry.title), Qt::ElideRight, titleRect.width()));
}

// The page is both the parent widget and the target of the clicks. It is held by reference, so the
// column must not outlive it.
DeviceProcessExplorerView::FilterColumn::FilterColumn(DeviceProcessExplorerView &page)
    : WBRoundedSurface(columnCardStyle(), &page), m_page(page)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(4);
    for (const Choice &entry : kFilterChoices) {
        auto *button = new Entry(entry, this);
        const DeviceProcessFilter filter = entry.filter;
        // The button does not mark itself as chosen. It waits for `setState`, so the column shows
        // the filter the page really has.
        connect(button, &QPushButton::clicked, this, [this, filter] { m_page.setFilter(filter); });
        m_entries.push_back(button);
        column->addWidget(button);
    }
    auto *separator = new DeviceRuledBar(true, this);
    separator->setFixedHeight(17);
    column->addWidget(separator);
    // The five rule lines stand 3 points further apart than the font sets them.
    auto *rules = new WBText(QString(), 11, WBText::Role::secondary, true, this);
    rules->setLineSpacing(3);
    rules->setObjectName(QStringLiteral("process-filter-rules"));
    m_rules = rules;
    m_rules->setFont(pixelFont(font(), 11));
    // The side margins of 8 match the inset that `Entry::paintEvent` uses, and the reset row below
    // has the same, so titles, rules and button line up.
    m_rules->setContentsMargins(8, 6, 8, 6);
    column->addWidget(m_rules);
    m_reset = new WBButton(QStringLiteral("清除筛选与搜索"), WBQuietButtonStyle(), this);
    m_reset->setObjectName(QStringLiteral("process-filter-reset"));
    connect(m_reset, &QPushButton::clicked, this, [this] { m_page.resetNarrowing(); });
    auto *resetRow = new QHBoxLayout;
    resetRow->setContentsMargins(8, 0, 8, 0);
    resetRow->addWidget(m_reset);
    resetRow->addStretch();
    column->addLayout(resetRow);
    // Takes up the spare height at the end, so the entries stay together at the top of a tall
    // column.
    column->addStretch();
}

void DeviceProcessExplorerView::FilterColumn::refresh(const ZazovoruVoda::DeviceProcessPresentation &snapshot)
{
    for (std::size_t index = 0; index < m_entries.size(); ++index) {
        const DeviceProcessFilter filter = kFilterChoices[index].filter;
        // A filter the snapshot has no count for is given a default-constructed one, so an
        // incomplete snapshot still updates every entry's selection and note.
        const auto found = snapshot.counts.find(filter);
        m_entries[index]->setState(filter == m_page.filter(), m_page.grouped(), snapshot.grouped,
                                   found == snapshot.counts.end() ? ZazovoruVoda::DeviceProcessFilterCount{}
                                                                  : found->second);
    }
    // Only the first two rules depend on grouping: they begin with "应用合计" on a grouped page and
    // "单进程" otherwise. The setting is the page's, as for the entries' notes, not the snapshot's.
    const QString scope = m_page.grouped() ? QStringLiteral("应用合计") : QStringLiteral("单进程");
    m_rules->setText(scope + QStringLiteral(" CPU ≥ 5%\n") + scope +
                     QStringLiteral(" ≥ 500 MB\n独立后台按单进程计算\n\n数值更新时保持顺序。\n系统进程仅供查看。"));
    // The colour is looked up anew on each refresh, whereas the entries read theirs while
    // painting.
    setTextColor(m_rules, WorkbenchEnvironment::paletteOf(this).secondaryText());
    m_reset->setVisible(m_page.narrowing());
}

} // namespace QuorvelDarireri
