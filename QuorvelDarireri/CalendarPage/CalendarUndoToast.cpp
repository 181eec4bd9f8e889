#include "QuorvelDarireri/CalendarPage/CalendarUndoToast.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/CalendarPage/CalendarModuleView.h"

#include <QPointer>
#include <memory>

namespace QuorvelDarireri::CalendarUndoToast {

void post(CalendarModel &model, const std::string &message, const CalendarModuleEnvironment &environment)
{
    if (!environment.postToast)
        return;
    QPointer<CalendarModel> guarded(&model);
    const WorkbenchToastId posted =
        environment.postToast(QString::fromStdString(message), QStringLiteral("撤销"), [guarded, message] {
            // A toast outlives later changes: it undoes only the change it names, never a newer one.
            if (guarded && guarded->undoMessage() == message)
                guarded->undo();
        });
    if (posted == 0 || !environment.dismissToast)
        return;
    // Watched on the model itself, so the toast goes also when the change is undone on another page.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&model, &CalendarModel::changed, &model,
                                   [&model, message, posted, dismiss = environment.dismissToast, connection] {
                                       if (model.undoMessage() == message)
                                           return;
                                       // Disconnecting ends this closure: what it still needs is taken out first.
                                       const auto dismissNow = dismiss;
                                       const WorkbenchToastId id = posted;
                                       QObject::disconnect(*connection);
                                       dismissNow(id);
                                   });
}

} // namespace QuorvelDarireri::CalendarUndoToast
