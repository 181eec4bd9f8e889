/*
 * Lists the managed connections in two forms, a column of rows and a compact picker, and reports
 * choices to the manager. Both are built once, and setWide() shows one of them; synchronize()
 * feeds both, so either is current when it appears. Rows are rebuilt only when their keys differ
 * from the last ones, and rebuildRows() then carries focus and Tab order over to the new rows.
 * synchronize() needs a sheet that has a manager.
 */
#include "QuorvelDarireri/UsagePage/UsageConnectionListView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchRemake.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionManager.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionManagerView.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionSheetKit.h"
#include "QuorvelDarireri/UsagePage/UsageConnectionSheetRules.h"
#include "QuorvelDarireri/UsagePage/UsagePlainCell.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <optional>

namespace QuorvelDarireri {

namespace Kit = UsageConnectionSheetKit;
using ZazovoruVoda::AIProvider;

namespace {

/// The status glyph of a connection row: a check when selected, a dot otherwise, accent when connected or selected.
class ConnectionStatusGlyph final : public QWidget
{
public:
    ConnectionStatusGlyph(bool selected, bool connected, QWidget *parent)
        : QWidget(parent), m_selected(selected), m_on(connected)
    {
        setFixedSize(14, 14);
        // Clicks pass through the glyph to the row beneath, which is the actual button.
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The palette is read at each paint and not stored, so a repaint after a theme change uses
        // the new colours.
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor color = (m_on || m_selected) ? palette.accent() : palette.secondaryText();
        if (m_selected) {
            WorkbenchSymbol::paint(painter, QRectF(1, 1, 12, 12), QStringLiteral("checkmark"), color);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            // The dot is 4 pixels wide and centred in the 14 pixel square; the check above fills
            // the same square but for a 1 pixel margin.
            painter.drawEllipse(QPointF(7, 7), 2, 2);
        }
    }

private:
    bool m_selected;
    bool m_on;
};

/// A row's name or status: one line, cut with an ellipsis where the column is too narrow for it.
class OneLineText final : public WBText
{
public:
    // The full string is kept apart because setText() replaces the label's own text with the cut
    // one; without it, a widened row could not get its lost letters back.
    OneLineText(const QString &full, int pixelSize, WBText::Role role, QWidget *parent)
        : WBText(full, pixelSize, role, false, parent), m_full(full)
    {
        setTextFormat(Qt::PlainText);
        setMinimumWidth(0);
        // Ignored makes the layout disregard the text's natural width, so a long name is cut and
        // does not push the row wider than the column.
        setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        WBText::resizeEvent(event);
        elide();
    }
    void changeEvent(QEvent *event) override
    {
        WBText::changeEvent(event);
        // A new font changes how much text fits even when the width stays the same, so a resize
        // alone is not enough to trigger the cut.
        if (event->type() == QEvent::FontChange)
            elide();
    }

private:
    void elide()
    {
        const QString shown = QFontMetricsF(font()).elidedText(m_full, Qt::ElideRight, width());
        // The text is set only when the cut result differs, which spares a label update on resizes
        // that change nothing.
        if (shown != text())
            setText(shown);
    }

    QString m_full;
};

} // namespace

UsageConnectionListView::UsageConnectionListView(UsageConnectionManagerView &sheet, QWidget *parent)
    : QWidget(parent), m_sheet(sheet)
{
    auto *stack = Kit::column(this, 0);
    // Shared by the "new" buttons of both forms, so they behave alike; the manager is looked up at
    // the click and may be null.
    const auto beginNew = [this] {
        if (UsageConnectionManager *manager = m_sheet.manager())
            manager->beginNewConnection();
    };

    m_listColumn = new QWidget(this);
    m_listColumn->setFixedWidth(int(UsageConnectionSheet::kListWidth));
    auto *list = Kit::column(m_listColumn, 0);
    auto *heading = Kit::row(nullptr, -1, {18, 18, 18, 18});
    heading->addWidget(Kit::text(QStringLiteral("我的连接"), 11, WBText::Role::text, false, m_listColumn));
    heading->addStretch(1);
    m_count = Kit::text(QString(), 11, WBText::Role::text, false, m_listColumn);
    m_count->setObjectName(QStringLiteral("qz.usage.manager.count"));
    heading->addWidget(m_count);
    list->addLayout(heading);
    auto *rowsHost = new QWidget;
    m_rows = new QVBoxLayout(rowsHost);
    m_rows->setContentsMargins(10, 0, 10, 0);
    m_rows->setSpacing(4);
    // This stretch stays the last item of the layout and keeps the rows at the top. rebuildRows()
    // relies on it: its loops stop one item short, and rows are inserted before it.
    m_rows->addStretch(1);
    auto *rowsScroll = new WorkbenchScrollView(rowsHost, Qt::Vertical, m_listColumn);
    // The rows are the stops: the scroll view around them is none of its own, nameless as it is.
    rowsScroll->setFocusPolicy(Qt::NoFocus);
    list->addWidget(rowsScroll, 1);
    auto *newHost = Kit::row(nullptr, -1, {10, 10, 10, 10});
    m_listNew =
        Kit::button(QStringLiteral("新增连接"), WBButtonStyle(), QStringLiteral("qz.usage.manager.new"), m_listColumn);
    m_listNew->setLabel(WBButtonLabel{QStringLiteral("新增连接"), QStringLiteral("plus"), {}, {}});
    m_listNew->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_listNew, &WBButton::clicked, this, beginNew);
    newHost->addWidget(m_listNew);
    list->addLayout(newHost);
    stack->addWidget(m_listColumn, 1);

