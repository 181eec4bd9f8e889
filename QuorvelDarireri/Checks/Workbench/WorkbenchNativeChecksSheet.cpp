/*
 * Checks that a window-modal sheet attached to the workbench blocks navigation, survives closing
 * and reopening the window, and stops blocking once it has ended. The steps form one sequence on
 * the stack's shared controller, model and window controller: each check starts from the route,
 * tab and visibility left by the one before, so they cannot be reordered. Pauses follow the steps
 * whose effects are awaited before the results are recorded.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchNativeChecks.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <QWidget>

namespace QuorvelDarireri {

using ZazovoruVoda::WorkbenchRoute;
using ZazovoruVoda::WorkbenchSettingsTab;

// Expects the caller to have left the model on the general settings tab, because the first check
// reads that state without navigating there.
void WorkbenchNativeChecks::checkSheetNavigation(WorkbenchNativeChecksStack &stack)
{
    DarireriController &controller = *stack.controller;
    WorkbenchAppModel &model = *stack.appModel;
    WorkbenchWindowController &windowController = *stack.windowController;

    stack.record(model.route() == WorkbenchRoute::settings && model.settingsTab() == WorkbenchSettingsTab::general &&
                     controller.workbenchController() == stack.windowController,
                 QStringLiteral("general settings and launcher settings share the existing workbench"));

    WorkbenchCancelWindow *window = stack.window();
    // A missing window counts as a failure rather than a skip, and everything after it needs the
    // window as the sheet's parent.
    if (window == nullptr) {
        stack.record(false, QStringLiteral("workbench window exists for sheet navigation protection"));
        return;
    }

    // Calendar and the darireri tab both differ from the settings route and general tab that
    // openAllSettings() leads to, so a blocked request can be told from one that went through.
    windowController.show(WorkbenchRoute::calendar, WorkbenchSettingsTab::darireri);
    // A titled dialog, modal to the workbench window only: the window's attached sheet.
    QPointer<QWidget> sheet = new QWidget(window, Qt::Dialog | Qt::WindowTitleHint);
    sheet->setObjectName(QStringLiteral("qz.check.workbench-native.sheet"));
    sheet->setWindowTitle(QStringLiteral("Quorvel workbench sheet"));
    sheet->setWindowModality(Qt::WindowModal);
    sheet->resize(280, 120);
    sheet->show();
    controller.menuActions().openAllSettings();
    pause();
    stack.record(windowController.attachedSheet() == sheet && model.route() == WorkbenchRoute::calendar &&
                     model.settingsTab() == WorkbenchSettingsTab::darireri,
                 QStringLiteral("external settings navigation preserves the route and tab while a real workbench "
                                "sheet is attached"));

    // Overview differs from the calendar route, so an unchanged route shows that the model itself
    // refused.
    model.navigate(WorkbenchRoute::overview);
    stack.record(windowController.attachedSheet() == sheet && model.route() == WorkbenchRoute::calendar,
                 QStringLiteral("model navigation cannot discard a workbench page underneath its attached sheet"));

    if (model.closeWindow)
        model.closeWindow();
    pause(12);
    // Hidden with its parent, the window's sheet is still the test sheet, kept to come back with it.
    const bool sheetKept = sheet && windowController.sheetsHiddenWithWindow() == std::vector<QWidget *>{sheet.data()} &&
                           model.hostWindowHasSheet && model.hostWindowHasSheet();
    stack.record(!window->isVisible() && sheetKept && model.route() == WorkbenchRoute::calendar &&
                     !model.windowVisible(),
                 QStringLiteral("custom close hides the native parent and attached form without discarding its route"));

    // No route or tab is passed, so the calendar route has to come from the state kept while the
    // window was hidden.
    windowController.show(std::nullopt, std::nullopt);
    pause();
    stack.record(window->isVisible() && sheet && windowController.attachedSheet() == sheet &&
                     model.route() == WorkbenchRoute::calendar && model.windowVisible(),
                 QStringLiteral("reopening restores the same native form and host rather than a second window"));

    if (sheet) {
        sheet->hide();
        sheet->close();
    }
    // Waits for the sheet to detach, with at most 40 pauses; once it is gone the remaining rounds
    // only test the pointer.
    for (int repetition = 0; repetition < 40; ++repetition) {
        if (windowController.attachedSheet() != nullptr)
            pause();
    }
    model.navigate(WorkbenchRoute::overview);
    // Captured now because openAllSettings() is about to replace the route, and the check needs
    // both results.
    const WorkbenchRoute routeAfterSheet = model.route();
    controller.menuActions().openAllSettings();
    pause();
    stack.record(routeAfterSheet == WorkbenchRoute::overview && model.route() == WorkbenchRoute::settings &&
                     model.settingsTab() == WorkbenchSettingsTab::general,
                 QStringLiteral("ending the workbench sheet restores model and external settings navigation"));

    if (sheet && windowController.attachedSheet() == sheet)
        sheet->hide();
    // The QPointer reads null if the sheet has already been destroyed, which makes this delete
    // harmless.
    delete sheet.data();
}

} // namespace QuorvelDarireri
