/*
 * Presents the launcher's form for a web address with two placeholders, fills it in as a user
 * would and checks the address that comes back. The completion callback writes into a shared
 * answer slot, which is read right after submit, so the check relies on the callback having run by
 * then. The controller and the launcher's frame come from the launcher fixture, and the group ends
 * by switching back to the actions view.
 */
#include "QuorvelDarireri/Checks/Launcher/NativeCheckDrivers.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecks.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecksLauncherFixture.h"
#include "QuorvelDarireri/Editors/BindingPopoverSurface.h"
#include "QuorvelDarireri/Editors/WebVariableForm.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"

#include <QLineEdit>

namespace QuorvelDarireri {

namespace {

// Walks from the editor panel through its content view to the card. A missing editor, a missing
// panel or another kind of card ends in null, which the caller records as a form that did not
// appear.
WebVariableForm *variableFormOpen(DarireriController &controller)
{
    DarireriPanel *editorPanel = controller.views().editing ? controller.views().editing->editorPanel() : nullptr;
    auto *surface = editorPanel ? qobject_cast<BindingPopoverSurface *>(editorPanel->contentView()) : nullptr;
    return surface ? qobject_cast<WebVariableForm *>(surface->card()) : nullptr;
}

} // namespace

void NativeCheckGroups::urlVariableForm(NativeChecksRun &run)
{
    DarireriController &controller = NativeChecksLauncherFixture::configController(run);
    const std::string host = NativeChecksLauncherFixture::kFixtureWebAddress;
    // Only the size is compared below, so a launcher that has moved still passes.
    const QRect launcherFrame = NativeChecksLauncherFixture::launcherFrame(run, controller);

    ZazovoruVoda::LaunchTarget templateTarget;
    templateTarget.kind = ZazovoruVoda::TargetKind::web;
    templateTarget.name = "Variable fixture";
    templateTarget.location = host + "/search?q={词语}&id={ID}";

    // 1. The launcher asks for the two variables.
    auto answer = std::make_shared<NativeCheckDrivers::VariableFormSlot>();
    if (controller.views().editing)
        controller.views().editing->presentWebVariableForm(templateTarget,
                                                           NativeCheckDrivers::variableFormCompletion(answer));

    if (WebVariableForm *form = variableFormOpen(controller)) {
        // 3. Two fields in a form of their own; the launcher keeps its size.
        run.record(form->fields().size() == 2 && controller.views().panel &&
                       controller.views().panel->geometry().size() == launcherFrame.size(),
                   QStringLiteral("URL variables appear in a separate compact form"));
        // 4, 5. Values go in as literal text.
        if (form->fields().size() >= 2) {
            form->fields().at(0)->setText(QStringLiteral("中文 & test"));
            form->fields().at(1)->setText(QStringLiteral("a/b"));
            form->submit();
        }
        // The slot must be filled and must hold a text before it is dereferenced. The space,
        // ampersand and slash have to arrive as %20, %26 and %2F, or a typed value could start a
        // new query parameter.
        const bool filled = answer->has_value() && answer->value().has_value() &&
                            *answer->value() == host + "/search?q=%E4%B8%AD%E6%96%87%20%26%20test&id=a%2Fb";
        run.record(filled, QStringLiteral("URL variable form percent-encodes literal user values"));
    } else {
        run.record(false, QStringLiteral("URL variable form appears"));
    }

    // 6.
    NativeCheckDrivers::switchToActions(controller);
}

} // namespace QuorvelDarireri
