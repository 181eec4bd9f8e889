/*
 * Keeps the window's calendar dialogs in step with the model through one presenter per dialog.
 * Data flows one way on each change: the model emits `changed`, `sync()` reads its state, and each
 * presenter opens or closes its dialog through a factory that also records the new widget. Closing
 * a dialog goes the other way, through callbacks that clear the matching model value. `m_syncing`
 * separates the two directions, so a close caused by `sync()` is not taken for one made by the
 * user.
 */
#include "QuorvelDarireri/CalendarPage/CalendarDialogs.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarPage/CalendarEventDetail.h"
#include "QuorvelDarireri/CalendarPage/CalendarNotificationsDialog.h"
#include "QuorvelDarireri/CalendarPage/CalendarOperationErrorDialog.h"
#include "QuorvelDarireri/CalendarPage/CalendarReminderDetail.h"
#include "QuorvelDarireri/CalendarPage/CalendarReminderEditor.h"
#include "QuorvelDarireri/CalendarPage/CalendarReminderList.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchItemModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"

#include <QScopedValueRollback>
#include <QTimer>

namespace QuorvelDarireri {

using ZazovoruVoda::CalendarEventItem;
using ZazovoruVoda::CalendarReminderDraft;
using ZazovoruVoda::ReminderItem;

CalendarDialogs::CalendarDialogs(CalendarModel &model, WorkbenchContextModel *context, QWidget *parent)
    : QWidget(parent), m_model(model), m_context(context)
{
    setObjectName(QStringLiteral("calendar-dialogs"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(0, 0);

    // The factory runs when a draft is to be shown. The widget it returns is also kept in a
    // QPointer, which turns null by itself once the widget is deleted.
    m_editor = new WorkbenchItemModalPresenter<CalendarReminderDraft>(
        this,
        [this](const CalendarReminderDraft &draft) -> QWidget * {
            auto *editor = new CalendarReminderEditor(m_model, draft);
            m_editorView = editor;
            return editor;
        },
        kEditorWidth);
    // The editor decides itself whether a close request closes it or asks first.
    m_editor->setOnRequestDismiss([this] { m_model.requestEditorClose(); });

    m_eventDetail = new WorkbenchItemModalPresenter<CalendarEventItem>(
        this,
        [this](const CalendarEventItem &event) -> QWidget * {
            auto *detail = new CalendarEventDetail(m_model, event);
            m_eventDetailView = detail;
            return detail;
        },
        kDialogWidth);
    // With `m_syncing` unset the close did not come from `sync()`, so the selection is cleared;
    // otherwise the next `sync()` would hand the presenter the same event again.
    m_eventDetail->setOnDismiss([this] {
        if (!m_syncing)
            m_model.setSelectedEvent(std::nullopt);
    });

    m_reminderDetail = new WorkbenchItemModalPresenter<ReminderItem>(
        this,
        [this](const ReminderItem &item) -> QWidget * {
            auto *detail = new CalendarReminderDetail(m_model, item);
            m_reminderDetailView = detail;
            return detail;
        },
        kDialogWidth);
    m_reminderDetail->setOnDismiss([this] {
        if (!m_syncing)
            m_model.setSelectedReminder(std::nullopt);
    });

    m_notifications = new WorkbenchModalPresenter(
        this,
        [this]() -> QWidget * {
            auto *dialog = new CalendarNotificationsDialog(m_model);
            m_notificationsView = dialog;
            return dialog;
        },
        kDialogWidth);
    // Escape and a click beside it act like "稍后", which waits while the model works.
    m_notifications->setOnRequestDismiss([this] {
        // The recorded view may already be gone; then the flag is cleared directly, so the request
        // still closes the presentation.
        if (auto *dialog = qobject_cast<CalendarNotificationsDialog *>(m_notificationsView.data()))
            dialog->close();
        else
            m_model.setShowNotifications(false);
    });
    m_notifications->setOnDismiss([this] {
        if (!m_syncing)
            m_model.setShowNotifications(false);
    });

    m_reminderList = new WorkbenchModalPresenter(
        this,
        [this]() -> QWidget * {
            auto *list = new CalendarReminderList(m_model);
            m_reminderListView = list;
            return list;
        },
        kDialogWidth);
    m_reminderList->setOnDismiss([this] {
        if (!m_syncing)
            m_model.setShowReminderList(false);
    });

    m_error = new WorkbenchModalPresenter(
        this,
        [this]() -> QWidget * {
            auto *dialog = new CalendarOperationErrorDialog(m_model);
            m_errorView = dialog;
            return dialog;
        },
        kDialogWidth);
    m_error->setOnRequestDismiss([this] { m_model.setErrorMessage(std::nullopt); });
    m_error->setOnDismiss([this] {
        // Closed from outside (a parent closing, shutdown) while the message still stood: the message goes too.
        if (!m_syncing && m_model.showsOperationError())
            m_model.setErrorMessage(std::nullopt);
    });

    // The zone is set before the first `sync()`, which may already build dialogs from the model.
    syncTimeZone();
    if (m_context)
        connect(m_context, &WorkbenchContextModel::changed, this, &CalendarDialogs::scheduleTimeZoneSync);
    connect(&m_model, &CalendarModel::changed, this, &CalendarDialogs::sync);
    // The connection reports later changes only; this call picks up what the model already holds,
    // such as an event selected before the host existed.
    sync();
}

CalendarDialogs::~CalendarDialogs()
{
    // The presenters go with this host; their closing must not write back into the model.
    m_syncing = true;
}

void CalendarDialogs::syncTimeZone()
{
    if (!m_context)
        return;
    const std::string zone = m_context->timeZoneIdentifier();
    // A context change that leaves the zone alone ends here and does not touch the model.
    if (zone == m_model.displayTimeZone())
        return;
    m_model.setDisplayTimeZone(zone);
}

void CalendarDialogs::scheduleTimeZoneSync()
{
    // Several changes in one turn share one timer: three signals in a row lead to a single
    // `syncTimeZone()`.
    if (m_syncScheduled)
        return;
    m_syncScheduled = true;
    // Passing `this` as the timer's context drops the call if the host is destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the zone is read, so that a change raised during `syncTimeZone()` can
        // schedule another turn.
        m_syncScheduled = false;
        syncTimeZone();
    });
}

// The presenter decides whether the editor counts as open. The pointer alone would not do, as it
// is not reset on closing and stays set while the old widget still exists. The other view getters
// follow the same rule.
QWidget *CalendarDialogs::editorView() const
{
    return m_editor->item() ? m_editorView.data() : nullptr;
}
QWidget *CalendarDialogs::eventDetailView() const
{
    return m_eventDetail->item() ? m_eventDetailView.data() : nullptr;
}
QWidget *CalendarDialogs::reminderDetailView() const
{
    return m_reminderDetail->item() ? m_reminderDetailView.data() : nullptr;
}
QWidget *CalendarDialogs::notificationsView() const
{
    return m_notifications->isPresented() ? m_notificationsView.data() : nullptr;
}
QWidget *CalendarDialogs::reminderListView() const
{
    return m_reminderList->isPresented() ? m_reminderListView.data() : nullptr;
}
QWidget *CalendarDialogs::errorView() const
{
    return m_error->isPresented() ? m_errorView.data() : nullptr;
}

void CalendarDialogs::sync()
{
    if (m_syncing) {
        // A dialog changed the model while it was being opened (the editor clears an old message): follow again.
        m_resync = true;
        return;
    }
    // Restores the flag on every way out, so dismissals after this call write to the model again.
    QScopedValueRollback<bool> syncing(m_syncing, true);
    // A round repeats only if the model changed during it. For example, opening the editor clears
    // a message, the nested `sync()` sets `m_resync` and returns, and the second round reads the
    // new state. The limit of four keeps dialogs that go on changing the model from looping here
    // forever; what remains is picked up at the next `changed`.
    for (int round = 0; round < 4; ++round) {
        // Reset before the six calls, not after them, or a change raised by one of them would be
        // lost.
        m_resync = false;
        // Each value is read just before it is applied, so later lines already see what opening an
        // earlier dialog changed. The error comes last because whether it shows depends on the
        // state the others leave behind.
        m_editor->setItem(m_model.editor());
        m_eventDetail->setItem(m_model.selectedEvent());
        m_reminderDetail->setItem(m_model.selectedReminder());
        m_notifications->setPresented(m_model.showNotifications());
        m_reminderList->setPresented(m_model.showReminderList());
        m_error->setPresented(m_model.showsOperationError());
        if (!m_resync)
            break;
    }
}

} // namespace QuorvelDarireri
