/*
 * Builds the dialog that lists the model's to-dos, with filter, source and search above the rows
 * and an undo bar below. The model holds the state: the controls write into it, its `changed`
 * signal runs `sync()`, and `sync()` copies the state back into the controls. That pass ends in
 * `rebuildRows()`, which replaces the row widgets only when the keys made from the visible entries
 * differ from the last ones. A row acts on the model with the copy of the item it was built with.
 */
#include "QuorvelDarireri/CalendarEditor/CalendarReminderList.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarEditor/CalendarClockText.h"
#include "QuorvelDarireri/CalendarEditor/CalendarText.h"
#include "QuorvelDarireri/Workbench/ThemePalette.h"
#include "QuorvelDarireri/Workbench/WBButton.h"
#include "QuorvelDarireri/Workbench/WBCheckbox.h"
#include "QuorvelDarireri/Workbench/WBSegmentedChoice.h"
#include "QuorvelDarireri/Workbench/WBSelect.h"
#include "QuorvelDarireri/Workbench/WBTextField.h"
#include "QuorvelDarireri/Workbench/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Workbench/WorkbenchSymbol.h"

#include "ZazovoruVoda/Calendar/WorkbenchDateText.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace QuorvelDarireri {

using ZazovoruVoda::CalendarAgendaEntry;
using ZazovoruVoda::ReminderFilter;
using ZazovoruVoda::ReminderItem;

namespace {

/// The search row: the field look of the kit around a magnifying glass and a borderless text field.
class SearchRow final : public QWidget
{
public:
    explicit SearchRow(QLineEdit *field, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedHeight(int(WBFieldSurface::kHeight));
        auto *row = new QHBoxLayout(this);
        // The extra 16 on the left makes room for the glass, which is painted, not laid out: it is
        // 13 wide and starts at the padding, so 3 remain before the field.
        row->setContentsMargins(int(WBFieldSurface::kHorizontalPadding) + 16, 0, int(WBFieldSurface::kHorizontalPadding), 0);
        row->setSpacing(7);
        row->addWidget(field, 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        WBFieldSurface::paint(painter, QRectF(rect()), palette);
        const QRectF glass(WBFieldSurface::kHorizontalPadding, (height() - 13) / 2.0, 13, 13);
        WorkbenchSymbol::paint(painter, glass, QStringLiteral("magnifyingglass"), palette.secondaryText());
    }
};

/// One to-do of the list: a completion box, the title and a line of deadline and source; a click beside the box
/// selects the to-do in the model, which opens its details.
class ReminderRow final : public QWidget
{
public:
    // The item is copied, so the row's handlers do not depend on the list `visibleReminders()`
    // returned. The model is held by reference and must outlive the row.
    ReminderRow(CalendarModel &model, const ReminderItem &item, bool last, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_model(model)
        , m_item(item)
        , m_last(last)
    {
        setObjectName(QStringLiteral("calendar-reminder-row"));
        setAccessibleName(QString::fromStdString(item.title));
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 8, 0, 8);
        row->setSpacing(10);
        auto *box = new WBCheckbox(QString());
        box->setChecked(item.isCompleted);
        box->setEnabled(item.isWritable);
        box->setAccessibleName(item.isCompleted ? QStringLiteral("恢复待办") : QStringLiteral("完成待办"));
        // A click while the model is working starts no second operation. `m_item` still holds the
        // completion state from before the click.
        QObject::connect(box, &QAbstractButton::clicked, this, [this] {
            if (!m_model.isWorking())
                m_model.complete(m_item);
        });
        row->addWidget(box, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = new CalendarText(QString::fromStdString(item.title), 12,
                                       item.isCompleted ? CalendarText::Role::secondary : CalendarText::Role::ink);
        texts->addWidget(title);
        texts->addWidget(new CalendarText(details(item, model.calendar()), 11, CalendarText::Role::secondary));
        row->addLayout(texts, 1);
    }

    // Joins deadline and source with a dot. An item without a date reads "未定日期 · " and its source;
    // one with a date shows month, day and weekday.
    static QString details(const ReminderItem &item, const ZazovoruVoda::Calendar &calendar)
    {
        QString deadline = QStringLiteral("未定日期");
        if (const auto date = CalendarAgendaEntry::reminder(item).date()) {
            deadline = QString::fromStdString(ZazovoruVoda::WorkbenchDateText::monthDayWeekday(*date, calendar));
            // The clock needs both a due with a time of day and a text from `calendarClockText`;
            // if either is missing, the date stands alone.
            if (item.due && item.due->hasTime())
                if (const auto clock = calendarClockText(*date, calendar))
                    deadline += QLatin1Char(' ') + *clock;
        }
        return deadline + QStringLiteral(" · ") + QString::fromStdString(item.sourceTitle());
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Checking the position on release lets the user cancel by dragging off the row before
        // letting go.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_model.setSelectedReminder(m_item);
    }

    void paintEvent(QPaintEvent *) override
    {
        if (m_last)
            return;
        QPainter painter(this);
        painter.setPen(QPen(WorkbenchEnvironment::paletteOf(this).separator(), 1));
        // The half-pixel offset centres the one-pixel pen on the bottom pixel row; on a whole
        // coordinate the line would straddle two rows or fall outside.
        painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    }

private:
    CalendarModel &m_model;
    ReminderItem m_item;
    bool m_last;
};

} // namespace

// The action given to the base class only changes the model's flag. It captures the caller's
// `model` by reference, not the constructor's parameter slot, so it stays valid as long as the
// model does.
CalendarReminderList::CalendarReminderList(CalendarModel &model, QWidget *parent)
    : CalendarDialog(QStringLiteral("全部待办"), [&model] { model.setShowReminderList(false); }, kDefaultWidth, parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("calendar-reminder-list"));

