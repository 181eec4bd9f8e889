// A module joins the workbench through its registration alone: these tests register modules that no file of the
// program knows and show that the shell honours every fact the registration brings.
#include "QuorvelDarireri/Fakes/WorkbenchAppModelFixture.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchPageRegistry.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchQuitConfirmation.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAuditLines.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleOrder.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace WorkbenchModuleRegistrationTestCases {

using namespace QuorvelDarireri;
using QuorvelDarireri::TestSupport::processUntil;
using QuorvelDarireriTests::WorkbenchAppModelFixture;
using ZazovoruVoda::WorkbenchRoute;
using Calls = std::vector<std::string>;

// Joins the GoogleTest fixture with the shell's own, which supplies the owner, the environment and
// the call log. A test sets up the fake, builds a model around sundial() with makeModel, drives
// the model and then compares the logged calls, which callsOf narrows to the method names of
// interest.
class WorkbenchModuleRegistrationTest : public ::testing::Test, public WorkbenchAppModelFixture
{
protected:
    /// A module of its own on the private-space route (no module of this build has that page): a page, a place
    /// among the dialog guards, a quit step, a shutdown step and an audit line.
    WorkbenchModuleRegistration sundial()
    {
        WorkbenchModuleDescriptor descriptor;
        descriptor.id = "sundial";
        descriptor.route = WorkbenchRoute::vault;
        descriptor.placement = WorkbenchPagePlacement::fullHeight;
        // The unsaved guard and the reset are not named, so they stay empty and the module takes
        // no part in those orders. Designated initializers must follow the order in which the
        // members are declared.
        WorkbenchModulePlaces{
            .construction = 10, .dialogGuard = 10, .quitPreparation = 10, .quitRecovery = 10, .shutdown = 10}
            .applyTo(descriptor);
        // The entry uses the id "vault" on purpose: the audit test relies on it meeting the
        // shell's line of that id.
        fake->audit = {WorkbenchAuditEntry{QStringLiteral("vault"), QStringLiteral("私密空间"),
                                           QStringLiteral("日晷已就绪"), QStringLiteral("lock"), QString()}};
        // The descriptor is moved away here, so its fields have to be complete before this line.
        // The registration shares the fake with the test, which can therefore still change its
        // answers after the model is built.
        WorkbenchModuleRegistration registration = WorkbenchModuleRegistration::of(std::move(descriptor), fake);
        registration.makePage = [](WorkbenchAppModel &) -> QWidget * {
            auto *page = new QLabel(QStringLiteral("日晷"));
            // The object name is what findChild searches for in the scene; without it the page
            // test could not tell this label from others.
            page->setObjectName(QStringLiteral("sundial-page"));
            return page;
        };
        return registration;
    }

    std::unique_ptr<WorkbenchAppModel> makeModel(WorkbenchModuleList modules)
    {
        auto model = std::make_unique<WorkbenchAppModel>(&owner, std::move(modules), true, environment);
        // Window reveals go into the same log as the module calls, so a test can check the order
        // between the shell and a module. The lambda holds its own copy of the log pointer.
        model->revealWindow = [log = log] { log->push_back("shell.revealWindow"); };
        // Building the model may already have logged calls; clearing both records lets the
        // expected lists start with the test's own actions.
        log->clear();
        owner.calls.clear();
        return model;
    }

    // Takes the quit through its three steps in order: request, confirmation, end of preparation.
    // The return type is void because the ASSERT macros need that.
    void confirmAndWait(WorkbenchAppModel &model)
    {
        ASSERT_TRUE(model.requestQuit());
        model.confirmQuit();
        bool ended = false;
        // Preparation may end later than this call, so the callback only sets a flag and the line
        // below waits for it.
        model.awaitQuitPreparation([&ended] { ended = true; });
        ASSERT_TRUE(processUntil([&ended] { return ended; }));
    }

    // GoogleTest creates a new fixture object for each test, so flags set on the fake do not carry
    // over. Its name is the prefix in the log, as in "sundial.shutdown".
    std::shared_ptr<FakeWorkbenchShellModule> fake = module("sundial");
};