    m_pickerRow = new QWidget(this);
    auto *picker = Kit::row(m_pickerRow, 10, {14, 14, 14, 14});
    m_picker = new WBSelect(QStringLiteral("选择已有连接"), QVariant(), {}, WBSelectTrigger::standard(), m_pickerRow);
    m_picker->setObjectName(QStringLiteral("qz.usage.manager.picker"));
    connect(m_picker, &WBSelect::selectionChanged, this, [this](const QVariant &picked) {
        if (UsageConnectionManager *manager = m_sheet.manager(); manager && picked.isValid())
            manager->select(picked.toString().toStdString());
    });
    picker->addWidget(m_picker, 1);
    // This button has the same object name as the one in the wide list, so a search by name can
    // find two; setWide() leaves just one of them showing.
    auto *pickerNew =
        Kit::button(QStringLiteral("新增"), WBButtonStyle(), QStringLiteral("qz.usage.manager.new"), m_pickerRow);
    pickerNew->setLabel(WBButtonLabel{QStringLiteral("新增"), QStringLiteral("plus"), {}, {}});
    connect(pickerNew, &WBButton::clicked, this, beginNew);
    picker->addWidget(pickerNew);
    stack->addWidget(m_pickerRow);
}

void UsageConnectionListView::setWide(bool wide)
{
    m_listColumn->setVisible(wide);
    m_pickerRow->setVisible(!wide);
    if (wide)
        setFixedWidth(int(UsageConnectionSheet::kListWidth));
    else {
        // setFixedWidth() sets both the minimum and the maximum, so both have to be released here
        // or the picker would stay at the list's width.
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    }
}

void UsageConnectionListView::synchronize()
{
    const UsageConnectionManager &manager = *m_sheet.manager();
    // This is the manager's list by value, so the loop below works on its own copy.
    const std::vector<ZazovoruVoda::UsageManagedConnection> rows = manager.connections();
    const bool busy = manager.busy();
    m_count->setContent(QString::number(rows.size()));
    std::vector<std::string> keys;
    QList<WBSelectOption> options;
    const std::optional<std::string> &selected = manager.selectedSourceID();
    for (const auto &row : rows) {
        // The key tells when a row must be drawn anew: what it shows, and whether it is selected.
        keys.push_back(row.id + '\x1f' + row.name + '\x1f' + row.detail + '\x1f' + (row.connected ? "1" : "0") +
                       (selected == row.id ? "s" : "") + row.appearance.icon.toJson().dump());
        options.push_back({QString::fromStdString(row.id), QString::fromStdString(row.name)});
    }
    m_picker->setOptions(options);
    // No selected source gives an invalid variant, which clears the picker; its own handler
    // ignores such a value.
    m_picker->setSelection(selected ? QVariant(QString::fromStdString(*selected)) : QVariant());
    m_pickerRow->setEnabled(!busy);
    m_listNew->setEnabled(!busy);
    // Unchanged keys leave the row widgets alone, and with them the focus. The order of the keys
    // counts too, so reordered connections cause a rebuild.
    if (keys != m_rowKeys) {
        m_rowKeys = keys;
        rebuildRows();
    }
    // This comes after a possible rebuild so that new rows also get the busy state. The stretch at
    // the end has no widget and is skipped.
    for (int index = 0; index < m_rows->count(); ++index)
        if (QWidget *row = m_rows->itemAt(index)->widget())
            row->setEnabled(!busy);
}

