/*
 * Checks the values a DeviceProcess works out from its own fields, and the list built from many of
 * them. Identity joins pid and start time, a path comparison decides whether a process is its
 * application's main one, and that decision in turn feeds the name shown.
 * DeviceProcess::filtered() trims a query, searches names, shown names and pid texts, then sorts
 * by one key with the pid as tie-break. The closing test fixes the raw texts of the sort keys.
 */
#include "ZazovoruVoda/Device/DeviceProcess.h"

#include "ZazovoruVoda/Device/DeviceProcessSort.h"
#include "ZazovoruVoda/Device/DeviceProcessTestData.h"
#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace DeviceProcessTestCases {

TEST(DeviceProcessTest, IdentityJoinsPidAndStartTime)
{
    struct Row
    {
        const char *label;
        std::int32_t pid;
        std::uint64_t started;
        std::string identity;
    };
    // Both parts are printed as plain decimals over their full range. The largest start time would
    // show as -1 if it passed through a signed 64-bit type.
    const Row rows[] = {
        {"pid 1 at microsecond 0", 1, 0, "1:0"},
        {"ordinary", 812, 500, "812:500"},
        {"largest values", std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::uint64_t>::max(),
         "2147483647:18446744073709551615"},
    };
    for (const Row &row : rows) {
        DeviceProcess process = makeProcess(row.pid, "p");
        process.startedMicroseconds = row.started;
        EXPECT_EQ(process.identity(), row.identity) << row.label;
        // id() is the pid alone, so two processes that used the same pid one after the other share
        // it; only identity() tells them apart.
        EXPECT_EQ(process.id(), row.pid) << row.label;
    }
}

TEST(DeviceProcessTest, ApplicationMainComparesPathsWithOnlyThreePrivateAliases)
{
    struct Row
    {
        const char *label;
        std::optional<std::string> processPath;
        std::optional<std::string> applicationPath; // none: no application
        bool isMain;
    };
    // The /private prefix is dropped only in front of var/, tmp/ and etc/, and on either side of
    // the comparison. The slash after the directory belongs to the match, so "/private/var" by
    // itself stays as it is and differs from "/var".
    const Row rows[] = {
        {"same path", "/opt/App/app", "/opt/App/app", true},
        {"different path", "/opt/App/helper", "/opt/App/app", false},
        {"/private/var alias", "/private/var/folders/x/App", "/var/folders/x/App", true},
        {"/private/tmp alias", "/private/tmp/App", "/tmp/App", true},
        {"/private/etc alias", "/private/etc/App", "/etc/App", true},
        {"alias on the application side", "/var/folders/x/App", "/private/var/folders/x/App", true},
        {"/private/Users is not an alias", "/private/Users/x/App", "/Users/x/App", false},
        {"/private/var without its slash is not an alias", "/private/var", "/var", false},
        {"no executable path", std::nullopt, "/opt/App/app", false},
        {"no application", "/opt/App/app", std::nullopt, false},
        {"case matters", "/opt/app/app", "/opt/App/app", false},
    };
    for (const Row &row : rows) {
        DeviceProcess process = makeProcess(10, "app");
        process.executablePath = row.processPath;
        // The application is attached only when the row gives a path, so the last-but-one row
        // tests a process with no application rather than one with an empty path.
        if (row.applicationPath) {
            DeviceProcessApplication application = makeApplication("App");
            application.executablePath = *row.applicationPath;
            process.application = application;
        }
        EXPECT_EQ(process.isApplicationMain(), row.isMain) << row.label;
    }
}

