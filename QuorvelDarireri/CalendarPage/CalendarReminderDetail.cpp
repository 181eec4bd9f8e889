/*
 * Shows one to-do with its facts, notes and actions, working on its own copy of the item. Each
 * model change runs rebuild, which refreshes that copy and then decides separately whether the
 * content and the action row must be replaced. The dialog ends through the model: closing, editing
 * and a successful completion all clear the selected reminder, while deletion first goes through a
 * nested confirmation.
 */
#include "QuorvelDarireri/CalendarPage/CalendarReminderDetail.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarPage/CalendarClockText.h"
#include "QuorvelDarireri/CalendarPage/CalendarDeleteDialog.h"
#include "QuorvelDarireri/CalendarPage/CalendarFact.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"

#include "ZazovoruVoda/Calendar/CalendarAgendaEntry.h"

#include <QVBoxLayout>

namespace QuorvelDarireri {

using ZazovoruVoda::ReminderItem;
using ZazovoruVoda::ReminderOrigin;

// The base class is initialised first, so the title is read from the parameter before the item is
// moved into m_item. The close callback uses the parameter too, since m_model is not bound yet.
CalendarReminderDetail::CalendarReminderDetail(CalendarModel &model, ReminderItem item, QWidget *parent)
    : CalendarDialog(
          QString::fromStdString(item.title), [&model] { model.setSelectedReminder(std::nullopt); }, kDefaultWidth,
          parent),
      m_model(model), m_item(std::move(item))
{
    setObjectName(QStringLiteral("calendar-reminder-detail"));
    // The presenter's callbacks hold a guarded pointer, which turns null once this dialog is
    // destroyed; they then do nothing instead of touching a dead object.
    QPointer<CalendarReminderDetail> self(this);
    m_confirmDelete = new WorkbenchModalPresenter(this, [self]() -> QWidget * {
        if (!self)
            return nullptr;
        return new CalendarDeleteDialog(self->m_model, self->m_item, [self] {
            if (self)
                self->m_confirmDelete->setPresented(false);
        });
    });
    connect(&m_model, &CalendarModel::changed, this, &CalendarReminderDetail::rebuild);
    rebuild();
}

CalendarReminderDetail::~CalendarReminderDetail() = default;

bool CalendarReminderDetail::isConfirmingDelete() const
{
    return m_confirmDelete->isPresented();
}

QStringList CalendarReminderDetail::factLines() const
{
    return m_facts;
}

QString CalendarReminderDetail::dateText(const ReminderItem &item, const ZazovoruVoda::Calendar &calendar)
{
    if (!item.due)
        return QStringLiteral("未定日期");
    return calendarFullDateText(ZazovoruVoda::CalendarAgendaEntry::reminder(item).date(), calendar);
}

// Tells four cases apart in order: no due date, a due date without a time, a due date that yields
// no instant, and a clock time. A text that cannot be formed falls back to the same wording as a
// missing instant.
QString CalendarReminderDetail::timeText(const ReminderItem &item, const ZazovoruVoda::Calendar &calendar)
{
    if (!item.due)
        return QStringLiteral("待定");
    if (!item.due->hasTime())
        return QStringLiteral("全天");
    const auto instant = item.due->date();
    if (!instant)
        return QStringLiteral("不可用");
    return calendarClockText(*instant, calendar).value_or(QStringLiteral("不可用"));
}

QString CalendarReminderDetail::notificationText(const ReminderItem &item)
{
    // The origin is tested first, so the item's own notification flag has no effect on the text of
    // a system reminder.
    if (item.origin == ReminderOrigin::system)
        return QStringLiteral("由系统提醒事项管理");
    return item.notificationsEnabled ? QStringLiteral("已开启") : QStringLiteral("已关闭");
}

// Safe to run on every change signal: parts that still match keep their widgets. If nothing or
// another to-do is selected, the last copy stays, so the dialog never switches to a different
// item.
void CalendarReminderDetail::rebuild()
{
    // The model's copy of the same to-do is the fresher one (a completion toggled it).
    if (const auto &selected = m_model.selectedReminder(); selected && selected->id == m_item.id)
        m_item = *selected;
    const ZazovoruVoda::Calendar calendar = m_model.calendar();

    QStringList facts;
    const auto fact = [&facts](const QString &title, const QString &value) {
        facts << title + QLatin1Char('=') + value;
    };
    fact(QStringLiteral("日期"), dateText(m_item, calendar));
    fact(QStringLiteral("时间"), timeText(m_item, calendar));
    fact(QStringLiteral("来源"), QString::fromStdString(m_item.sourceTitle()));
    fact(QStringLiteral("状态"), m_item.isCompleted ? QStringLiteral("已完成") : QStringLiteral("待完成"));
    fact(QStringLiteral("到时提醒"), notificationText(m_item));

    // Everything the content shows: a to-do renamed or given other notes while its detail is open is shown anew.
    const QStringList shown =
        facts + QStringList{QString::fromStdString(m_item.title), QString::fromStdString(m_item.notes),
                            m_item.isWritable ? QStringLiteral("writable") : QString()};
    if (!m_builtOnce || shown != m_shown) {
        m_facts = facts;
        m_shown = shown;
        setTitle(QString::fromStdString(m_item.title));
        QLayoutItem *child = nullptr;
        // takeAt hands over the layout item but not its widget, so the two are disposed of
        // separately. The widget is hidden at once because deleteLater waits for the event loop,
        // and it would otherwise still show beside its replacement.
        while ((child = contentLayout()->takeAt(0))) {
            if (QWidget *widget = child->widget()) {
                widget->hide();
                widget->deleteLater();
            }
            delete child;
        }
        for (const QString &line : facts) {
            // Split at the first equals sign: the titles contain none, so a source named "A=B"
            // keeps its whole name as the value.
            const qsizetype split = line.indexOf(QLatin1Char('='));
            addContent(new CalendarFact(line.left(split), line.mid(split + 1)));
        }
        if (!m_item.notes.empty()) {
            auto *notes = new WBText(QString::fromStdString(m_item.notes), 12, WBText::Role::text);
            notes->setSelectable(true);
            addContent(notes);
        }
        if (!m_item.isWritable)
            addContent(new WBText(QStringLiteral("这个系统提醒列表为只读。"), 11, WBText::Role::secondary));
    }

    // The row depends on two things, whether the item is writable and whether it is completed. The
    // delete button stands for the first, as it exists only for a writable item, and the
    // completion button's label for the second.
    const bool rebuildActions = !m_builtOnce || (m_delete != nullptr) != m_item.isWritable ||
                                (m_complete && m_complete->text() != (m_item.isCompleted ? QStringLiteral("恢复待办")
                                                                                         : QStringLiteral("完成待办")));
    // Set only after both decisions above have read it.
    m_builtOnce = true;
    if (rebuildActions) {
        clearActions();
        // Reset because a read-only item creates neither button, and syncButtons and the next
        // comparison rely on null meaning absent.
        m_delete = nullptr;
        m_complete = nullptr;
        if (m_item.isWritable) {
            m_delete = new WBButton(QStringLiteral("删除"), WBButtonStyle(false, true));
            connect(m_delete, &QAbstractButton::clicked, this, [this] { m_confirmDelete->setPresented(true); });
            addAction(m_delete);
        }
        addAction(nullptr);
        m_edit = new WBButton(QStringLiteral("编辑"), WBButtonStyle());
        connect(m_edit, &QAbstractButton::clicked, this, [this] {
            // Copied before the selection is cleared, since m_item goes away with the dialog and
            // the editor still needs the item.
            const ReminderItem item = m_item;
            CalendarModel &model = m_model;
            // Clearing the selection closes (and deletes) this dialog: nothing of it is used afterwards.
            model.setSelectedReminder(std::nullopt);
            model.beginEditing(item);
        });
        addAction(m_edit);
        if (m_item.isWritable) {
            m_complete = new WBButton(m_item.isCompleted ? QStringLiteral("恢复待办") : QStringLiteral("完成待办"),
                                      WBButtonStyle(true));
            connect(m_complete, &QAbstractButton::clicked, this, &CalendarReminderDetail::completeItem);
            addAction(m_complete);
        }
    }
    // Called even when the row was kept, because the model's working state is not among the
    // reasons to rebuild it.
    syncButtons();
}

void CalendarReminderDetail::syncButtons()
{
    if (m_complete)
        m_complete->setEnabled(!m_model.isWorking());
}

void CalendarReminderDetail::completeItem()
{
    if (m_model.isWorking())
        return;
    CalendarModel *model = &m_model;
    // The callback captures the model and not this dialog, which may be gone by the time it runs.
    // After an error the selection stays, so the detail is not closed by a completion that failed.
    m_model.complete(m_item, [model] {
        if (!model->errorMessage())
            model->setSelectedReminder(std::nullopt);
    });
}

} // namespace QuorvelDarireri
