#include "ZazovoruVoda/DeviceReaders/HwmonSensorTransport.h"

#include "ZazovoruVoda/Device/DeviceSensorReader.h"
#include "ZazovoruVoda/DeviceReaders/DeviceFixtureTrees.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace HwmonSensorTransportTestCases {

DeviceSensorReading readOnce(const TemporaryFolder &tree, const std::string &chip, double now = 100)
{
    DeviceSensorReader reader(std::make_unique<HwmonSensorTransport>(tree.path()), [now] { return now; });
    return reader.read(chip);
}

TEST(HwmonSensorTransportTest, FixtureMachines)
{
    struct Row
    {
        const char *label;
        void (*build)(const TemporaryFolder &);
        const char *chip;
        DeviceSensorReading expected;
    };
    const Row rows[] = {
        {"laptop: coretemp package, one fan, the ACPI zone and the core sensors left out",
         DeviceFixtures::laptop,
         "11th Gen Intel(R) Core(TM) i7-1165G7",
         {55.0, std::nullopt, std::vector<std::optional<double>>{2900.0}, "hwmon · 只读", {"TC0P"}, {}}},
        {"desktop: a stopped fan reads 0, an impossible one nothing",
         DeviceFixtures::desktop,
         "Intel(R) Core(TM) i5-9400",
         {41.0,
          std::nullopt,
          std::vector<std::optional<double>>{1200.0, 0.0, std::nullopt},
          "hwmon · 只读",
          {"TC0P"},
          {}}},
        {"AMD: die temperature before the control one, the graphics edge",
         DeviceFixtures::amd,
         "AMD Ryzen 7 5800X 8-Core Processor",
         {58.0, 45.0, std::vector<std::optional<double>>{}, "hwmon · 只读", {"TC0P"}, {"TG0P"}}},
        {"container: no sensors at all",
         DeviceFixtures::containerWithoutPSI,
         "AMD EPYC 7B13",
         {std::nullopt, std::nullopt, std::nullopt, "hwmon 传感器连接不可用，等待重试", {}, {}}},
    };
    for (const Row &row : rows) {
        TemporaryFolder tree;
        row.build(tree);
        EXPECT_EQ(readOnce(tree, row.chip), row.expected) << row.label;
    }
}

TEST(HwmonSensorTransportTest, ControlTemperatureWithoutDie)
{
    TemporaryFolder tree;
    DeviceFixtures::hwmonInput(tree, 0, "name", "k10temp");
    DeviceFixtures::hwmonInput(tree, 0, "temp1_label", "Tctl");
    DeviceFixtures::hwmonInput(tree, 0, "temp1_input", "61500");
    // Two sockets: one package sensor each, averaged.
    DeviceFixtures::hwmonInput(tree, 1, "name", "k10temp");
    DeviceFixtures::hwmonInput(tree, 1, "temp1_label", "Tctl");
    DeviceFixtures::hwmonInput(tree, 1, "temp1_input", "63500");
    const auto reading = readOnce(tree, "AMD EPYC");
    EXPECT_EQ(reading.cpu, 62.5);
    EXPECT_EQ(reading.cpuKeys, (std::vector<std::string>{"TC0P", "TC1P"}));
}

TEST(HwmonSensorTransportTest, DamagedAndVanishingSensors)
{
    TemporaryFolder tree;
    DeviceFixtures::laptop(tree);
    tree.write("sys/class/hwmon/hwmon1/temp1_input", "not a number\n");
    double now = 100;
    DeviceSensorReader reader(std::make_unique<HwmonSensorTransport>(tree.path()), [&now] { return now; });
    auto reading = reader.read("Intel");
    EXPECT_EQ(reading.cpu, std::nullopt) << "a damaged value is no reading, never 0";
    EXPECT_EQ(reading.source, "hwmon · 只读") << "a present but unreadable file is a passing fault";

    // The fan's device goes away: the connection is dropped and found again later without it.
    std::filesystem::remove_all(tree / "sys/class/hwmon/hwmon2");
    tree.write("sys/class/hwmon/hwmon1/temp1_input", "57000\n");
    now = 200;
    reading = reader.read("Intel");
    EXPECT_EQ(reading.cpu, 57.0);
    EXPECT_EQ(reading.fans, (std::vector<std::optional<double>>{std::nullopt})) << "counted, then lost";
    EXPECT_EQ(reading.source, "hwmon 传感器连接不可用，等待重试");
    now = 205;
    reading = reader.read("Intel");
    EXPECT_EQ(reading.cpu, 57.0);
    EXPECT_EQ(reading.fans, (std::vector<std::optional<double>>{}));
    EXPECT_EQ(reading.source, "hwmon · 只读");
}

} // namespace HwmonSensorTransportTestCases
