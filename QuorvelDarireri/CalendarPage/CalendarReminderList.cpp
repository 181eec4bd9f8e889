#include "QuorvelDarireri/CalendarPage/CalendarReminderList.h"

#include "QuorvelDarireri/Calendar/CalendarAgendaRow.h"
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarPage/CalendarFocusOrder.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSearchField.h"
#include "QuorvelDarireri/DesignKit/WBSegmentedChoice.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace QuorvelDarireri {

using ZazovoruVoda::CalendarAgendaEntry;
using ZazovoruVoda::ReminderFilter;

namespace {

/// The search row: the field look of the kit around a magnifying glass and a borderless text field.
class SearchRow final : public QWidget
{
public:
    explicit SearchRow(QLineEdit *field, QWidget *parent = nullptr) : QWidget(parent), m_field(field)
    {
        setFixedHeight(int(WBFieldSurface::kHeight));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(int(WBFieldSurface::kHorizontalPadding) + 16, 0,
                                int(WBFieldSurface::kHorizontalPadding), 0);
        row->setSpacing(7);
        row->addWidget(field, 1);
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::Show)
            colourField();
        return QWidget::event(event);
    }

    /// The field's text in the look's ink and its hint in the look's secondary text: the application's own
    /// placeholder colour is the stock half-faded ink, which on the field surface read at barely over 1:1 in the
    /// dark looks and under 4.5:1 in the light ones.
    void colourField()
    {
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        QPalette colours = m_field->palette();
        if (colours.color(QPalette::PlaceholderText) == palette.secondaryText() &&
            colours.color(QPalette::Text) == palette.ink())
            return;
        colours.setColor(QPalette::PlaceholderText, palette.secondaryText());
        colours.setColor(QPalette::Text, palette.ink());
        m_field->setPalette(colours);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        WBFieldSurface::paint(painter, QRectF(rect()), palette);
        const QRectF glass(WBFieldSurface::kHorizontalPadding, (height() - 13) / 2.0, 13, 13);
        WorkbenchSymbol::paint(painter, glass, QStringLiteral("magnifyingglass"), palette.secondaryText());
    }

private:
    QLineEdit *m_field;
};

} // namespace

CalendarReminderList::CalendarReminderList(CalendarModel &model, QWidget *parent)
    : CalendarDialog(
          QStringLiteral("全部待办"), [&model] { model.setShowReminderList(false); }, kDefaultWidth, parent),
      m_model(model)
{
    setObjectName(QStringLiteral("calendar-reminder-list"));

    auto *choices = new QWidget;
    auto *choiceRow = new QHBoxLayout(choices);
    choiceRow->setContentsMargins(0, 0, 0, 0);
    choiceRow->setSpacing(8);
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

    m_search = new WBSearchField(WBSearchField::Look::bare);
    m_search->setPlaceholderText(QStringLiteral("搜索标题、备注与来源"));
    // The prompt is the only words the field has: a screen reader says it as the field's name, not only while empty.
    m_search->setAccessibleName(QStringLiteral("搜索标题、备注与来源"));
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; font-size: 12px; }"));
    m_search->setText(QString::fromStdString(m_model.search()));
    connect(m_search, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_model.setSearch(text.toStdString()); });
    addContent(new SearchRow(m_search));

    m_empty = new WBText(QStringLiteral("暂无待办"), 12, WBText::Role::secondary);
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
    // The message names the to-do: a long title wraps, so the button beside it stays inside the dialog.
    m_undoText = new WBText(QString(), 11, WBText::Role::ink, true);
    m_undo = new WBButton(QStringLiteral("撤销"), WBButtonStyle(false, false, true));
    connect(m_undo, &QAbstractButton::clicked, this, [this] { m_model.undo(); });
    undoRow->addWidget(m_undoText, 1);
    undoRow->addWidget(m_undo, 0, Qt::AlignVCenter);
    addContent(m_undoBar);

    addAction(nullptr);
    m_new = new WBButton(QStringLiteral("新建待办"), WBButtonStyle(true));
    connect(m_new, &QAbstractButton::clicked, this, [this] {
        CalendarModel &model = m_model;
        model.setShowReminderList(false);
        model.beginNewEntry(std::nullopt);
    });
    addAction(m_new);

    connect(&m_model, &CalendarModel::changed, this, &CalendarReminderList::sync);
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
    if (m_search->text() != search)
        m_search->setText(search);
    m_undoBar->setVisible(m_model.undoMessage().has_value());
    m_undoText->setContent(QString::fromStdString(m_model.undoMessage().value_or(std::string())));
    m_undo->setEnabled(!m_model.isWorking());
    rebuildRows();
}

void CalendarReminderList::rebuildRows()
{
    std::vector<CalendarAgendaEntry> entries = m_model.visibleReminders();
    std::erase_if(entries, [](const CalendarAgendaEntry &entry) { return !entry.reminderItem(); });
    m_empty->setVisible(entries.empty());
    m_rows->setVisible(!entries.empty());
    if (entries == m_rowEntries)
        return;
    m_rowTitles.clear();
    for (const CalendarAgendaEntry &entry : entries)
        m_rowTitles << QString::fromStdString(entry.title());
    // Every to-do is an agenda row in its two-line form; the rows already built take the new entries in order, so a
    // keystroke in the search field rebinds rows instead of building them all again.
    std::vector<CalendarAgendaRow *> rows;
    for (int index = 0; index < m_rowsLayout->count(); ++index)
        if (auto *row = qobject_cast<CalendarAgendaRow *>(m_rowsLayout->itemAt(index)->widget()))
            rows.push_back(row);
    while (rows.size() > entries.size()) {
        CalendarAgendaRow *row = rows.back();
        rows.pop_back();
        m_rowsLayout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const bool last = index + 1 == entries.size();
        if (index < rows.size())
            rows[index]->bind(entries[index], false, last);
        else
            m_rowsLayout->addWidget(new CalendarAgendaRow(m_model, entries[index], false, last));
    }
    m_rowEntries = std::move(entries);
    // Tab goes from the search field to the rows top to bottom, then to the undo bar: rows added for a wider
    // search are new widgets, which the toolkit would put after the dialog's buttons.
    CalendarFocusOrder::chain(m_search, {m_rows, m_undoBar});
}

} // namespace QuorvelDarireri
