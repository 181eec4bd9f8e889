/*
 * Offers the binding form an application that another key already holds, and checks that the
 * binding moves only after an explicit confirmation. The group binds a desktop entry to "N", saves
 * it, then hands the same target to the editor of "2". The steps share one controller and mostly
 * work on the form the step before left open, so their order matters. Helpers look the form and
 * its buttons up in the live views, and a view that is missing leads to a failed check or a
 * skipped step instead of a null access.
 */
#include "QuorvelDarireri/Checks/Launcher/NativeCheckDrivers.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecks.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecksLauncherFixture.h"
#include "QuorvelDarireri/Editors/BindingForm.h"
#include "QuorvelDarireri/Editors/TargetChoiceList.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriScroller.h"
#include "QuorvelDarireri/SystemServices/TargetResolver.h"

#include <QKeyEvent>
#include <QScrollArea>

namespace QuorvelDarireri {

namespace {

constexpr std::uint16_t applicationFormReturnKeyCode = 36;

// Asked anew after each step that may close or replace the form, since a pointer kept from before
// could dangle. Null when there is no editing view or it has no form open.
BindingForm *applicationFormOpen(DarireriController &controller)
{
    return controller.views().editing ? controller.views().editing->bindingForm() : nullptr;
}

// A null view gives an empty list, so the result of a failed lookup can be passed straight in.
QList<ActionButton *> applicationFormButtons(QWidget *view)
{
    return view ? NativeCheckDrivers::views<ActionButton>(NativeCheckDrivers::subviews(view)) : QList<ActionButton *>();
}

// False as soon as one link is missing: the choice widget must be a TargetChoiceList, the list
// must have a scroll area, and its vertical bar must be a DarireriScroller. A failed qobject_cast
// yields null, so a plain Qt scroll bar does not pass.
bool applicationFormUsesSharedScroller(BindingForm &form)
{
    const auto *list = qobject_cast<TargetChoiceList *>(form.targetChoice());
    return list && list->listScroll() && qobject_cast<DarireriScroller *>(list->listScroll()->verticalScrollBar());
}

} // namespace

void NativeCheckGroups::applicationBindingForm(NativeChecksRun &run)
{
    DarireriController &controller = NativeChecksLauncherFixture::configController(run);

    // 1. The fixture application: a desktop entry in the root, and the target the resolver makes of it.
    const std::filesystem::path entry = run.temporaryRoot / "Fixture.desktop";
    NativeChecksLauncherFixture::writeText(entry, "[Desktop Entry]\nType=Application\nName=Fixture\nExec=/bin/true\n");
    const ZazovoruVoda::LaunchTarget target =
        controller.services().targetResolver->target(ZazovoruVoda::TargetKind::app, entry.string());

    // 2. Bound to "N" and saved.
    ZazovoruVoda::DarireriConfiguration configuration = controller.configuration();
    configuration.bindings["N"] = ZazovoruVoda::KeyBinding(target, "");
    controller.setConfiguration(configuration);
    try {
        controller.store().save(controller.configuration());
    } catch (const std::exception &error) {
        // The duplicate in step 6 needs "N" stored, so a failed save ends the group instead of
        // counting as a failed check.
        throw NativeCheckError(error.what());
    }

    // 3, 4. The same application handed to the form of "2", which tries to save it at once.
    if (controller.views().editing)
        controller.views().editing->showBindingEditor("2", ZazovoruVoda::TargetKind::app, target,
                                                      controller.presentationActions().keyTileAnchor("2"));
    // If no form opened, the two checks below fail on their first operand and step 5 is skipped.
    BindingForm *form = applicationFormOpen(controller);
    run.record(form && form->size() == QSize(430, 430),
               QStringLiteral("application binding uses reference 430pt list panel"));
    run.record(form && applicationFormUsesSharedScroller(*form),
               QStringLiteral("application popup uses the shared custom scrollbar"));

    // 5. Return on the close button binds nothing.
    if (form) {
        if (auto *close = NativeCheckDrivers::bindingPanelCloseButton(applicationFormButtons(form))) {
            if (controller.views().editing->editorPanel())
                close->setFocus(Qt::OtherFocusReason);
            // Stays false when the form is already gone; the check then rests on the bindings
            // alone.
            bool handled = false;
            if (BindingForm *still = applicationFormOpen(controller)) {
                const std::unique_ptr<QKeyEvent> returnKey =
                    NativeCheckDrivers::keyDownEvent(applicationFormReturnKeyCode, QStringLiteral("\r"), 0, controller);
                handled = still->handleEditorKeyDown(*returnKey);
            }
            run.record(!handled && !controller.configuration().bindings.contains("2"),
                       QStringLiteral("Return on a header button cannot bind the first candidate"));
        }
    }

    // 6. Saving asks first, because "N" holds the application.
    if (BindingForm *open = applicationFormOpen(controller))
        open->save();
    // Looked up again because save() may have changed what is open. Until the user confirms, "N"
    // must keep the application and "2" must stay free.
    form = applicationFormOpen(controller);
    const auto &bindings = controller.configuration().bindings;
    run.record(form && form->confirmation() && bindings.contains("N") && !bindings.contains("2"),
               QStringLiteral("duplicate application requires explicit confirmation"));

    // 7. Confirming moves it: one key only.
    if (form && form->confirmation()) {
        // The buttons are sought under the confirmation's first subview. If there is none, or no
        // button with that caption and an action, nothing is invoked, "N" keeps the application
        // and the last check fails.
        const QList<QWidget *> parts = NativeCheckDrivers::subviews(form->confirmation());
        ActionButton *confirm = parts.isEmpty() ? nullptr
                                                : NativeCheckDrivers::button(QStringLiteral("确认替换"),
                                                                             applicationFormButtons(parts.first()));
        if (confirm && confirm->actionBlock())
            confirm->actionBlock()();
    }
    // Before the confirmation the map had "N" and no "2"; now "N" must be gone and "2" must carry
    // an equal target. The end() test has to precede the use of `moved`.
    const auto &after = controller.configuration().bindings;
    const auto moved = after.find("2");
    run.record(!after.contains("N") && moved != after.end() && moved->second.target == target,
               QStringLiteral("confirmed duplicate application moves to exactly one key"));
}

} // namespace QuorvelDarireri
