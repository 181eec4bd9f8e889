#include "ZazovoruVoda/Device/DeviceSensorReader.h"

#include "ZazovoruVoda/Device/DeviceScriptedSensorTransport.h"
#include "ZazovoruVoda/Device/DeviceSensorCommandRecord.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ZazovoruVoda;

namespace DeviceSensorReaderTestCases {

using Kind = DeviceSensorTransportResult::Kind;

struct Bench
{
    std::shared_ptr<DeviceScriptedSensorTransport::Script> script =
        std::make_shared<DeviceScriptedSensorTransport::Script>();
    double now = 1000;

    std::unique_ptr<DeviceSensorReader> reader()
    {
        return std::make_unique<DeviceSensorReader>(std::make_unique<DeviceScriptedSensorTransport>(script),
                                                    [this] { return now; });
    }
    int commandsFor(const std::string &key) const
    {
        int count = 0;
        for (const auto &sent : script->sent)
            count += sent.key == key;
        return count;
    }
};

TEST(DeviceSensorReaderTest, AveragesValidTemperaturesAndReadsFans)
{
    Bench bench;
    bench.script->keys = {
        {"TC0D", DeviceScriptedSensorTransport::floatValue(50)},
        {"TC0P", DeviceScriptedSensorTransport::floatValue(60)},
        {"TG0D", DeviceScriptedSensorTransport::floatValue(131)},
        {"TG0P", {"sp78", {0x2d, 0x80}}},
        {"FNum", DeviceScriptedSensorTransport::byteValue(3)},
        {"F0Ac", DeviceScriptedSensorTransport::floatValue(1800)},
        {"F1Ac", DeviceScriptedSensorTransport::floatValue(25000)},
        {"F2Ac", {"fpe2", {0x1c, 0x20}}},
    };
    const auto reading = bench.reader()->read("Intel(R) Core(TM) i7-8700");
    EXPECT_EQ(reading.cpu, 55.0);
    EXPECT_EQ(reading.cpuKeys, (std::vector<std::string>{"TC0D", "TC0P"}));
    EXPECT_EQ(reading.gpu, 45.5) << "131 °C is no reading";
    EXPECT_EQ(reading.gpuKeys, (std::vector<std::string>{"TG0P"}));
    EXPECT_EQ(reading.fans, (std::vector<std::optional<double>>{1800.0, std::nullopt, 1800.0}))
        << "a fan at 25,000 rpm has no reading, the others keep theirs";
    EXPECT_EQ(reading.source, "hwmon · 只读");
}

TEST(DeviceSensorReaderTest, FanCounts)
{
    struct Row
    {
        const char *label;
        std::pair<std::string, std::vector<std::uint8_t>> value;
        std::optional<std::vector<std::optional<double>>> fans;
    };
    const Row rows[] = {
        {"none", DeviceScriptedSensorTransport::byteValue(0), std::vector<std::optional<double>>{}},
        {"two and a half", DeviceScriptedSensorTransport::floatValue(2.5f), std::nullopt},
        {"nine", DeviceScriptedSensorTransport::byteValue(9), std::nullopt},
        {"one", DeviceScriptedSensorTransport::byteValue(1), std::vector<std::optional<double>>{1000.0}},
    };
    for (const Row &row : rows) {
        Bench bench;
        bench.script->keys = {{"FNum", row.value}, {"F0Ac", DeviceScriptedSensorTransport::floatValue(1000)}};
        EXPECT_EQ(bench.reader()->read("Unknown chip").fans, row.fans) << row.label;
    }
}

TEST(DeviceSensorReaderTest, M2ProcessorKeysHaveANarrowerRange)
{
    Bench bench;
    bench.script->keys = {{"Tp1h", DeviceScriptedSensorTransport::floatValue(5)},
                          {"Tg0f", DeviceScriptedSensorTransport::floatValue(5)}};
    const auto reading = bench.reader()->read("Apple M2 Pro");
    EXPECT_EQ(reading.cpu, std::nullopt);
    EXPECT_EQ(reading.gpu, 5.0);
}

TEST(DeviceSensorReaderTest, NoSourceBacksOffTheConnection)
{
    Bench bench;
    bench.script->openAnswers = {false, false, false, false};
    bench.script->keys = {{"FNum", DeviceScriptedSensorTransport::byteValue(0)}};
    auto reader = bench.reader();
    EXPECT_EQ(bench.script->openCount, 1) << "one attempt at creation";
    auto reading = reader->read("Intel");
    EXPECT_EQ(reading.fans, std::nullopt);
    EXPECT_EQ(reading.cpu, std::nullopt);
    EXPECT_EQ(reading.source, "hwmon 传感器连接不可用，等待重试");
    EXPECT_EQ(bench.script->openCount, 1) << "not again before 5 s";
    // After the failures at 1000, 1005 and 1020 the next attempts wait 5, 15 and 30 s.
    const std::pair<double, int> steps[] = {{1004.9, 1}, {1005, 2}, {1019.9, 2}, {1020, 3}, {1049.9, 3}, {1050, 4}};
    for (const auto &[at, opens] : steps) {
        bench.now = at;
        reader->read("Intel");
        EXPECT_EQ(bench.script->openCount, opens) << "at " << at;
    }
    EXPECT_TRUE(bench.script->sent.empty()) << "nothing is sent without a connection";
    bench.now = 1109;
    reader->read("Intel");
    EXPECT_EQ(bench.script->openCount, 4) << "the fourth failure waits 60 s";
    bench.now = 1110;
    reading = reader->read("Intel");
    EXPECT_EQ(reading.source, "hwmon · 只读");
    EXPECT_EQ(reading.fans, (std::vector<std::optional<double>>{}));
}

TEST(DeviceSensorReaderTest, UnsupportedTypeIsAskedOncePerConnection)
{
    Bench bench;
    bench.script->keys = {{"TC0D", {"ch8*", {1, 2, 3, 4}}}, {"TC0P", DeviceScriptedSensorTransport::floatValue(60)}};
    auto reader = bench.reader();
    reader->read("Intel");
    reader->read("Intel");
    bench.now += 1000;
    reader->read("Intel");
    EXPECT_EQ(bench.commandsFor("TC0D"), 1);
    // A lost connection: the next connection asks again.
    bench.script->failures["TC0P"] = {Kind::disconnected};
    reader->read("Intel");
    EXPECT_FALSE(reader->isConnected());
    bench.now += 5;
    reader->read("Intel");
    EXPECT_EQ(bench.commandsFor("TC0D"), 2);
}

TEST(DeviceSensorReaderTest, TemporaryFailuresBackOffTheKeyOnly)
{
    Bench bench;
    bench.script->keys = {{"TC0D", DeviceScriptedSensorTransport::floatValue(70)},
                          {"TC0P", DeviceScriptedSensorTransport::floatValue(60)}};
    bench.script->failures["TC0D"] = {Kind::temporaryFailure, Kind::temporaryFailure, Kind::temporaryFailure};
    auto reader = bench.reader();
    const double start = bench.now;
    EXPECT_EQ(reader->read("Intel").cpu, 60.0);
    EXPECT_EQ(bench.commandsFor("TC0P"), 2) << "the other key is unaffected";
    // Retried at +5, +5+15, +5+15+30 only.
    const std::pair<double, int> steps[] = {{4, 1}, {5, 2}, {19, 2}, {20, 3}, {49, 3}};
    for (const auto &[after, commands] : steps) {
        bench.now = start + after;
        reader->read("Intel");
        EXPECT_EQ(bench.commandsFor("TC0D"), commands) << "at +" << after;
    }
    bench.now = start + 50;
    const auto reading = reader->read("Intel");
    EXPECT_EQ(reading.cpu, 65.0) << "recovered, never marked unsupported";
    EXPECT_TRUE(reader->isConnected());
}

TEST(DeviceSensorReaderTest, ALostConnectionCostsOneKey)
{
    Bench bench;
    bench.script->keys = {{"TC0D", DeviceScriptedSensorTransport::floatValue(70)},
                          {"TC0P", DeviceScriptedSensorTransport::floatValue(60)},
                          {"TG0D", DeviceScriptedSensorTransport::floatValue(50)},
                          {"FNum", DeviceScriptedSensorTransport::byteValue(1)}};
    bench.script->failures["TC0P"] = {Kind::disconnected};
    auto reader = bench.reader();
    const auto reading = reader->read("Intel");
    EXPECT_EQ(reading.cpu, 70.0);
    EXPECT_EQ(reading.gpu, std::nullopt);
    EXPECT_EQ(reading.fans, std::nullopt);
    EXPECT_EQ(reading.source, "hwmon 传感器连接不可用，等待重试");
    EXPECT_EQ(bench.commandsFor("TG0D"), 0) << "the rest of the reading sends nothing";
    EXPECT_EQ(bench.script->openCount, 1) << "no reopen before the back-off";
    EXPECT_EQ(bench.script->closeCount, 1);
}

TEST(DeviceSensorReaderTest, CommandRecordLayout)
{
    const auto request = DeviceSensorCommandRecord::request("TC0P", 9, 0);
    ASSERT_TRUE(request);
    EXPECT_EQ((*request)[0], 'P') << "first character in the most significant byte of a little-endian word";
    EXPECT_EQ((*request)[3], 'T');
    EXPECT_EQ((*request)[42], 9);
    EXPECT_EQ(DeviceSensorCommandRecord::key(*request), "TC0P");
    EXPECT_EQ(DeviceSensorCommandRecord::request("TC0", 9, 0), std::nullopt);
    const auto information = DeviceSensorCommandRecord::informationReply("FNum", 1, "ui8 ");
    EXPECT_EQ(DeviceSensorCommandRecord::dataSize(information), 1u);
    EXPECT_EQ(DeviceSensorCommandRecord::dataType(information), "ui8 ");
    auto unreadable = information;
    unreadable[32] = 0x01;
    EXPECT_EQ(DeviceSensorCommandRecord::dataType(unreadable), "");
}

TEST(DeviceSensorReaderTest, ControllerKeyFamilies)
{
    EXPECT_EQ(DeviceSensorKeyTable::controllerKeys("Apple M2 Max").graphicsKeys,
              (std::vector<std::string>{"Tg0f", "Tg0j"}));
    EXPECT_EQ(DeviceSensorKeyTable::controllerKeys("Apple M1 Pro").processorKeys.front(), "Tp09");
    EXPECT_EQ(DeviceSensorKeyTable::controllerKeys("Apple M4").graphicsKeys.size(), 6u);
    EXPECT_EQ(DeviceSensorKeyTable::controllerKeys("Intel(R) Core(TM)").processorKeys,
              (std::vector<std::string>{"TC0D", "TC0P"}));
    EXPECT_EQ(DeviceSensorKeyTable::controllerKeys("AMD Ryzen"), DeviceSensorKeyTable{});
}

} // namespace DeviceSensorReaderTestCases
