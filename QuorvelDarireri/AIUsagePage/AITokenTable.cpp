/*
 * Builds a table of token records once, in the constructor, out of fixed-height row widgets. The
 * texts of the records are formatted first, so that the widest time and figure are known before
 * any row exists; makeRow then reads m_timeWidth and m_figureWidth. m_rows holds the header
 * followed by the record rows or the empty text, and row and rowTexts read back from it. Name
 * cells shorten their visible text on resize and keep the full one apart.
 */
#include "QuorvelDarireri/AIUsagePage/AITokenTable.h"

#include "QuorvelDarireri/AIUsagePage/AITokenText.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace QuorvelDarireri {

namespace {

constexpr int kHeaderHeight = 32;
constexpr int kRowHeight = 36;

/// A row of the table, ending on its separator line.
class AITokenTableLine final : public QWidget
{
public:
    AITokenTableLine() { setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The line is painted inside the fixed height, so it adds nothing to the row's 32 or 36.
        painter.fillRect(QRect(0, height() - 1, width(), 1), WorkbenchEnvironment::paletteOf(this).separator());
    }
};

/// The source and model of a row: one line cut with an ellipsis at its column's width, the whole text its tooltip.
class AITokenTableName final : public WBText
{
public:
    explicit AITokenTableName(const QString &text) : WBText(text, 11, WBText::Role::text, false), m_full(text)
    {
        // The model name comes from the record, so the cell shows markup in it as typed instead of
        // interpreting it.
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setToolTip(text);
        setAccessibleName(text);
    }

    const QString &full() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        WBText::resizeEvent(event);
        // Cut from m_full and not from the current text, so a column that grows gets its letters
        // back.
        const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, contentsRect().width());
        if (shown != text())
            setText(shown);
    }

private:
    QString m_full;
};

WBText *tableCell(const QString &text, WBText::Role role, Qt::Alignment alignment, int height)
{
    auto *made = new WBText(text, 11, role, false);
    made->setTextFormat(Qt::PlainText);
    made->setAlignment(alignment | Qt::AlignVCenter);
    made->setFixedHeight(height);
    return made;
}

// Takes the largest advance among the texts plus one pixel, and at least floor. In a compact table
// a time 75 wide gives max(72, 75 + 1) = 76 for the whole column.
int widestText(const QFont &font, const QStringList &texts, int floor)
{
    const QFontMetrics metrics(font);
    int widest = floor;
    for (const QString &text : texts)
        widest = std::max(widest, metrics.horizontalAdvance(text) + 1);
    return widest;
}

} // namespace

