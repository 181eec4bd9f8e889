#include "QuorvelDarireri/Platform/Linux/NetworkPathMonitor.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

using namespace QuorvelDarireri;

namespace NetworkPathMonitorTestCases {

namespace {

/// A scratch copy of the kernel's files: interfaces with their state and carrier, and both route tables.
class KernelFiles
{
public:
    KernelFiles()
    {
        std::filesystem::create_directories(root() / "net");
        write("route", "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n");
        write("ipv6_route", "");
    }

    std::filesystem::path root() const { return m_folder.path().toStdString(); }
    SysfsNetworkPath path() const { return {root() / "net", root() / "route", root() / "ipv6_route"}; }

    void interface(const std::string &name, const std::string &state, const std::string &carrier = "1")
    {
        std::filesystem::create_directories(root() / "net" / name);
        write("net/" + name + "/operstate", state + "\n");
        write("net/" + name + "/carrier", carrier + "\n");
    }
    void appendRoute(const std::string &file, const std::string &line) { append(file, line + "\n"); }

private:
    void write(const std::string &name, const std::string &text) { std::ofstream(root() / name) << text; }
    void append(const std::string &name, const std::string &text)
    {
        std::ofstream(root() / name, std::ios::app) << text;
    }

    QTemporaryDir m_folder;
};

constexpr const char *kDefaultIPv4 = "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0";
constexpr const char *kLinkIPv4 = "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0";
constexpr const char *kDefaultIPv6 = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                                     "fe800000000000000000000000000001 00000400 00000001 00000000 00000003 wlan0";
constexpr const char *kUnreachableIPv6 = "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                                         "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200 lo";

} // namespace

TEST(NetworkPathMonitorTest, APathNeedsAnInterfaceUpAndADefaultRoute)
{
    struct Row
    {
        const char *name;
        std::vector<std::tuple<std::string, std::string, std::string>> interfaces;
        std::vector<std::pair<std::string, std::string>> routes;
        bool satisfied;
    };
    const Row rows[] = {
        {"nothing", {}, {}, false},
        {"only the loopback", {{"lo", "unknown", "1"}}, {{"route", kDefaultIPv4}}, false},
        {"an interface up and a default route", {{"eth0", "up", "1"}}, {{"route", kDefaultIPv4}}, true},
        {"up without a default route", {{"eth0", "up", "1"}}, {{"route", kLinkIPv4}}, false},
        {"a default route but the interface down", {{"eth0", "down", "0"}}, {{"route", kDefaultIPv4}}, false},
        {"a tunnel in unknown state with a carrier", {{"tun0", "unknown", "1"}}, {{"route", kDefaultIPv4}}, true},
        {"unknown without a carrier", {{"dummy0", "unknown", "0"}}, {{"route", kDefaultIPv4}}, false},
        {"an IPv6 default route", {{"wlan0", "up", "1"}}, {{"ipv6_route", kDefaultIPv6}}, true},
        {"only the kernel's unreachable IPv6 entry", {{"wlan0", "up", "1"}}, {{"ipv6_route", kUnreachableIPv6}}, false},
    };
    for (const auto &row : rows) {
        KernelFiles files;
        for (const auto &[name, state, carrier] : row.interfaces)
            files.interface(name, state, carrier);
        for (const auto &[file, line] : row.routes)
            files.appendRoute(file, line);
        EXPECT_EQ(files.path().isSatisfied(), row.satisfied) << row.name;
    }
    EXPECT_FALSE((SysfsNetworkPath{"/nonexistent/net", "/nonexistent/route", "/nonexistent/ipv6"}.isSatisfied()));
}

} // namespace NetworkPathMonitorTestCases

namespace NetworkPathMonitorNamespaceTestCases {

/// Run only inside the network namespace the test below makes: exits 0 when the path is usable, 1 when not.
TEST(NetworkPathMonitorNamespaceHelper, DISABLED_reportsThePathOfThisNamespace)
{
    // Straight out, without the exit handlers of a test program (a leak report would change the status).
    _exit(SysfsNetworkPath{}.isSatisfied() ? 0 : 1);
}

/// The kernel's own files in a network namespace of the test's (as root, as the tests run): a link with an address
/// and a default route is a usable path, the same link without the route is not. /sys shows the namespace of whoever
/// mounted it, so the namespace mounts its own.
TEST(NetworkPathMonitorNamespaceTest, ALinkWithADefaultRouteIsAPathAndWithoutOneIsNot)
{
    if (geteuid() != 0 || std::system("command -v unshare >/dev/null && command -v ip >/dev/null") != 0)
        GTEST_SKIP() << "needs root, unshare and ip";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The helper is this program again, run whole: not as one shard of the run that started this test.
    const std::string helper = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX -u GTEST_OUTPUT '" + self +
                               "' --gtest_also_run_disabled_tests "
                               "--gtest_filter=NetworkPathMonitorNamespaceHelper.* >/dev/null 2>&1";
    const std::string link = "mount -t sysfs sysfs /sys && ip link add q0 type veth peer name q1 && "
                             "ip link set q0 up && ip link set q1 up && ip addr add 10.77.0.1/24 dev q0 && "
                             // A veth link reports "up" once its carrier comes, a moment after it is set up.
                             "for i in \\$(seq 100); do [ \\$(cat /sys/class/net/q0/operstate) = up ] && break; "
                             "sleep 0.05; done";
    const auto statusOf = [](const std::string &script) {
        const int status = std::system(("unshare -n -m sh -c \"" + script + "\"").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    if (statusOf(link) != 0)
        GTEST_SKIP() << "this kernel makes no veth link in a namespace";
    EXPECT_EQ(statusOf(link + " && ip route add default via 10.77.0.2 dev q0 && " + helper), 0);
    EXPECT_EQ(statusOf(link + " && " + helper), 1);
    EXPECT_EQ(statusOf("mount -t sysfs sysfs /sys && " + helper), 1) << "only the loopback";
}

} // namespace NetworkPathMonitorNamespaceTestCases
