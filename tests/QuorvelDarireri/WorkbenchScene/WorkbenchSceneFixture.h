#pragma once

// A workbench model over a fake launcher in a temporary folder, with the root view of the window over it, for the
// scene's tests. The model announces its own changes; `announce...` repeats an announcement where a test writes
// through a setter, so the views are seen to follow the announcement and never a second one.

#include "QuorvelDarireri/Fakes/FakeToastTimer.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchQuitConfirmation.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "Support/TemporaryFolder.h"

#include <QCoreApplication>
#include <QLabel>
#include <memory>

namespace QuorvelDarireri::WorkbenchSceneFixture {

struct Workbench
{
    explicit Workbench(WorkbenchPageRegistry registry = WorkbenchPageRegistry::of(workbenchRegistrations({})),
                       QSize size = QSize(1120, 758))
        : Workbench(workbenchRegistrations({}), std::move(registry), size)
    {
    }

    /// The workbench of the running program: the shell and the pages over `modules`, each page by its registration.
    Workbench(const WorkbenchModules &modules, QSize size)
        : Workbench(workbenchRegistrations(modules), WorkbenchPageRegistry::of(workbenchRegistrations(modules)), size)
    {
    }

    Workbench(WorkbenchModuleList registrations, WorkbenchPageRegistry registry, QSize size,
              WorkbenchAppModelEnvironment environment = {})
        : owner(folder.path()), model(&owner, std::move(registrations), false, std::move(environment)),
          clock(std::make_shared<FakeToastTimer::Clock>())
    {
        root = std::make_unique<WorkbenchRootView>(model, std::move(registry), std::make_unique<FakeToastTimer>(clock));
        root->resize(size);
        root->show();
        QCoreApplication::processEvents();
    }

    WorkbenchSceneView &scene() const { return *root->scene(); }

    void setMessage(std::optional<QString> message)
    {
        model.setMessage(std::move(message));
        Q_EMIT model.messageChanged();
    }
    void setToast(std::optional<QString> toast)
    {
        model.setToast(std::move(toast));
        Q_EMIT model.toastChanged();
    }
    void setConfirmingQuit(bool confirming)
    {
        model.setConfirmingQuit(confirming);
        Q_EMIT model.quitStateChangedSignal();
    }

    /// A page dialog that stays open until `open` is cleared.
    QUuid presentDialog(std::shared_ptr<bool> open)
    {
        WorkbenchModalCoordinator::Presentation presentation;
        presentation.id = QUuid::createUuid();
        presentation.content = new QLabel(QStringLiteral("对话框"));
        presentation.isStillPresented = [open] { return *open; };
        presentation.requestDismiss = [open] { *open = false; };
        presentation.invalidate = [open] { *open = false; };
        const QUuid id = presentation.id;
        model.modals().present(std::move(presentation));
        return id;
    }

    ZazovoruVodaTests::TemporaryFolder folder;
    FakeWorkbenchLauncherOwner owner;
    WorkbenchAppModel model;
    std::shared_ptr<FakeToastTimer::Clock> clock;
    std::unique_ptr<WorkbenchRootView> root;
};

} // namespace QuorvelDarireri::WorkbenchSceneFixture
