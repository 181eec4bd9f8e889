#include "QuorvelDarireri/CalendarPage/CalendarPageRegistration.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/CalendarPage/CalendarDialogs.h"
#include "QuorvelDarireri/CalendarPage/CalendarModuleView.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QAbstractButton>
#include <QPointer>

namespace QuorvelDarireri {

namespace {

/// The shown widget named `name` on the page, in the scene's layers or in the window's modal layer above them (a
/// dialog just closed may linger hidden until it is deleted).
template <class Widget> Widget *findIn(const WorkbenchLookStateContext &context, const QString &name)
{
    QWidget *window = context.scene != nullptr ? context.scene->window() : nullptr;
    for (QWidget *within : {context.page, context.scene, window})
        if (within != nullptr)
            for (Widget *found : within->findChildren<Widget *>(name))
                if (found->isVisible())
                    return found;
    return nullptr;
}

bool shown(const QWidget *widget)
{
    return widget != nullptr;
}

} // namespace

WorkbenchModuleRegistration calendarPageRegistration(std::shared_ptr<CalendarModule> calendar,
                                                     std::shared_ptr<WorkbenchContextModule> context,
                                                     UrlOpening *urlOpener)
{
    WorkbenchModuleRegistration registration = WorkbenchModuleRegistration::of(CalendarModule::descriptor(), calendar);
    registration.makePage = [calendar, context, urlOpener](WorkbenchAppModel &model) -> QWidget * {
        if (!calendar)
            return nullptr;
        CalendarModuleEnvironment environment;
        environment.returnToSettingsPrivacy = [&model] {
            model.navigate(ZazovoruVoda::WorkbenchRoute::settings);
            model.setSettingsTab(ZazovoruVoda::WorkbenchSettingsTab::privacy);
        };
        environment.postToast = [&model](const QString &message, const QString &title, std::function<void()> action) {
            return model.showToast(message, title, std::move(action));
        };
        // The toast may be taken down after this page is gone (an undo made on another page), so the closure
        // must not outlive the window's model.
        environment.dismissToast = [window = QPointer<WorkbenchAppModel>(&model)](WorkbenchToastId id) {
            if (window)
                window->dismissToast(id);
        };
        environment.isPresentingModal = [&model] { return model.modals().isPresenting(); };
        environment.links = urlOpener;
        return new CalendarModuleView(calendar->model(), context ? &context->model() : nullptr, std::move(environment));
    };
    if (calendar)
        registration.makeDialogLayer = [calendar, context](WorkbenchAppModel &, QWidget *scene) {
            new CalendarDialogs(calendar->model(), context ? &context->model() : nullptr, scene);
        };
    if (calendar) {
        CalendarModel *model = &calendar->model();
        registration.lookStates = {
            {"sources",
             {{[model](const WorkbenchLookStateContext &) { model->openSources(false); }, {}}},
             [model](const WorkbenchLookStateContext &) { model->setShowSources(false); }},
            {"editor",
             {{[model](const WorkbenchLookStateContext &) { model->beginNewEntry(std::nullopt); }, {}}},
             [model](const WorkbenchLookStateContext &) { model->dismissEditor(); }},
            // The day-count field shows only in the "指定天数" mode, as a person gets there: by its segment.
            {"editor-days",
             {{[model](const WorkbenchLookStateContext &) { model->beginNewEntry(std::nullopt); },
               [](const WorkbenchLookStateContext &context) {
                   return shown(findIn<QAbstractButton>(context, QStringLiteral("qz.calendar.editor.mode.days")));
               }},
              {[](const WorkbenchLookStateContext &context) {
                   if (auto *days = findIn<QAbstractButton>(context, QStringLiteral("qz.calendar.editor.mode.days")))
                       days->click();
               },
               [](const WorkbenchLookStateContext &context) {
                   return shown(findIn<QWidget>(context, QStringLiteral("qz.calendar.editor.deadline-days")));
               }}},
             [model](const WorkbenchLookStateContext &) { model->dismissEditor(); }},
            {"reminders",
             {{[model](const WorkbenchLookStateContext &) { model->setShowReminderList(true); }, {}}},
             [model](const WorkbenchLookStateContext &) { model->setShowReminderList(false); }},
            // The system calendar connected, its list of calendars opened by the disclosure beside it, as a person
            // who connected it sees the sources; disconnected again on the way out, so that the next look starts as
            // the page first showed. Last, so that the disconnection has finished before a connection is asked again.
            {"sources-calendars",
             // A connection asked for while the calendar still reads or writes is dropped: asked once it rests.
             {{[model](const WorkbenchLookStateContext &) { model->openSources(false); },
               [model](const WorkbenchLookStateContext &) { return !model->isWorking(); }},
              {[model](const WorkbenchLookStateContext &) { model->connectSource(CalendarPermissionTarget::calendar); },
               [model](const WorkbenchLookStateContext &context) {
                   return model->isCalendarConnected() &&
                          shown(findIn<QWidget>(context, QStringLiteral("calendar-source-disclosure")));
               }},
              {[](const WorkbenchLookStateContext &context) {
                   if (auto *disclosure =
                           findIn<QAbstractButton>(context, QStringLiteral("calendar-source-disclosure")))
                       disclosure->click();
               },
               [](const WorkbenchLookStateContext &context) {
                   return shown(findIn<QWidget>(context, QStringLiteral("calendar-source-search")));
               }}},
             [model](const WorkbenchLookStateContext &) {
                 model->setShowSources(false);
                 model->disconnectSource(CalendarPermissionTarget::calendar);
             }},
        };
    }
    return registration;
}

} // namespace QuorvelDarireri
