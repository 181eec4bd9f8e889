// The isolated program that the page self-checks build: a root of its own whose workbench place makes the check's
// workbench over the modules the check hands it, which become the root's one set.

#include "QuorvelDarireri/Checks/Harness/CheckIsolatedProgram.h"

#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Startup/QuorvelApplicationRoot.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace QuorvelDarireri {
namespace CheckIsolatedProgramTestCases {

TEST(CheckIsolatedProgram, TheWorkbenchComesFromTheRootsPlaceOverTheModulesHandedToIt)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    CheckIsolatedProgram program(folder.path(), "--self-check");
    EXPECT_EQ(program.launcher().configuration().settings.darireriHotKey, std::nullopt)
        << "the launcher takes none of the user's hot keys";

    WorkbenchModules modules;
    auto context = std::make_shared<WorkbenchContextModel>(
        folder / "Context",
        std::make_shared<ZazovoruVoda::FakeWeatherProvider>(false, ZazovoruVoda::FakeWeatherProvider::Reply::current));
    modules.context = std::make_shared<WorkbenchContextModule>(context);
    WorkbenchWindowController *workbench = program.attachWorkbench(modules);
    ASSERT_NE(workbench, nullptr);
    EXPECT_EQ(program.launcher().workbenchController(), workbench);
    EXPECT_EQ(program.root().siblings().workbench(), workbench);
    EXPECT_EQ(program.root().modules().context, modules.context) << "the check's modules are the root's one set";
    EXPECT_NE(workbench->model().registrationFor(ZazovoruVoda::WorkbenchRoute::overview), nullptr);

    workbench->model().shutdown();
    program.launcher().siblings().replaceWorkbench(nullptr);
    if (program.launcher().services().hotKey)
        program.launcher().services().hotKey->unregister();
    if (program.launcher().services().bindingHotKeys)
        program.launcher().services().bindingHotKeys->unregisterAll();
}

} // namespace CheckIsolatedProgramTestCases
} // namespace QuorvelDarireri