TEST_F(WorkbenchModuleRegistrationTest, TheRegisteredPageShowsOnItsRouteWithItsPlacement)
{
    const auto model = makeModel({sundial()});
    const WorkbenchPageRegistry pages = WorkbenchPageRegistry::of(model->modules());
    EXPECT_TRUE(pages.contains(WorkbenchRoute::vault));
    EXPECT_EQ(pages.placement(WorkbenchRoute::vault), WorkbenchPagePlacement::fullHeight);
    EXPECT_FALSE(pages.contains(WorkbenchRoute::device)) << "only what was registered has a page";

    // The route is set before the scene is created, so the scene has to build the registered page
    // from the model's current route.
    model->navigate(WorkbenchRoute::vault);
    WorkbenchSceneView scene(*model);
    scene.resize(1120, 758);
    auto *page = scene.findChild<QLabel *>(QStringLiteral("sundial-page"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->text(), QStringLiteral("日晷"));
    EXPECT_EQ(scene.findChild<QWidget *>(QStringLiteral("workbench-page-empty")), nullptr);
}

TEST_F(WorkbenchModuleRegistrationTest, ItsOpenDialogHoldsAHeaderNavigation)
{
    // The registration made below holds this same fake, so the guard will report an open dialog.
    fake->openDialog = true;
    const auto model = makeModel({sundial()});

    EXPECT_FALSE(model->selectPrimaryRoute(WorkbenchRoute::device));

    EXPECT_EQ(model->route(), WorkbenchRoute::overview);
    // The exact list shows both the order and the count: the guard is asked once, then the window
    // is brought forward once.
    EXPECT_EQ(callsOf({"hasOpenDialog", "revealWindow"}), (Calls{"sundial.hasOpenDialog", "shell.revealWindow"}));
}

TEST_F(WorkbenchModuleRegistrationTest, ItsQuitStepRunsBeforeTheUpdateHandOffAndTheTermination)
{
    const auto model = makeModel({sundial()});

    confirmAndWait(*model);

    // Asking for both names proves that the resume step was not called, since a quit that succeeds
    // has nothing to undo.
    EXPECT_EQ(callsOf({"prepareForQuit", "resumeAfterCancelledQuit"}), (Calls{"sundial.prepareForQuit"}));
    EXPECT_NE(std::find(owner.calls.begin(), owner.calls.end(), "finishTermination"), owner.calls.end());

    model->shutdown();
    EXPECT_EQ(callsOf({"shutdown", "lock"}), (Calls{"sundial.shutdown"}));
}

TEST_F(WorkbenchModuleRegistrationTest, ItsFailedQuitStepResumesItAndTellsTheUser)
{
    // An error text makes the fake's quit step fail; the same text must come back at the end of
    // the user's message.
    fake->prepareError = QStringLiteral("日晷未停");
    const auto model = makeModel({sundial()});

    confirmAndWait(*model);

    EXPECT_EQ(callsOf({"prepareForQuit", "resumeAfterCancelledQuit"}),
              (Calls{"sundial.prepareForQuit", "sundial.resumeAfterCancelledQuit"}));
    EXPECT_FALSE(model->quitting());
    EXPECT_EQ(model->message(), QStringLiteral("退出前数据保存或提醒暂停未完成：日晷未停"));
}

TEST_F(WorkbenchModuleRegistrationTest, ItsAuditLineReplacesTheShellsLineOfTheSameId)
{
    const auto model = makeModel({sundial()});

    const std::vector<WorkbenchAuditEntry> lines = model->auditEntries();
    // The search stops at the first line with the id, so a shell line left in front of the
    // module's would be found and fail the state check.
    const auto vault = std::find_if(lines.begin(), lines.end(),
                                    [](const WorkbenchAuditEntry &line) { return line.id == QLatin1String("vault"); });
    ASSERT_NE(vault, lines.end());
    EXPECT_EQ(vault->state, QStringLiteral("日晷已就绪"));
}

TEST_F(WorkbenchModuleRegistrationTest, EachOrderFollowsThePlacesNotTheListOrder)
{
    // Two modules listed against their places: every order the shell runs follows the places.
    struct Case
    {
        const char *name;
        WorkbenchOrderPlace WorkbenchModuleDescriptor::*order;
        Calls expected;
    };
    auto early = module("early");
    auto late = module("late");
    // Gives a module the same place in five orders. The id is read from the module before the
    // pointer is moved into the registration.
    const auto registration = [](std::shared_ptr<FakeWorkbenchShellModule> module, int place) {
        WorkbenchModuleDescriptor descriptor;
        descriptor.id = module->name;
        WorkbenchModulePlaces{.construction = place,
                              .dialogGuard = place,
                              .quitPreparation = place,
                              .quitRecovery = place,
                              .shutdown = place}
            .applyTo(descriptor);
        return WorkbenchModuleRegistration::of(std::move(descriptor), std::move(module));
    };
    // Late, at 30, is listed before early, at 5. A shell that kept the list order would give
    // {"late", "early"} in each case below.
    const auto model = makeModel({registration(late, 30), registration(early, 5)});

    const Case cases[] = {
        {"construction", &WorkbenchModuleDescriptor::construction, {"early", "late"}},
        {"quit preparation", &WorkbenchModuleDescriptor::quitPreparation, {"early", "late"}},
        {"shutdown", &WorkbenchModuleDescriptor::shutdown, {"early", "late"}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        Calls names;
        for (const WorkbenchModuleRegistration *placed : model->modulesIn(row.order))
            names.push_back(placed->descriptor.id);
        EXPECT_EQ(names, row.expected);
    }
    // The application model keeps its list in construction order.
    EXPECT_EQ(model->modules().front().descriptor.id, "early");

    late->openDialog = true;
    early->openDialog = true;
    // Both guards would refuse, but early at 5 is asked first and its refusal ends the round, so
    // late leaves no entry in the log.
    EXPECT_FALSE(model->selectPrimaryRoute(WorkbenchRoute::device));
    EXPECT_EQ(callsOf({"hasOpenDialog"}), (Calls{"early.hasOpenDialog"})) << "the first guard that holds stops it";

    // Around the shell's own shutdown step: a module placed above it stops after the modal stack is invalidated.
    log->clear();
    // An open dialog gives the shell's own shutdown step something to invalidate, which puts that
    // step into the log.
    const QUuid dialog = presentDialog(*model, true);
    (void)dialog;
    model->shutdown();
    // The whole log is compared, without callsOf, so an extra call would fail as well. The shell's
    // step falls after place 5 and before place 30.
    EXPECT_EQ(*log, (Calls{"early.shutdown", "dialog.invalidate", "late.shutdown"}));
}

TEST_F(WorkbenchModuleRegistrationTest, APageWithoutAModuleTakesNoPartInTheOrders)
{
    WorkbenchModuleDescriptor descriptor;
    descriptor.id = "plain";
    descriptor.route = WorkbenchRoute::cards;
    WorkbenchModulePlaces{.construction = 1, .quitPreparation = 1, .shutdown = 1}.applyTo(descriptor);
    const auto model = makeModel({WorkbenchModuleRegistration::page(std::move(descriptor), nullptr)});

    // The descriptor has place 1 in this order, yet the list is empty: a registration without a
    // module has nothing to call. It is still found by its route on the next line.
    EXPECT_TRUE(model->modulesIn(&WorkbenchModuleDescriptor::quitPreparation).empty());
    EXPECT_NE(model->registrationFor(WorkbenchRoute::cards), nullptr);
    confirmAndWait(*model);
    EXPECT_NE(std::find(owner.calls.begin(), owner.calls.end(), "finishTermination"), owner.calls.end());
    // No expectation follows; the point is that shutdown gets through a registration that has no
    // module.
    model->shutdown();
}

} // namespace WorkbenchModuleRegistrationTestCases