    auto *choices = new QWidget;
    auto *choiceRow = new QHBoxLayout(choices);
    choiceRow->setContentsMargins(0, 0, 0, 0);
    choiceRow->setSpacing(8);
    // The options carry the filter's enum value as an int, which the handler below casts back, so
    // both sides must use the same `ReminderFilter` values.
    m_state = new WBSegmentedChoice(QVariant(int(m_model.filter())),
                                    {{QVariant(int(ReminderFilter::all)), QStringLiteral("待办")},
                                     {QVariant(int(ReminderFilter::completed)), QStringLiteral("已完成")},
                                     {QVariant(int(ReminderFilter::undated)), QStringLiteral("未定日期")}},
                                    std::nullopt, QString(), std::nullopt);
    connect(m_state, &WBSegmentedChoice::selectionChanged, this,
            [this](const QVariant &value) { m_model.setFilter(ReminderFilter(value.toInt())); });
    m_source = new WBSelect(QStringLiteral("待办来源"), QString::fromStdString(m_model.reminderListSource()),
                            {{QStringLiteral("all"), QStringLiteral("全部来源")},
                             {QStringLiteral("local"), QStringLiteral("本机待办")},
                             {QStringLiteral("system"), QStringLiteral("系统提醒事项")}});
    m_source->setFixedWidth(120);
    connect(m_source, &WBSelect::selectionChanged, this,
            [this](const QVariant &value) { m_model.setReminderListSource(value.toString().toStdString()); });
    choiceRow->addWidget(m_state);
    choiceRow->addStretch(1);
    choiceRow->addWidget(m_source);
    addContent(choices);

