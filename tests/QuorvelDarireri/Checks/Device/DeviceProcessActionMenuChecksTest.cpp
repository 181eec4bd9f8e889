// The process action menu suite over the real trigger and menu: a whole run passes all its checks and measures the
// real menu at both widths; the mount test of the trigger holds exactly at its place; a trigger that cannot open
// its menu fails the readiness and the observability checks and prints every window of the program instead.
#include "QuorvelDarireri/Checks/Device/DeviceProcessActionMenuChecks.h"

#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessMenuButton.h"

#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace QuorvelDarireri {
namespace DeviceProcessActionMenuChecksTestCases {

using ZazovoruVoda::DeviceProcessActionMode;

const QStringList kCheckRun{QStringLiteral("/usr/bin/quorvel"), QStringLiteral("--form-check")};

std::vector<std::string> linesOf(const std::string &output)
{
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

int linesStartingWith(const std::vector<std::string> &lines, const std::string &prefix)
{
    return int(std::count_if(lines.begin(), lines.end(),
                             [&prefix](const std::string &line) { return line.rfind(prefix, 0) == 0; }));
}

TEST(DeviceProcessActionMenuChecks, AWholeRunPassesAndMeasuresTheRealMenuAtBothWidths)
{
    CheckCounts counts;
    testing::internal::CaptureStdout();
    DeviceProcessActionMenuChecks::run(counts, kCheckRun);
    const std::vector<std::string> lines = linesOf(testing::internal::GetCapturedStdout());
    std::string printed;
    for (const std::string &line : lines)
        printed += line + "\n";
    EXPECT_EQ(counts, (CheckCounts{33, 0})) << printed;
    for (const char *width : {"660", "380"})
        EXPECT_EQ(linesStartingWith(lines, std::string("DETAIL native process menu width=") + width + " "), 1)
            << width << "\n"
            << printed;
    EXPECT_EQ(linesStartingWith(lines, "DETAIL native process menu windows="), 0) << printed;
    EXPECT_EQ(lines.back(), "Device process action menu checks: 33/33 passed");
}

TEST(DeviceProcessActionMenuChecks, TheTriggerIsMountedOnlyAtItsPlaceShownAndEnabled)
{
    constexpr int width = 380;
    struct Case
    {
        const char *name;
        std::function<void(QWidget &window, QWidget &trigger)> change;
        bool mounted;
    };
    const Case cases[] = {
        {"at its place", [](QWidget &, QWidget &) {}, true},
        {"half a point is the most the right edge may miss, and a whole one misses",
         [](QWidget &, QWidget &trigger) { trigger.move(trigger.x() + 1, trigger.y()); }, false},
        {"one point too narrow, its right edge still in place",
         [](QWidget &, QWidget &trigger) {
             trigger.setFixedSize(27, 28);
             trigger.move(width - 41, 210);
         },
         false},
        {"hidden", [](QWidget &, QWidget &trigger) { trigger.hide(); }, false},
        {"disabled", [](QWidget &, QWidget &trigger) { trigger.setEnabled(false); }, false},
        {"below the content", [](QWidget &, QWidget &trigger) { trigger.move(trigger.x(), 300); }, false},
        {"in a window of its own", [](QWidget &, QWidget &trigger) { trigger.setParent(nullptr); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NativeUIFixtureWindow window(nullptr, Qt::Window | Qt::FramelessWindowHint);
        window.resize(width, 320);
        auto *trigger = new DeviceProcessMenuButton(&window);
        trigger->setGeometry(width - 42, 210, 28, 28);
        window.show();
        c.change(window, *trigger);
        EXPECT_EQ(DeviceProcessActionMenuChecks::triggerMounted(&window, trigger, width), c.mounted);
        if (trigger->parent() == nullptr)
            delete trigger;
    }
}

TEST(DeviceProcessActionMenuChecks, AMeasurementFindsTheMenuOrNamesEveryWindowWhenNoneOpens)
{
    struct Case
    {
        const char *name;
        bool disabled;
        CheckCounts expected;
        std::vector<std::string> verdicts;
    };
    const Case cases[] = {
        {"a trigger that opens its menu",
         false,
         {3, 0},
         {"PASS the native process menu fixture is active, key and visible with its real trigger mounted before "
          "tracking at 660 pt",
          "PASS the real native process menu opens below the trigger, flush with its right edge, at 660 pt",
          "PASS process menu stays inside the content's right edge and cancelling tracking changes no action "
          "state"}},
        {"a disabled trigger",
         true,
         {2, 2},
         {"FAIL the native process menu fixture is active, key and visible with its real trigger mounted before "
          "tracking at 660 pt",
          "FAIL a real native process menu window is observable while tracking at 660 pt"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Four requests already made, as by the menu stages before the measurements.
        const std::vector<DeviceProcessActionMode> requested(4, DeviceProcessActionMode::quit);
        NativeUIFixtureWindow window(nullptr, Qt::Window | Qt::FramelessWindowHint);
        window.setGeometry(100, 100, 660, 320);
        auto *trigger = new DeviceProcessMenuButton(&window);
        trigger->setProcessName(QStringLiteral("Synthetic Menu"));
        trigger->setWholeApplication(true);
        trigger->setCanQuit(true);
        trigger->setCanForce(true);
        trigger->setEnabled(!c.disabled);
        CheckCounts counts;
        testing::internal::CaptureStdout();
        DeviceProcessActionMenuChecks::measurePlacement(counts, {&window, trigger, &requested}, 660, kCheckRun);
        const std::vector<std::string> lines = linesOf(testing::internal::GetCapturedStdout());
        std::vector<std::string> verdicts;
        for (const std::string &line : lines)
            if (line.rfind("PASS ", 0) == 0 || line.rfind("FAIL ", 0) == 0)
                verdicts.push_back(line);
        EXPECT_EQ(counts, c.expected);
        EXPECT_EQ(verdicts, c.verdicts);
        const auto windows = std::find_if(lines.begin(), lines.end(), [](const std::string &line) {
            return line.rfind("DETAIL native process menu windows=", 0) == 0;
        });
        if (!c.disabled) {
            EXPECT_EQ(windows, lines.end());
            continue;
        }
        ASSERT_NE(windows, lines.end());
        // The fixture window is one of the entries: its number, an ordinary level, shown, and its frame.
        const std::string fixture = std::to_string(window.internalWinId()) + ":0:true:(" + std::to_string(window.x()) +
                                    ", " + std::to_string(window.y()) + ", 660, 320)";
        EXPECT_NE(windows->find(fixture), std::string::npos) << *windows;
    }
}

} // namespace DeviceProcessActionMenuChecksTestCases
} // namespace QuorvelDarireri
