// The structure check as the test command runs it: the real `scripts/check-structure.py` over this checkout, and over
// small trees in a temporary folder with the README's table of layers and one planted include each.

#include "Support/ChildProcess.h"
#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ZazovoruVodaTests::ChildProcess;
using ZazovoruVodaTests::TemporaryFolder;

namespace CheckStructureTestCases {

namespace {

struct ScriptRun
{
    int code = -1;
    std::string output;
};

ScriptRun checkStructure(const std::string &checkout)
{
    ChildProcess script({"/usr/bin/python3",
                         ZazovoruVodaTests::TestPaths::sourceDirectory() + "/scripts/check-structure.py", checkout});
    ScriptRun run;
    run.output = script.readToEnd();
    const auto exit = script.wait();
    run.code = exit.exited ? exit.code : -1;
    return run;
}

constexpr const char *kReadme = R"(# A tree

## Layout

### Layers

| layer | folders |
|---|---|
| core | `ZazovoruVoda/*` |
| platform | `Platform`, `SystemServices` |
| kit | `DesignKit` |
| shell | `WorkbenchShell` |
| module | `Calendar`, `DeviceStatus` |
| sibling | `Launcher` |
| page | `CalendarPage`, `HomePage` |
| root | `Startup` |
| top | `Checks`, `ZazovoruVoda/Fixtures` |

## After the table

| module | `Unlisted` |
)";

/// A tree that passes: each folder includes only its own layer or lower, the pages come from the root, the home
/// page's registration wires it to the calendar module and its card reads that module, the Linux class is
/// included by its own folder, the root and the checks alone, and the platform's machine factory is called by the
/// root and the checks alone (a module may call a factory of a type that is not the platform's).
void writeSoundTree(const TemporaryFolder &tree)
{
    tree.write("README.md", kReadme);
    tree.write("ZazovoruVoda/Foundation/Text.h", "#pragma once\n");
    tree.write("ZazovoruVoda/Calendar/Reminder.h", "#include \"ZazovoruVoda/Foundation/Text.h\"\n");
    tree.write("ZazovoruVoda/Fixtures/FakeCalendar.h", "#include \"QuorvelDarireri/Calendar/CalendarModel.h\"\n");
    tree.write("QuorvelDarireri/Platform/Clock.h", "#include \"ZazovoruVoda/Foundation/Text.h\"\n"
                                                   "struct Clock\n{\n    static Clock system();\n};\n");
    tree.write("QuorvelDarireri/Platform/Linux/BoottimeClock.h", "#include \"QuorvelDarireri/Platform/Clock.h\"\n");
    tree.write("QuorvelDarireri/Platform/Linux/BoottimeClock.cpp",
               "#include \"QuorvelDarireri/Platform/Linux/BoottimeClock.h\"\n");
    tree.write("QuorvelDarireri/Platform/Clocks.cpp", "#include \"QuorvelDarireri/Platform/Linux/BoottimeClock.h\"\n");
    tree.write("QuorvelDarireri/SystemServices/Timer.h", "#include \"QuorvelDarireri/Platform/Clock.h\"\n");
    tree.write("QuorvelDarireri/DesignKit/Palette.h", "#include \"QuorvelDarireri/Platform/Clock.h\"\n");
    tree.write("QuorvelDarireri/WorkbenchShell/Shell.h", "#include \"QuorvelDarireri/DesignKit/Palette.h\"\n");
    tree.write("QuorvelDarireri/Calendar/CalendarModel.h", "#include \"QuorvelDarireri/WorkbenchShell/Shell.h\"\n"
                                                           "#include \"ZazovoruVoda/Calendar/Reminder.h\"\n");
    tree.write("QuorvelDarireri/DeviceStatus/DeviceModel.h", "#include \"QuorvelDarireri/Platform/Clock.h\"\n");
    tree.write("QuorvelDarireri/DeviceStatus/DeviceModel.cpp", "const QLocale locale = QLocale::system();\n");
    tree.write("QuorvelDarireri/Launcher/Launcher.h", "#include \"QuorvelDarireri/Calendar/CalendarModel.h\"\n");
    tree.write("QuorvelDarireri/HomePage/HomePageRegistration.cpp",
               "#include \"QuorvelDarireri/Calendar/CalendarModel.h\"\n");
    tree.write(
        "QuorvelDarireri/HomePage/HomeCalendarCard.cpp",
        "#include \"QuorvelDarireri/Calendar/CalendarModel.h\"\n#include \"QuorvelDarireri/Launcher/Launcher.h\"\n");
    tree.write("QuorvelDarireri/CalendarPage/CalendarPageRegistration.cpp",
               "#include \"QuorvelDarireri/Calendar/CalendarModel.h\"\n");
    tree.write("QuorvelDarireri/Startup/Composition.cpp",
               "#include \"QuorvelDarireri/HomePage/HomeCalendarCard.cpp\"\n"
               "#include \"QuorvelDarireri/CalendarPage/CalendarPageRegistration.cpp\"\n"
               "#include \"QuorvelDarireri/Platform/Linux/BoottimeClock.h\"\n"
               "const Clock clock = Clock::system();\n");
    // The platform's screens, the root and the checks read the toolkit's screens; so does a listed view for the
    // screen of its own window (a comment naming the call is no read).
    tree.write(
        "QuorvelDarireri/Platform/Linux/QtScreens.cpp",
        "const auto screens = QGuiApplication::screens();\nconst auto *main = QGuiApplication::primaryScreen();\n");
    tree.write("QuorvelDarireri/DesignKit/WorkbenchPopupPlacement.cpp",
               "const QScreen *screen = QGuiApplication::primaryScreen();\n");
    tree.write("QuorvelDarireri/Calendar/CalendarNote.cpp", "// not QGuiApplication::screens(): the root's\n");
    tree.write("QuorvelDarireri/Checks/HomeChecks.cpp", "#include \"QuorvelDarireri/HomePage/HomeCalendarCard.cpp\"\n"
                                                        "#include \"QuorvelDarireri/Startup/Composition.cpp\"\n"
                                                        "#include \"QuorvelDarireri/Platform/Linux/BoottimeClock.h\"\n"
                                                        "const Clock clock = Clock::system();\n");
}

} // namespace

