#include "ZazovoruVoda/DeviceReaders/MachineInfoMachineName.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace MachineInfoMachineNameTestCases {

TEST(MachineInfoMachineNameTest, PrettyNameThenHostName)
{
    struct Row
    {
        const char *label;
        std::optional<std::string> machineInfo;
        std::optional<std::string> hostname;
        std::optional<std::string> expected;
    };
    const Row rows[] = {
        {"pretty name", "CHASSIS=laptop\nPRETTY_HOSTNAME=\"Ann's ThinkPad\"\n", "ann-x1\n", "Ann's ThinkPad"},
        {"unquoted pretty name", "PRETTY_HOSTNAME=书房电脑\n", "study\n", "书房电脑"},
        {"empty pretty name", "PRETTY_HOSTNAME=\"\"\n", "ann-x1\n", "ann-x1"},
        {"no machine-info", std::nullopt, "ann-x1\n", "ann-x1"},
        {"kernel without a name", std::nullopt, "(none)\n", std::nullopt},
        {"nothing", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Row &row : rows) {
        TemporaryFolder tree;
        if (row.machineInfo)
            tree.write("etc/machine-info", *row.machineInfo);
        if (row.hostname)
            tree.write("proc/sys/kernel/hostname", *row.hostname);
        EXPECT_EQ(MachineInfoMachineName(tree.path()).machineName(std::chrono::seconds(1)), row.expected) << row.label;
    }
}

TEST(MachineInfoMachineNameTest, ThisMachineHasItsHostName)
{
    char name[256] = {};
    ASSERT_EQ(::gethostname(name, sizeof name - 1), 0);
    TemporaryFolder tree;
    tree.write("proc/sys/kernel/hostname", std::string(name) + "\n");
    EXPECT_EQ(MachineInfoMachineName(tree.path()).machineName(std::chrono::seconds(1)), std::string(name));
    EXPECT_TRUE(MachineInfoMachineName().machineName(std::chrono::seconds(1)));
}

} // namespace MachineInfoMachineNameTestCases