void UsageConnectionListView::rebuildRows()
{
    const UsageConnectionManager &manager = *m_sheet.manager();
    // A row pressed from the keyboard goes with the old rows: its new twin takes the focus over, so that the person
    // goes on from the row they chose (also when the sheet's window gets the keyboard back only later).
    QList<QWidget *> oldRows;
    for (int at = 0; at + 1 < m_rows->count(); ++at)
        if (QWidget *row = m_rows->itemAt(at)->widget())
            oldRows << row;
    std::optional<WorkbenchRemake::Held> held;
    // The focus has to be recorded while the old rows still stand in the layout; once they are
    // retired below there is nothing left to read it from.
    for (QWidget *row : oldRows)
        if (WorkbenchRemake::heldControl(row) != nullptr)
            held.emplace(row);
    // Taking from the front until one item is left removes every row and spares the closing
    // stretch.
    while (m_rows->count() > 1) {
        QLayoutItem *item = m_rows->takeAt(0);
        if (QWidget *row = item->widget())
            WorkbenchRemake::retire(row);
        // Deleting a layout item does not delete its widget, which is why the row is retired
        // separately.
        delete item;
    }
    const std::optional<std::string> &selected = manager.selectedSourceID();
    int index = 0;
    for (const auto &connection : manager.connections()) {
        const bool isSelected = selected == connection.id;
        auto *row = new UsagePlainCell(UsagePlainCell::Surface::none);
        row->setSelectionFill(true);
        row->setFixedHeight(int(UsageConnectionSheet::kRowHeight));
        row->row()->setSpacing(10);
        row->setObjectName(QStringLiteral("qz.usage.manager.source.") + QString::fromStdString(connection.id));
        // The spoken name uses the full name and detail, so it stays complete when the visible
        // texts are cut.
        row->setAccessibleName(QString::fromStdString(connection.name) + QStringLiteral("，") +
                               QString::fromStdString(connection.detail));
        const std::optional<AIProvider> provider = ZazovoruVoda::aiProvider(connection.service);
        row->addContent(new UsageSourceIcon({connection.appearance.icon, provider,
                                             ZazovoruVoda::providerUsageKind(connection.service),
                                             Kit::defaultBrand(connection.service), 24},
                                            m_sheet.images()));
        auto *texts = new QWidget;
        auto *textColumn = Kit::column(texts, 3);
        auto *name = new OneLineText(QString::fromStdString(connection.name), 13, WBText::Role::ink, texts);
        name->setMedium(true);
        textColumn->addWidget(name);
        textColumn->addWidget(
            new OneLineText(QString::fromStdString(connection.detail), 11, WBText::Role::text, texts));
        texts->setMinimumWidth(0);
        // The container needs the same Ignored policy as its labels; together with stretch 1 it
        // takes just the width left between icon and glyph.
        texts->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addContent(texts, 1);
        row->addContent(new ConnectionStatusGlyph(isSelected, connection.connected, row));
        row->setSelected(isSelected);
        // The id is copied for the handler because the loop's connection is gone by the time the
        // row is clicked.
        const std::string id = connection.id;
        connect(row, &QPushButton::clicked, this, [this, id] {
            if (UsageConnectionManager *manager = m_sheet.manager())
                manager->select(id);
        });
        // Inserting at 0, 1, 2 and so on keeps the manager's order and puts each row ahead of the
        // stretch. It also brings the row into the window, which setTabOrder() below requires.
        m_rows->insertWidget(index++, row);
    }
    // Rows made anew would come last in the window's Tab order, after the form and its footer: they follow the stop
    // before "新增连接" (the sheet's close button) in their order, so Tab meets them where they stand.
    QWidget *previous = m_listNew->previousInFocusChain();
    // The walk goes backwards past widgets that take no focus. If it comes round to the button
    // itself there is no earlier stop, and the loop below then leaves the Tab order as it is.
    while (previous != m_listNew && previous->focusPolicy() == Qt::NoFocus)
        previous = previous->previousInFocusChain();
    for (int at = 0; at < m_rows->count() && previous != m_listNew; ++at)
        if (QWidget *row = m_rows->itemAt(at)->widget()) {
            // Each row is linked after the one before it: with rows A and B, first the earlier
            // stop to A, then A to B. Linking both to the same stop would reverse them.
            QWidget::setTabOrder(previous, row);
            previous = row;
        }
    if (held) {
        QList<QWidget *> newRows;
        for (int at = 0; at + 1 < m_rows->count(); ++at)
            if (QWidget *row = m_rows->itemAt(at)->widget())
                newRows << row;
        // Focus returns last, when all new rows are in the layout and in Tab order; the list is
        // gathered top to bottom, as the old one was.
        held->restore(newRows);
    }
}

} // namespace QuorvelDarireri