TEST(DeviceProcessTest, DisplayNamePrefersApplicationNameThenUncutExecutableName)
{
    const std::string name31 = "com.example.LongRunningServiceX";          // 31 ASCII characters
    const std::string file40 = "com.example.LongRunningServiceXHelperApp"; // 40 characters, begins with name31
    // Names of 29, 30 and 31 bytes surround the limit: from 30 bytes on, a name may have been cut,
    // and the file name is consulted.
    const std::string name29 = name31.substr(0, 29);
    const std::string name30 = name31.substr(0, 30);
    // Ten Chinese characters are 30 bytes: the length test counts bytes, the comparison counts characters.
    const std::string chineseFileName = "长时间运行的后台同步服务";
    // Makes sure the literals are stored as UTF-8 with three bytes for this character. The cut at
    // byte 30 below then falls after the tenth character and not inside one.
    ASSERT_EQ(std::string("长").size(), 3u);
    const std::string chinese10Name = chineseFileName.substr(0, 30);

    struct Row
    {
        const char *label;
        std::string name;
        std::optional<std::string> executablePath;
        std::optional<std::string> applicationName; // present: the process is its application's main process
        bool helperOfApplication;
        std::string shown;
    };
    // The longer file name replaces the process name only if the name has at least 30 bytes, the
    // file name begins with it and is longer. For example, the 31-byte name with the 40-character
    // file shows the file name, while the same name cut to 29 bytes shows itself.
    const Row rows[] = {
        {"main process shows the application name", "firefox-bin", "/opt/App/app", "Firefox", false, "Firefox"},
        {"empty application name shows the process name", "firefox-bin", "/opt/App/app", "", false, "firefox-bin"},
        {"helper of an application shows its own name", "helper", "/opt/App/helpers/helper", std::nullopt, true,
         "helper"},
        {"31 characters cut from a 40-character file name", name31, "/opt/bin/" + file40, std::nullopt, false, file40},
        {"exactly 30 bytes is long enough", name30, "/opt/bin/" + file40, std::nullopt, false, file40},
        {"29 characters shows itself", name29, "/opt/bin/" + file40, std::nullopt, false, name29},
        {"not a prefix shows itself", name31, "/opt/bin/org.other.Program.WithLongerNameX", std::nullopt, false,
         name31},
        {"same length as the file name shows itself", name31, "/opt/bin/" + name31, std::nullopt, false, name31},
        {"no executable path shows itself", name31, std::nullopt, std::nullopt, false, name31},
        {"trailing slash is ignored", name31, "/opt/bin/" + file40 + "/", std::nullopt, false, file40},
        {"30 bytes of Chinese is long", chinese10Name, "/opt/bin/" + chineseFileName, std::nullopt, false,
         chineseFileName},
    };
    for (const Row &row : rows) {
        DeviceProcess process = makeProcess(10, row.name);
        process.executablePath = row.executablePath;
        if (row.applicationName) {
            DeviceProcessApplication application = makeApplication("App");
            application.name = *row.applicationName;
            // Giving the application the process's own path is what makes the process its main
            // one. A row with an application name therefore must also have an executable path,
            // since the optional is read without a check.
            application.executablePath = *row.executablePath;
            process.application = application;
        } else if (row.helperOfApplication) {
            // The application keeps its own executable path here, so the process belongs to it
            // without being its main process.
            process.application = makeApplication("App");
        }
        EXPECT_EQ(process.displayName(), row.shown) << row.label;
    }
}

namespace {

std::vector<DeviceProcess> searchFixture()
{
    DeviceProcess upper = makeProcess(40, "SAFARI");
    DeviceProcess accented = makeProcess(41, "Café Reader");
    DeviceProcess chinese = makeProcess(42, "微信助手");
    DeviceProcess cut = makeProcess(43, "com.example.LongRunningServiceX");
    // The process name stops at "ServiceX", so "HelperApp" can be found only through the shown
    // name, which is recovered from this path.
    cut.executablePath = "/opt/bin/com.example.LongRunningServiceXHelperApp";
    DeviceProcess main = makeMainProcess(44, makeApplication("Thunderbird"));
    main.name = "thunderbird-bin";
    // The pids are out of order, so the sorted expectations cannot be met by the input order. 512
    // and 1203 contain "12", while 21 has the same digits the wrong way round.
    return {makeProcess(512, "alpha"),
            makeProcess(1203, "beta"),
            makeProcess(21, "gamma"),
            upper,
            accented,
            chinese,
            cut,
            main};
}

} // namespace

TEST(DeviceProcessTest, FilteredSearchesNamesShownNamesAndPidTexts)
{
    struct Row
    {
        const char *label;
        std::string query;
        std::vector<std::int32_t> pids; // sorted by pid
    };
    // Trimming touches only the ends of a query. The two spaces inside "Café  Reader" stay, so it
    // does not match the name with one space.
    const Row rows[] = {
        {"spaces only keep everything", " \t\n ", {21, 40, 41, 42, 43, 44, 512, 1203}},
        {"empty keeps everything", "", {21, 40, 41, 42, 43, 44, 512, 1203}},
        {"pid text as substring", "12", {512, 1203}},
        {"query is trimmed", "  12\n", {512, 1203}},
        {"lower case finds upper case", "safari", {40}},
        {"diacritics are ignored", "cafe", {41}},
        {"Chinese", "微信", {42}},
        {"only the shown name holds the tail", "HelperApp", {43}},
        {"application name of a main process", "thunder", {44}},
        {"nothing matches", "zzz", {}},
        {"inner spaces are kept", "Café  Reader", {}},
    };
    const auto processes = searchFixture();
    for (const Row &row : rows)
        EXPECT_EQ(pidsOf(DeviceProcess::filtered(processes, row.query, DeviceProcessSort::pid)), row.pids) << row.label;
}

