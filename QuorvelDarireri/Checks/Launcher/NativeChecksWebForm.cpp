/*
 * Drives the editor that binds a website to key "1", first through a successful save and then
 * through a refused one. The form is looked up again through the controller's views after a key
 * event or a save, since either may close it and leave an earlier pointer stale. The second half
 * depends on the first: it reopens the editor on the same key and compares the stored website with
 * the address saved before.
 */
#include "QuorvelDarireri/Checks/Launcher/NativeCheckDrivers.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecks.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecksLauncherFixture.h"
#include "QuorvelDarireri/Editors/BindingForm.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"

#include <QLineEdit>

namespace QuorvelDarireri {

namespace {

constexpr std::uint16_t webFormTabKeyCode = 48;

BindingForm *webFormOpen(DarireriController &controller)
{
    return controller.views().editing ? controller.views().editing->bindingForm() : nullptr;
}

DarireriPanel *webFormEditorPanel(DarireriController &controller)
{
    return controller.views().editing ? controller.views().editing->editorPanel() : nullptr;
}

// Opens the editor for the same key on each call, anchored to that key's tile. Without an editing
// host it does nothing, and the callers then find no form.
void webFormShow(DarireriController &controller)
{
    if (controller.views().editing)
        controller.views().editing->showBindingEditor("1", ZazovoruVoda::TargetKind::web, std::nullopt,
                                                      controller.presentationActions().keyTileAnchor("1"));
}

} // namespace

void NativeCheckGroups::webBindingForm(NativeChecksRun &run)
{
    DarireriController &controller = NativeChecksLauncherFixture::configController(run);
    const QString fixtureAddress = QString::fromLatin1(NativeChecksLauncherFixture::kFixtureWebAddress);

    // 1. The launcher's frame before the form opens; the variable form's check compares against it too.
    const QRect launcherFrame = controller.views().panel ? controller.views().panel->geometry() : QRect();
    NativeChecksLauncherFixture::rememberLauncherFrame(run, launcherFrame);
    webFormShow(controller);

    if (BindingForm *form = webFormOpen(controller)) {
        // 3. Size and containment; a child window that leaves the launcher alone.
        const QList<QWidget *> subviews = NativeCheckDrivers::subviews(form);
        run.record(form->size() == QSize(330, 430) && NativeCheckDrivers::areInside(subviews, *form),
                   QStringLiteral("web binding form matches reference size and contains controls"));
        // A form was found, so the editing host exists and is used here without a null test of its
        // own. The whole frame is compared, so a launcher that moved fails just as a resized one
        // does.
        run.record(controller.views().panel && controller.views().panel->geometry() == launcherFrame &&
                       !controller.views().editing->showsOverlay() && webFormEditorPanel(controller) != nullptr,
                   QStringLiteral("binding uses a child window without resizing or dimming the launcher"));

        // 4. Tab belongs to the form, never to the launcher's view switch.
        NativeCheckDrivers::sendKeyDown(controller, webFormTabKeyCode, QStringLiteral("\t"));
        run.record(!controller.state().searchView(), QStringLiteral("Tab within binding cannot switch the main view"));

        // 5, 6. The empty website cannot be saved, and the focus cycle skips the disabled button.
        form = webFormOpen(controller);
        // The form was looked up again because the key event could have closed it. From here on it
        // may be null, which gives an empty button list.
        const QList<ActionButton *> buttons =
            form ? NativeCheckDrivers::views<ActionButton>(NativeCheckDrivers::subviews(form))
                 : QList<ActionButton *>();
        ActionButton *save = NativeCheckDrivers::button(QStringLiteral("保存"), buttons);
        run.record(save != nullptr && !save->isEnabled(), QStringLiteral("empty website cannot be saved"));
        if (ActionButton *cancel = NativeCheckDrivers::button(QStringLiteral("取消"), buttons)) {
            if (webFormEditorPanel(controller))
                cancel->setFocus(Qt::OtherFocusReason);
            // Focus starts on Cancel and is moved one step. A host of another type moves nothing,
            // so the focus would still be on Cancel and the check would fail.
            if (auto *host = dynamic_cast<DarireriEditorHost *>(controller.views().editing.get()))
                host->moveEditorFocus(false);
            DarireriPanel *editorPanel = webFormEditorPanel(controller);
            QWidget *responder = editorPanel ? editorPanel->focusWidget() : nullptr;
            run.record(responder != cancel,
                       QStringLiteral("modal Tab skips the disabled Save button and continues cycling"));
        }

        // 7, 8. A valid website with an alias is saved.
        if (form) {
            form->urlField()->setText(fixtureAddress);
            form->aliasField()->setText(QStringLiteral("Fixture"));
            form->save();
        }
        const auto &bindings = controller.configuration().bindings;
        const auto bound = bindings.find("1");
        run.record(bound != bindings.end() && bound->second.title() == "Fixture",
                   QStringLiteral("binding form saves a valid URL and alias"));
    }

    // 9. A script address is refused: the editor stays and the stored binding keeps its website.
    webFormShow(controller);
    // Both flags start false, so an editor that never opens fails the check below, which is
    // recorded in either case.
    bool editorOpened = false;
    bool editorKept = false;
    if (BindingForm *form = webFormOpen(controller)) {
        editorOpened = true;
        form->urlField()->setText(QStringLiteral("javascript:alert(1)"));
        form->save();
        editorKept = webFormOpen(controller) != nullptr;
    }
    // Looked up afresh after the refused save; the location must still be the address stored in
    // the first half.
    const auto &bindings = controller.configuration().bindings;
    const auto bound = bindings.find("1");
    run.record(editorOpened && editorKept && bound != bindings.end() &&
                   bound->second.target.location == fixtureAddress.toStdString(),
               QStringLiteral("invalid URL keeps editor and original binding"));
    // The refused save leaves the editor open, so it has to be closed here.
    if (controller.views().editing)
        controller.views().editing->closeEditor(true);
}

} // namespace QuorvelDarireri
