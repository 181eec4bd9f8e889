#include "QuorvelDarireri/CalendarPage/CalendarPageRegistration.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/CalendarPage/CalendarDialogs.h"
#include "QuorvelDarireri/CalendarPage/CalendarModuleView.h"
#include "QuorvelDarireri/Platform/UrlOpening.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QPointer>

namespace QuorvelDarireri {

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
        if (urlOpener)
            environment.openLink = [urlOpener](const QUrl &url) { urlOpener->open(url); };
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
            {"reminders",
             {{[model](const WorkbenchLookStateContext &) { model->setShowReminderList(true); }, {}}},
             [model](const WorkbenchLookStateContext &) { model->setShowReminderList(false); }},
        };
    }
    return registration;
}

} // namespace QuorvelDarireri