TEST(DeviceProcessTest, FilteredSortsEachKeyInItsNaturalDirectionWithPidTieBreak)
{
    // Names differ by pid here, so a sort that used the name by mistake would not see a tie.
    const auto withCPU = [](std::int32_t pid, std::optional<double> cpu) {
        DeviceProcess process = makeProcess(pid, "p" + std::to_string(pid));
        process.cpuPercent = cpu;
        return process;
    };
    const auto withMemory = [](std::int32_t pid, std::uint64_t bytes) {
        DeviceProcess process = makeProcess(pid, "p" + std::to_string(pid));
        process.residentBytes = bytes;
        return process;
    };
    const auto named = [](std::int32_t pid, std::string name) { return makeProcess(pid, std::move(name)); };

    struct Row
    {
        const char *label;
        std::vector<DeviceProcess> input;
        DeviceProcessSort sort;
        std::vector<std::int32_t> order;
    };
    // There is no direction argument: share and memory run from high to low, name and pid from low
    // to high. Pid breaks ties upward in either case, so the two shares of 10.0 give 3 before 9,
    // and 0.0 still precedes an absent share. NaN compares false with everything, so it has to be
    // treated as absent to keep the order consistent. Read as signed, 2^63 would be negative and
    // sink to the end.
    const Row rows[] = {
        {"cpu: high first, absent after 0, equal shares by pid",
         {withCPU(5, 0.0), withCPU(1, std::nullopt), withCPU(9, 10.0), withCPU(3, 10.0)},
         DeviceProcessSort::cpu,
         {3, 9, 5, 1}},
        {"cpu: a NaN share sorts like an absent one",
         {withCPU(2, std::nan("")), withCPU(1, std::nullopt), withCPU(3, 0.5)},
         DeviceProcessSort::cpu,
         {3, 1, 2}},
        {"memory: unsigned comparison, 2^63 before 1",
         {withMemory(1, 1), withMemory(2, 1ULL << 63), withMemory(4, 1), withMemory(3, 0)},
         DeviceProcessSort::memory,
         {2, 1, 4, 3}},
        {"name: digit runs by value",
         {named(1, "file10"), named(2, "file2"), named(3, "File1")},
         DeviceProcessSort::name,
         {3, 2, 1}},
        {"name: equal names by pid",
         {named(7, "same"), named(3, "same"), named(5, "other")},
         DeviceProcessSort::name,
         {5, 3, 7}},
        {"name: names differing only in case by pid",
         {named(9, "Alpha"), named(1, "alpha")},
         DeviceProcessSort::name,
         {1, 9}},
        {"pid: low first", {named(30, "a"), named(2, "b"), named(17, "c")}, DeviceProcessSort::pid, {2, 17, 30}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(pidsOf(DeviceProcess::filtered(row.input, "", row.sort)), row.order) << row.label;
}

TEST(DeviceProcessTest, FilteredKeepsInputOrderOfRepeatedPids)
{
    DeviceProcess first = makeProcess(4, "first");
    DeviceProcess second = makeProcess(4, "second");
    // The two processes tie on the pid, which is both the key and the tie-break, so nothing but a
    // stable sort keeps "first" ahead of "second".
    const auto sorted = DeviceProcess::filtered({first, second, makeProcess(1, "x")}, "", DeviceProcessSort::pid);
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[1].name, "first");
    EXPECT_EQ(sorted[2].name, "second");
}

TEST(DeviceProcessSortTest, RawValuesInOrderAndNothingElse)
{
    const std::vector<DeviceProcessSort> expected{DeviceProcessSort::cpu, DeviceProcessSort::memory,
                                                  DeviceProcessSort::name, DeviceProcessSort::pid};
    EXPECT_EQ(allCases<DeviceProcessSort>(), expected);
    // Each key must survive the trip to text and back, so a stored raw value leads to the same key
    // again.
    for (DeviceProcessSort sort : expected)
        EXPECT_EQ(enumFromRawValue<DeviceProcessSort>(rawValue(sort)), sort);
    EXPECT_EQ(rawValue(DeviceProcessSort::memory), "memory");
    // Matching is exact: other capitals, a trailing space, empty text and unknown words give no
    // key instead of a default one.
    for (const char *raw : {"Memory", "CPU", "", "pid ", "size"})
        EXPECT_EQ(enumFromRawValue<DeviceProcessSort>(raw), std::nullopt) << raw;
}

} // namespace DeviceProcessTestCases