AITokenTable::AITokenTable(const std::vector<ZazovoruVoda::AITokenRecord> &records, bool compact,
                           const std::string &timeZoneIdentifier, std::optional<int> scrollHeight, QWidget *parent)
    : QWidget(parent), m_compact(compact), m_scrollHeight(scrollHeight)
{
    setObjectName(QStringLiteral("qz.ai.tokens.table"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    struct Line
    {
        QStringList texts;
        QString tooltip;
    };
    std::vector<Line> lines;
    lines.reserve(records.size());
    QStringList times;
    QStringList figures;
    for (const auto &record : records) {
        const QString name = QString::fromUtf8(ZazovoruVoda::displayName(record.provider)) + QStringLiteral(" · ") +
                             QString::fromStdString(record.model);
        // The order must match the columns of makeRow: time, name, input, output. The width lists
        // below pick their texts by these indexes.
        Line line{{readingTimeText(record.timestamp, timeZoneIdentifier), name, compactTokenCount(record.tokens.input),
                   compactTokenCount(record.tokens.output)},
                  name};
        times << line.texts[0];
        figures << line.texts[2] << line.texts[3];
        lines.push_back(std::move(line));
    }
    // The header and every row share the column widths; a reading time or figure wider than its column in this
    // font widens the column for all rows rather than lose its last digits.
    QFont font = this->font();
    // The same 11 that is handed to each cell's WBText, so that the widths are measured at the
    // size of the cells.
    font.setPixelSize(11);
    m_timeWidth = widestText(font, times, compact ? 72 : 92);
    m_figureWidth = widestText(font, figures, compact ? 52 : 74);

    // Made only after the widths are set, since makeRow fixes them on the cells and nothing
    // adjusts them later.
    m_rows << makeRow(
        {QStringLiteral("时间"), QStringLiteral("来源 / 模型"), QStringLiteral("输入"), QStringLiteral("输出")}, true,
        QString());
    column->addWidget(m_rows.front());

    auto *body = new QWidget;
    body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    if (records.empty()) {
        auto *empty =
            new WBText(QStringLiteral("此范围内尚无可识别的本机计量记录"), 11, WBText::Role::secondary, false);
        empty->setObjectName(QStringLiteral("qz.ai.tokens.table.empty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(80);
        empty->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Takes index 1, so row(1) and rowTexts(1) also work for an empty table, while
        // m_recordRows stays 0.
        m_rows << empty;
        rows->addWidget(empty);
    }
    for (const Line &line : lines) {
        m_rows << makeRow(line.texts, false, line.tooltip);
        rows->addWidget(m_rows.back());
    }
    m_recordRows = int(lines.size());
    if (scrollHeight) {
        // Takes up any height the body is given beyond its rows, which would otherwise be spread
        // between the fixed-height rows.
        rows->addStretch(1);
        m_scroll = new WorkbenchScrollView(body, Qt::Vertical, true);
        m_scroll->setFixedHeight(*scrollHeight);
        column->addWidget(m_scroll);
    } else {
        column->addWidget(body);
    }
}

// Builds one line of four cells. In a record row the name cell is made from tooltip, which the
// constructor fills with the same text as texts[1]; a header takes all four cells from texts and
// leaves tooltip unread.
QWidget *AITokenTable::makeRow(const QStringList &texts, bool header, const QString &tooltip)
{
    auto *line = new AITokenTableLine;
    const int height = header ? kHeaderHeight : kRowHeight;
    line->setFixedHeight(height);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m_compact ? 6 : 8);
    const WBText::Role roles[] = {WBText::Role::secondary, WBText::Role::text, WBText::Role::ink,
                                  WBText::Role::secondary};
    for (int index = 0; index < 4; ++index) {
        WBText *cell = index == 1 && !header ? new AITokenTableName(tooltip)
                                             : tableCell(texts[index], header ? WBText::Role::secondary : roles[index],
                                                         index >= 2 ? Qt::AlignRight : Qt::AlignLeft, height);
        if (index == 1) {
            // The model's name takes what the other columns leave and is cut at its own column.
            cell->setFixedHeight(height);
            // Ignored keeps the text's own width out of the layout, so a long name cannot widen
            // the table.
            cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            row->addWidget(cell, 1);
        } else {
            // Each row is a layout of its own, so only equal fixed widths keep the columns in line
            // from row to row.
            cell->setFixedWidth(index == 0 ? m_timeWidth : m_figureWidth);
            row->addWidget(cell);
        }
    }
    return line;
}

QWidget *AITokenTable::row(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row] : nullptr;
}

QStringList AITokenTable::rowTexts(int row) const
{
    QStringList texts;
    QWidget *shown = this->row(row);
    if (shown == nullptr)
        return texts;
    // The empty text is itself a WBText lying directly in m_rows, whereas a table line is a plain
    // widget with its cells as children.
    if (auto *single = qobject_cast<WBText *>(shown))
        return {single->text()};
    for (auto *cell : shown->findChildren<WBText *>(QString(), Qt::FindDirectChildrenOnly)) {
        // A dynamic_cast, because AITokenTableName has no Q_OBJECT for qobject_cast to work with.
        // The full name is returned, not the cut one on screen.
        const auto *name = dynamic_cast<const AITokenTableName *>(cell);
        texts << (name != nullptr ? name->full() : cell->text());
    }
    return texts;
}

} // namespace QuorvelDarireri