    m_search = new QLineEdit;
    m_search->setFrame(false);
    m_search->setPlaceholderText(QStringLiteral("搜索标题、备注与来源"));
    m_search->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; font-size: 12px; }"));
    m_search->setText(QString::fromStdString(m_model.search()));
    // `textEdited` fires for the user's typing but not for `setText()`, so the text that `sync()`
    // writes into the field does not return to the model as a new search.
    connect(m_search, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_model.setSearch(text.toStdString()); });
    addContent(new SearchRow(m_search));

    m_empty = new CalendarText(QStringLiteral("暂无待办"), 12, CalendarText::Role::secondary);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 25, 0, 25);
    addContent(m_empty);

    m_rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    addContent(m_rows);

    m_undoBar = new QWidget;
    auto *undoRow = new QHBoxLayout(m_undoBar);
    undoRow->setContentsMargins(0, 0, 0, 0);
    m_undoText = new CalendarText(QString(), 11, CalendarText::Role::ink, false);
    m_undo = new WBButton(QStringLiteral("撤销"), WBButtonStyle(false, false, true));
    connect(m_undo, &QAbstractButton::clicked, this, [this] { m_model.undo(); });
    undoRow->addWidget(m_undoText);
    undoRow->addStretch(1);
    undoRow->addWidget(m_undo);
    addContent(m_undoBar);

    addAction(nullptr);
    m_new = new WBButton(QStringLiteral("新建待办"), WBButtonStyle(true));
    connect(m_new, &QAbstractButton::clicked, this, [this] {
        // The reference is taken first because hiding the list may end this dialog; after that
        // call nothing is read through `this` any more.
        CalendarModel &model = m_model;
        model.setShowReminderList(false);
        model.beginNewEntry(std::nullopt);
    });
    addAction(m_new);

    connect(&m_model, &CalendarModel::changed, this, &CalendarReminderList::sync);
    // The signal reports later changes only, so the first fill is done by hand, once all the
    // controls `sync()` touches exist.
    sync();
}

QStringList CalendarReminderList::rowTitles() const
{
    return m_rowTitles;
}

void CalendarReminderList::sync()
{
    // `day` is no option of the list: no segment is marked while the model holds it.
    m_state->setSelection(QVariant(int(m_model.filter())));
    m_source->setSelection(QString::fromStdString(m_model.reminderListSource()));
    const QString search = QString::fromStdString(m_model.search());
    // `setText()` moves the cursor to the end and drops the selection. Skipping it for equal text
    // keeps the cursor in place while the user types in the middle of a word.
    if (m_search->text() != search)
        m_search->setText(search);
    m_undoBar->setVisible(m_model.undoMessage().has_value());
    m_undoText->setContent(QString::fromStdString(m_model.undoMessage().value_or(std::string())));
    m_undo->setEnabled(!m_model.isWorking());
    rebuildRows();
}

// Works in two passes over the same entries: the first gathers keys and titles and decides whether
// anything shown has changed, the second makes the rows. Entries that are not reminders are
// skipped in both.
void CalendarReminderList::rebuildRows()
{
    const std::vector<CalendarAgendaEntry> entries = m_model.visibleReminders();
    QStringList keys;
    QStringList titles;
    for (const CalendarAgendaEntry &entry : entries) {
        const ReminderItem *item = entry.reminderItem();
        if (!item)
            continue;
        // The key joins what a rebuild must notice: identifier, completion, title, writability and
        // due. An open, writable item "a" titled "T" without a due gives "a0T1", and completing it
        // gives "a1T1".
        keys << QString::fromStdString(entry.id()) + QString::number(item->isCompleted) +
                    QString::fromStdString(item->title) + QString::number(item->isWritable) +
                    QString::fromStdString(item->due ? item->due->toJson().dump() : std::string());
        titles << QString::fromStdString(item->title);
    }
    m_empty->setVisible(titles.isEmpty());
    m_rows->setVisible(!titles.isEmpty());
    // Equal keys in the same order, with as many rows in the layout, keep the existing widgets and
    // so spare them a rebuild on unrelated model changes. A changed order counts as a difference.
    if (keys == m_rowKeys && m_rowsLayout->count() == keys.size())
        return;
    m_rowKeys = keys;
    m_rowTitles = titles;
    // `takeAt()` hands the layout item to the caller, who must delete it; that does not delete the
    // widget it refers to.
    while (QLayoutItem *child = m_rowsLayout->takeAt(0)) {
        if (QWidget *widget = child->widget()) {
            // Deletion waits for the event loop because this pass may have been started by a click
            // handler of that same row. Hiding at once keeps the old row from showing among the
            // new ones until then.
            widget->hide();
            widget->deleteLater();
        }
        delete child;
    }
    int index = 0;
    for (const CalendarAgendaEntry &entry : entries) {
        const ReminderItem *item = entry.reminderItem();
        if (!item)
            continue;
        // Counts reminders, not entries, to match `titles`: with four entries of which one is an
        // event, the third row made is the last and gets no separator.
        ++index;
        m_rowsLayout->addWidget(new ReminderRow(m_model, *item, index == titles.size()));
    }
}

} // namespace QuorvelDarireri