TEST(CheckStructureTest, ThisCheckoutHasEveryFolderInItsLayerAndNoFinding)
{
    const ScriptRun run = checkStructure(ZazovoruVodaTests::TestPaths::sourceDirectory());
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_NE(run.output.find("structure: 0 unlisted folders, 0 upward includes, 0 cross-module includes, 0 "
                              "Linux-class includes, 0 folder cycles"),
              std::string::npos)
        << run.output;
}

TEST(CheckStructureTest, ASoundTreePassesAndTheTopLayerMayIncludeAnything)
{
    TemporaryFolder tree;
    writeSoundTree(tree);
    const ScriptRun run = checkStructure(tree.path().string());
    EXPECT_EQ(run.code, 0) << run.output;
}

struct Planted
{
    const char *name;
    const char *file;
    const char *text;
    const char *finding;
};

class CheckStructurePlantedTest : public testing::TestWithParam<Planted>
{
};

TEST_P(CheckStructurePlantedTest, FailsOnThePlantedIncludeAndNamesIt)
{
    TemporaryFolder tree;
    writeSoundTree(tree);
    tree.write(GetParam().file, GetParam().text);
    const ScriptRun run = checkStructure(tree.path().string());
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_NE(run.output.find(GetParam().finding), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckStructurePlantedTest,
    testing::Values(
        Planted{"ModuleIncludesASibling", "QuorvelDarireri/Calendar/CalendarLauncher.cpp",
                "#include \"QuorvelDarireri/Launcher/Launcher.h\"\n",
                "upward include: QuorvelDarireri/Calendar/CalendarLauncher.cpp:1: a module folder includes "
                "QuorvelDarireri/Launcher/Launcher.h (sibling)"},
        Planted{"KitIncludesTheShell", "QuorvelDarireri/DesignKit/Frame.h",
                "#pragma once\n#include \"QuorvelDarireri/WorkbenchShell/Shell.h\"\n",
                "upward include: QuorvelDarireri/DesignKit/Frame.h:2: a kit folder includes"},
        Planted{"CoreIncludesTheApplication", "ZazovoruVoda/Foundation/Clock.h",
                "#include \"QuorvelDarireri/Platform/Clock.h\"\n", "a core folder includes QuorvelDarireri/Platform"},
        Planted{"SiblingIncludesAPage", "QuorvelDarireri/Launcher/LauncherHome.cpp",
                "#include \"QuorvelDarireri/HomePage/HomeCalendarCard.cpp\"\n",
                "a sibling folder includes QuorvelDarireri/HomePage/HomeCalendarCard.cpp (page)"},
        Planted{"PageIncludesAnotherPage", "QuorvelDarireri/HomePage/HomeMonth.cpp",
                "#include \"QuorvelDarireri/CalendarPage/CalendarPageRegistration.cpp\"\n",
                "only the root includes a page"},
        Planted{"ModuleIncludesAnotherModule", "QuorvelDarireri/Calendar/CalendarDevice.cpp",
                "#include \"QuorvelDarireri/DeviceStatus/DeviceModel.h\"\n",
                "cross-module include: QuorvelDarireri/Calendar/CalendarDevice.cpp:1"},
        Planted{"PageReadsAModuleItsRegistrationsDoNotWire", "QuorvelDarireri/HomePage/HomeDeviceCard.cpp",
                "#include \"QuorvelDarireri/DeviceStatus/DeviceModel.h\"\n", "cross-module include"},
        Planted{"FolderWithoutARow", "QuorvelDarireri/Unlisted/Thing.h", "#pragma once\n",
                "unlisted folder: QuorvelDarireri/Unlisted"},
        Planted{"ModuleIncludesALinuxClass", "QuorvelDarireri/Calendar/CalendarClock.cpp",
                "#include \"QuorvelDarireri/Platform/Linux/BoottimeClock.h\"\n",
                "Linux-class include: QuorvelDarireri/Calendar/CalendarClock.cpp:1: a module folder "
                "includes QuorvelDarireri/Platform/Linux/BoottimeClock.h"},
        Planted{"PageIncludesALinuxClass", "QuorvelDarireri/HomePage/HomeClock.cpp",
                "#pragma once\n#include \"QuorvelDarireri/Platform/Linux/BoottimeClock.h\"\n",
                "Linux-class include: QuorvelDarireri/HomePage/HomeClock.cpp:2: a page folder"},
        Planted{"KitIncludesALinuxClass", "QuorvelDarireri/DesignKit/Clock.h",
                "#include \"QuorvelDarireri/Platform/Linux/BoottimeClock.h\"\n",
                "Linux-class include: QuorvelDarireri/DesignKit/Clock.h:1: a kit folder"},
        Planted{"ShellIncludesALinuxClass", "QuorvelDarireri/WorkbenchShell/ShellClock.h",
                "#include \"QuorvelDarireri/Platform/Linux/BoottimeClock.h\"\n",
                "Linux-class include: QuorvelDarireri/WorkbenchShell/ShellClock.h:1: a shell folder"},
        Planted{"SiblingIncludesALinuxClass", "QuorvelDarireri/Launcher/LauncherClock.cpp",
                "#include \"QuorvelDarireri/Platform/Linux/BoottimeClock.h\"\n",
                "Linux-class include: QuorvelDarireri/Launcher/LauncherClock.cpp:1: a sibling folder"},
        Planted{"AnotherPlatformFolderIncludesALinuxClass", "QuorvelDarireri/SystemServices/Timer.cpp",
                "#include \"QuorvelDarireri/Platform/Linux/BoottimeClock.h\"\n",
                "Linux-class include: QuorvelDarireri/SystemServices/Timer.cpp:1: a platform folder"},
        Planted{"ModuleReadsTheMachineThroughAPlatformFactory", "QuorvelDarireri/Calendar/CalendarClock.cpp",
                "#include \"QuorvelDarireri/Platform/Clock.h\"\nconst Clock clock = Clock::system();\n",
                "platform factory call: QuorvelDarireri/Calendar/CalendarClock.cpp:2: a module folder calls "
                "Clock::system()"},
        Planted{"PageReadsTheMachineThroughAPlatformFactory", "QuorvelDarireri/HomePage/HomeClock.cpp",
                "#include \"QuorvelDarireri/Platform/Clock.h\"\nvoid show() { show(Clock::system ()); }\n",
                "platform factory call: QuorvelDarireri/HomePage/HomeClock.cpp:2: a page folder calls"},
        Planted{"ModuleReadsTheToolkitsScreens", "QuorvelDarireri/Calendar/CalendarPlacement.cpp",
                "#include \"QuorvelDarireri/Calendar/CalendarModel.h\"\n"
                "QRect area() { return QGuiApplication::primaryScreen()->availableGeometry(); }\n",
                "toolkit screen read: QuorvelDarireri/Calendar/CalendarPlacement.cpp:2: a module folder reads the "
                "toolkit's primaryScreen()"},
        Planted{"SiblingFindsTheScreenUnderThePointer", "QuorvelDarireri/Launcher/LauncherPlacement.cpp",
                "auto *screen = QGuiApplication::screenAt(QCursor::pos());\n",
                "toolkit screen read: QuorvelDarireri/Launcher/LauncherPlacement.cpp:1: a sibling folder reads the "
                "toolkit's screenAt()"},
        Planted{"UnlistedKitFileReadsTheToolkitsScreens", "QuorvelDarireri/DesignKit/Placement.cpp",
                "for (QScreen *screen : QGuiApplication::screens ())\n    use(screen);\n",
                "toolkit screen read: QuorvelDarireri/DesignKit/Placement.cpp:1: a kit folder"},
        Planted{"CoreFoldersInACycle", "ZazovoruVoda/Foundation/Reminders.h",
                "#include \"ZazovoruVoda/Calendar/Reminder.h\"\n",
                "folder cycle: ZazovoruVoda/Calendar -> ZazovoruVoda/Foundation"},
        Planted{"ModuleClassBefriendsAnother", "QuorvelDarireri/Calendar/CalendarDraft.h",
                "#pragma once\nclass CalendarDraft\n{\nprivate:\n    friend class CalendarModel;\n};\n",
                "friend class: QuorvelDarireri/Calendar/CalendarDraft.h:5: friend class CalendarModel;"},
        Planted{"AllowedHeaderBefriendsAnotherClass", "QuorvelDarireri/Calendar/CalendarMiniAgendaRead.h",
                "#pragma once\nclass CalendarMiniAgendaRead\n{\n    friend class CalendarPage;\n};\n",
                "friends: 1 friend classes"},
        // Statics, type names, functions and a callback type are no state; the public callback member is.
        Planted{"ControllerKeepsAPublicField", "QuorvelDarireri/Calendar/CalendarSyncController.h",
                "#pragma once\nclass CalendarSyncController\n{\npublic:\n    static int kLimit;\n"
                "    using Id = int;\n    std::function<void(int)> changed;\n    void start(int from = {});\n"
                "    int count() const { return m_count; }\n\nprivate:\n    int m_count = 0;\n};\n",
                "public controller field: QuorvelDarireri/Calendar/CalendarSyncController.h:7: "
                "CalendarSyncController::changed"},
        Planted{"ControllerStructFieldsArePublic", "QuorvelDarireri/Calendar/CalendarRetryController.h",
                "#pragma once\nstruct CalendarRetryController\n{\n    int attempts = 0;\n};\n",
                "public controller field: QuorvelDarireri/Calendar/CalendarRetryController.h:4: "
                "CalendarRetryController::attempts"}),
    [](const testing::TestParamInfo<Planted> &info) { return std::string(info.param.name); });

} // namespace CheckStructureTestCases
