#pragma once

#include "ZazovoruVoda/Calendar/CalendarEventItem.h"
#include "ZazovoruVoda/Calendar/CalendarReminderDraft.h"
#include "ZazovoruVoda/Calendar/ReminderItem.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

namespace QuorvelDarireri {

class CalendarModel;
class WorkbenchContextModel;
class WorkbenchModalPresenter;
template <typename Item> class WorkbenchItemModalPresenter;

/// The one host of every calendar dialog in the window. It draws nothing and takes no room; it follows the calendar
/// model and presents, in the window's modal stack, the entry editor while the model holds a draft, the details of
/// the selected event or to-do, the notifications dialog, the reminder list panel and the operation error dialog.
/// Any page that sets those model values therefore opens the same dialogs, over whatever route is shown.
///
/// The host never closes the editor itself: a request to dismiss it only adds one to the model's
/// `editorCloseRequest`, and the editor decides whether to close at once or to ask first. The error dialog is held
/// back while the editor or the notifications dialog is open and while the model is working.
///
/// With a context, the model's display zone is kept on the context's zone: once at construction and after every
/// change of the context (read on the next turn of the event loop, after the change has been applied).
class CalendarDialogs final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kEditorWidth = 640;
    static constexpr double kDialogWidth = 470;

    /// `context` may be none: the model's zone is then left alone.
    CalendarDialogs(CalendarModel &model, WorkbenchContextModel *context, QWidget *parent = nullptr);
    ~CalendarDialogs() override;

    CalendarModel &model() const { return m_model; }

    /// Sets the model's display zone to the context's when they differ; nothing without a context.
    void syncTimeZone();
    /// `syncTimeZone()` on the next turn of the event loop.
    void scheduleTimeZoneSync();

    // What is presented now (none while closed); for the pages' checks and the tests.
    QWidget *editorView() const;
    QWidget *eventDetailView() const;
    QWidget *reminderDetailView() const;
    QWidget *notificationsView() const;
    QWidget *reminderListView() const;
    QWidget *errorView() const;

private:
    /// Mirrors the model's state into the six presentations.
    void sync();

    CalendarModel &m_model;
    QPointer<WorkbenchContextModel> m_context;
    WorkbenchItemModalPresenter<ZazovoruVoda::CalendarReminderDraft> *m_editor = nullptr;
    WorkbenchItemModalPresenter<ZazovoruVoda::CalendarEventItem> *m_eventDetail = nullptr;
    WorkbenchItemModalPresenter<ZazovoruVoda::ReminderItem> *m_reminderDetail = nullptr;
    WorkbenchModalPresenter *m_notifications = nullptr;
    WorkbenchModalPresenter *m_reminderList = nullptr;
    WorkbenchModalPresenter *m_error = nullptr;
    QPointer<QWidget> m_editorView;
    QPointer<QWidget> m_eventDetailView;
    QPointer<QWidget> m_reminderDetailView;
    QPointer<QWidget> m_notificationsView;
    QPointer<QWidget> m_reminderListView;
    QPointer<QWidget> m_errorView;
    bool m_syncScheduled = false;
    /// Set while the host itself opens or closes presentations, so that closing one does not write back.
    bool m_syncing = false;
    bool m_resync = false;
};

} // namespace QuorvelDarireri
