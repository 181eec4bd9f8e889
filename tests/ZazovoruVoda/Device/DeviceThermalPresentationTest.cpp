/*
 * A table of readings, system states and rules is turned into DeviceThermalPresentation objects,
 * whose levels, title, symbol and detail text are compared with the expected ones. Together the
 * rows fix an order of precedence: a serious or critical system state comes first, then a reading
 * at its threshold, then a fair state, and last the normal, loading and unknown verdicts. A sensor
 * without a valid reading keeps its own level unknown, whatever the overall level says. A second
 * test covers the text form of the levels.
 */
#include "ZazovoruVoda/Device/DeviceThermalPresentation.h"

#include "ZazovoruVoda/Device/DeviceTemperatureRule.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

using namespace ZazovoruVoda;

namespace DeviceThermalPresentationTestCases {

namespace {

using Level = DeviceThermalLevel;
using State = DeviceThermalState;

// The detail text is compared in full, so a changed character or punctuation mark in the
// presentation fails the rows that use it. Rows with a missing reading join a sentence and a
// sensor note with a single line break.
const std::string kNormal = "系统热压力正常，CPU 与 GPU 温度均未达到提醒阈值。";
const std::string kNormalMissing = "系统热压力正常；缺失的温度读数仍不可用，不能据此判断对应传感器是否达到提醒阈值。";
const std::string kAboveThreshold = "有效温度读数已达到 Quorvel 的自定义提醒阈值；此阈值不是硬件厂商安全上限。";
const std::string kSerious = "系统报告严重热压力；请降低持续负载并保持散热通畅。";
const std::string kCritical = "系统报告临界热压力；请降低持续负载并保持散热通畅。";
const std::string kFair = "系统报告轻度热压力；系统正在自动调节散热。";
const std::string kPartial = "仅依据已读到的有效温度判断，均未达到提醒阈值；系统热压力状态暂不可用。";
const std::string kLoading = "正在读取温度传感器与系统热压力状态。";
const std::string kUnknown = "温度与系统热压力均不可用，无法判断散热状态。";
const std::string kNoCPU = "CPU 温度传感器未返回有效读数。";
const std::string kNoGPU = "GPU 温度传感器未返回有效读数。";
const std::string kNoSensors = "CPU、GPU 温度传感器未返回有效读数。";

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The rows fill these members by position and leave off trailing ones, so the order matters. An
// omitted state means nominal, an omitted rule means the default thresholds, and an omitted
// reading would be nullopt.
struct Inputs
{
    std::optional<double> cpu;
    std::optional<double> gpu;
    State state = State::nominal;
    bool isLoading = false;
    std::optional<std::string> unavailableReason{};
    DeviceTemperatureRule rule{};
};

// level is the overall verdict, while cpu and gpu are judged separately. They can differ: in a
// critical state without readings the overall level is critical and both sensor levels are
// unknown.
struct Expected
{
    Level level, cpu, gpu;
    std::string title, symbol, detail;
};

struct ThermalCase
{
    const char *name;
    Inputs in;
    Expected out;
};

// Builds a rule that is switched off but still carries thresholds. With 60 and 75, a processor
// reading of 65 still warns and a graphics reading of 70 stays normal, so the presentation uses
// the thresholds without regard to enabled.
DeviceTemperatureRule disabledRuleAt(double cpu, double gpu)
{
    DeviceTemperatureRule rule;
    rule.enabled = false;
    rule.cpuThreshold = cpu;
    rule.gpuThreshold = gpu;
    return rule;
}

TEST(DeviceThermalPresentationTest, VerdictFromStateReadingsAndThresholds)
{
    const std::string thermometer = "thermometer.medium";
    const std::string alert = "exclamationmark.triangle";
    const std::string question = "questionmark.circle";
    // A threshold counts as reached on equality, as the rows with 85 and 80 show. Readings count
    // above 0 and up to 150 inclusive; 150.5, 0, negative, NaN and infinite values are handled
    // like an absent one. Loading matters only when the state is unknown and there is no reading:
    // the critical row ignores it, and so does the unknown row with a processor reading of 60.
    // While loading is shown, the detail leaves out both the sensor note and the given reason.
    const ThermalCase cases[] = {
        {"all normal", {70, 60}, {Level::normal, Level::normal, Level::normal, "正常", thermometer, kNormal}},
        {"cpu above its threshold",
         {90, 60},
         {Level::warning, Level::warning, Level::normal, "温度偏高", thermometer, kAboveThreshold}},
        {"cpu exactly at its threshold",
         {85, 60},
         {Level::warning, Level::warning, Level::normal, "温度偏高", thermometer, kAboveThreshold}},
        {"gpu exactly at its threshold",
         {60, 80},
         {Level::warning, Level::normal, Level::warning, "温度偏高", thermometer, kAboveThreshold}},
        {"150 is still a reading",
         {150, 60},
         {Level::warning, Level::warning, Level::normal, "温度偏高", thermometer, kAboveThreshold}},
        {"150.5 is not a reading",
         {150.5, 60},
         {Level::normal, Level::unknown, Level::normal, "系统正常", thermometer, kNormalMissing + "\n" + kNoCPU}},
        {"0 is not a reading",
         {0, 60},
         {Level::normal, Level::unknown, Level::normal, "系统正常", thermometer, kNormalMissing + "\n" + kNoCPU}},
        {"negative and not-a-number are not readings",
         {-3, kNaN},
         {Level::normal, Level::unknown, Level::unknown, "系统正常", thermometer, kNormalMissing + "\n" + kNoSensors}},
        {"infinity is not a reading",
         {60, kInfinity},
         {Level::normal, Level::normal, Level::unknown, "系统正常", thermometer, kNormalMissing + "\n" + kNoGPU}},
        {"no gpu reading and no reason",
         {60, std::nullopt},
         {Level::normal, Level::normal, Level::unknown, "系统正常", thermometer, kNormalMissing + "\n" + kNoGPU}},
        {"an empty reason is ignored",
         {60, std::nullopt, State::nominal, false, ""},
         {Level::normal, Level::normal, Level::unknown, "系统正常", thermometer, kNormalMissing + "\n" + kNoGPU}},
        {"a reason replaces the built note",
         {60, std::nullopt, State::nominal, false, "未找到 GPU 传感器。"},
         {Level::normal, Level::normal, Level::unknown, "系统正常", thermometer,
          kNormalMissing + "\n未找到 GPU 传感器。"}},
        {"serious state overrides readings",
         {50, 50, State::serious},
         {Level::critical, Level::critical, Level::critical, "系统高温", alert, kSerious}},
        {"serious state with a reading above its threshold",
         {95, 50, State::serious},
         {Level::critical, Level::critical, Level::critical, "系统高温", alert, kSerious}},
        {"critical state without readings notes them",
         {std::nullopt, std::nullopt, State::critical},
         {Level::critical, Level::unknown, Level::unknown, "严重高温", alert, kCritical + "\n" + kNoSensors}},
        {"critical state while loading still notes them",
         {std::nullopt, std::nullopt, State::critical, true},
         {Level::critical, Level::unknown, Level::unknown, "严重高温", alert, kCritical + "\n" + kNoSensors}},
        {"fair state",
         {60, 60, State::fair},
         {Level::warning, Level::normal, Level::normal, "轻度升温", thermometer, kFair}},
        {"fair state with a reading above its threshold",
         {60, 82, State::fair},
         {Level::warning, Level::normal, Level::warning, "温度偏高", thermometer, kAboveThreshold}},
        {"unknown state with one reading",
         {60, std::nullopt, State::unknown, true},
         {Level::normal, Level::normal, Level::unknown, "温度正常", thermometer, kPartial + "\n" + kNoGPU}},
        {"unknown state with both readings",
         {60, 60, State::unknown},
         {Level::normal, Level::normal, Level::normal, "温度正常", thermometer, kPartial}},
        {"nothing read yet",
         {std::nullopt, std::nullopt, State::unknown, true, "驱动未加载。"},
         {Level::unknown, Level::unknown, Level::unknown, "读取中", question, kLoading}},
        {"nothing readable",
         {std::nullopt, std::nullopt, State::unknown, false},
         {Level::unknown, Level::unknown, Level::unknown, "状态未知", question, kUnknown + "\n" + kNoSensors}},
        {"thresholds count while the rule is off",
         {65, 70, State::nominal, false, std::nullopt, disabledRuleAt(60, 75)},
         {Level::warning, Level::warning, Level::normal, "温度偏高", thermometer, kAboveThreshold}},
    };
    // The row name is attached to each check because a failure inside the loop would otherwise not
    // tell which case it came from.
    for (const auto &row : cases) {
        // The constructor takes the rule before the loading flag and the reason, whereas Inputs
        // keeps it last so that rows can omit it. The arguments therefore do not follow the member
        // order.
        const DeviceThermalPresentation presentation(row.in.cpu, row.in.gpu, row.in.state, row.in.rule,
                                                     row.in.isLoading, row.in.unavailableReason);
        EXPECT_EQ(presentation.level, row.out.level) << row.name;
        EXPECT_EQ(presentation.cpuLevel, row.out.cpu) << row.name;
        EXPECT_EQ(presentation.gpuLevel, row.out.gpu) << row.name;
        EXPECT_EQ(presentation.title, row.out.title) << row.name;
        EXPECT_EQ(presentation.symbol, row.out.symbol) << row.name;
        EXPECT_EQ(presentation.detail, row.out.detail) << row.name;
    }
}

// Going through allCases means a newly listed level is covered by the round trip without a change
// here.
TEST(DeviceThermalPresentationTest, LevelsReadAndWriteTheirRawTexts)
{
    for (const Level level : allCases<Level>())
        EXPECT_EQ(enumFromRawValue<Level>(rawValue(level)), level);
    EXPECT_EQ(rawValue(Level::warning), "warning");
    // Matching is exact: a capital letter is enough to be refused. "nominal" is refused too,
    // because it names a system state and not a level; the two enumerations must not be mixed up
    // when stored text is read.
    EXPECT_EQ(enumFromRawValue<Level>("Normal"), std::nullopt);
    EXPECT_EQ(enumFromRawValue<Level>("nominal"), std::nullopt);
}

} // namespace

} // namespace DeviceThermalPresentationTestCases
