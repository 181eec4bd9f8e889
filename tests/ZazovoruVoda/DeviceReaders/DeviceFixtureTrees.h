#pragma once

// Machines laid out as /proc and /sys trees in a temporary folder, for the device readers. Each tree holds what the
// kernel of such a machine shows, in the kernel's own formats; tests damage single files where that shows a fault.

#include "Support/TemporaryFolder.h"

#include <filesystem>
#include <string>

namespace ZazovoruVodaTests::DeviceFixtures {

inline void symlink(const TemporaryFolder &tree, const std::filesystem::path &link, const std::string &target)
{
    std::filesystem::create_directories((tree / link).parent_path());
    std::filesystem::create_symlink(target, tree / link);
}

enum class Link { wifi, ethernet, virtualLink, loopback };

/// One interface under sys/class/net with its counters.
inline void networkInterface(const TemporaryFolder &tree, const std::string &name, Link kind, const std::string &flags,
                             const std::string &operstate, unsigned long long received, unsigned long long sent)
{
    const std::filesystem::path folder = std::filesystem::path("sys/class/net") / name;
    tree.write(folder / "flags", flags + "\n");
    tree.write(folder / "operstate", operstate + "\n");
    tree.write(folder / "type", kind == Link::loopback ? "772\n" : "1\n");
    if (operstate != "down")
        tree.write(folder / "carrier", "1\n");
    tree.write(folder / "statistics/rx_bytes", std::to_string(received) + "\n");
    tree.write(folder / "statistics/tx_bytes", std::to_string(sent) + "\n");
    if (kind == Link::wifi || kind == Link::ethernet)
        tree.write(folder / "device/uevent", "DRIVER=fixture\n");
    if (kind == Link::wifi)
        tree.write(folder / "wireless/uevent", "");
}

inline void cpuTopology(const TemporaryFolder &tree, int cpu, int package, int core)
{
    const std::filesystem::path folder =
        std::filesystem::path("sys/devices/system/cpu") / ("cpu" + std::to_string(cpu)) / "topology";
    tree.write(folder / "physical_package_id", std::to_string(package) + "\n");
    tree.write(folder / "core_id", std::to_string(core) + "\n");
}

inline std::string cpuinfo(const std::string &model, int processors)
{
    std::string text;
    for (int index = 0; index < processors; ++index)
        text += "processor\t: " + std::to_string(index) + "\nvendor_id\t: fixture\nmodel name\t: " + model +
                "\nflags\t\t: fpu vme de\n\n";
    return text;
}

inline void hwmonInput(const TemporaryFolder &tree, int device, const std::string &file, const std::string &value)
{
    tree.write(std::filesystem::path("sys/class/hwmon") / ("hwmon" + std::to_string(device)) / file, value + "\n");
}

inline void thermalZone(const TemporaryFolder &tree, int zone, long temperature,
                        std::initializer_list<std::pair<const char *, long>> trips)
{
    const std::filesystem::path folder =
        std::filesystem::path("sys/class/thermal") / ("thermal_zone" + std::to_string(zone));
    tree.write(folder / "temp", std::to_string(temperature) + "\n");
    int index = 0;
    for (const auto &[type, limit] : trips) {
        tree.write(folder / ("trip_point_" + std::to_string(index) + "_type"), std::string(type) + "\n");
        tree.write(folder / ("trip_point_" + std::to_string(index) + "_temp"), std::to_string(limit) + "\n");
        ++index;
    }
}

inline void wholeDisk(const TemporaryFolder &tree, const std::string &name)
{
    tree.write(std::filesystem::path("sys/block") / name / "device/uevent", "");
}

inline constexpr const char *kLaptopMeminfo = "MemTotal:       16303452 kB\n"
                                              "MemFree:         1204312 kB\n"
                                              "MemAvailable:    9000000 kB\n"
                                              "Buffers:          200000 kB\n"
                                              "Cached:          3000000 kB\n"
                                              "SwapCached:         1024 kB\n"
                                              "Unevictable:        1000 kB\n"
                                              "SwapTotal:       2097148 kB\n"
                                              "SwapFree:        2000000 kB\n"
                                              "Zswap:             12345 kB\n"
                                              "Zswapped:          40000 kB\n"
                                              "AnonPages:       4000000 kB\n"
                                              "Shmem:            500000 kB\n"
                                              "KReclaimable:     300000 kB\n"
                                              "SUnreclaim:       150000 kB\n"
                                              "KernelStack:       20000 kB\n"
                                              "PageTables:        60000 kB\n"
                                              "HugePages_Total:       0\n"
                                              "Hugepagesize:       2048 kB\n";

inline constexpr const char *kVmstat = "nr_free_pages 301078\npgpgin 123456\npgpgout 654321\npswpin 10\npswpout 20\n";

/// An Intel laptop: battery charging on mains power, a mouse battery, Wi-Fi up, wired port down, a container
/// bridge, a VPN tunnel, one zone past its passive trip, coretemp and one fan.
inline void laptop(const TemporaryFolder &tree)
{
    tree.write("proc/stat", "cpu  1000 20 300 5000 40 5 6 7 0 0\ncpu0 500 10 150 2500 20 2 3 3 0 0\n"
                            "intr 12345 0 0\nctxt 99999\nbtime 1700000000\nprocesses 4242\n");
    tree.write("proc/meminfo", kLaptopMeminfo);
    tree.write("proc/vmstat", kVmstat);
    tree.write("proc/pressure/memory", "some avg10=12.50 avg60=3.00 avg300=1.00 total=123456\n"
                                       "full avg10=1.00 avg60=0.50 avg300=0.10 total=2345\n");
    tree.write("proc/uptime", "35127.42 250000.13\n");
    networkInterface(tree, "lo", Link::loopback, "0x9", "unknown", 5000, 5000);
    networkInterface(tree, "wlp2s0", Link::wifi, "0x1003", "up", 987654321, 12345678);
    networkInterface(tree, "enp0s31f6", Link::ethernet, "0x1003", "down", 100, 200);
    networkInterface(tree, "docker0", Link::virtualLink, "0x1003", "up", 3000, 4000);
    networkInterface(tree, "tun0", Link::virtualLink, "0x1091", "unknown", 777, 888);
    tree.write("sys/class/dmi/id/sys_vendor", "LENOVO\n");
    tree.write("sys/class/dmi/id/product_name", "20XW0055GE\n");
    tree.write("sys/class/dmi/id/product_version", "ThinkPad X1 Carbon Gen 9\n");
    tree.write("proc/cpuinfo", cpuinfo("11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz", 8));
    tree.write("sys/devices/system/cpu/online", "0-7\n");
    for (int cpu = 0; cpu < 8; ++cpu)
        cpuTopology(tree, cpu, 0, cpu % 4);
    tree.write("sys/class/power_supply/AC/type", "Mains\n");
    tree.write("sys/class/power_supply/AC/online", "1\n");
    const std::filesystem::path battery = "sys/class/power_supply/BAT0";
    tree.write(battery / "type", "Battery\n");
    tree.write(battery / "present", "1\n");
    tree.write(battery / "status", "Charging\n");
    tree.write(battery / "capacity", "81\n");
    tree.write(battery / "energy_now", "40000000\n");
    tree.write(battery / "energy_full", "50000000\n");
    tree.write(battery / "energy_full_design", "57000000\n");
    tree.write(battery / "power_now", "10000000\n");
    tree.write(battery / "cycle_count", "123\n");
    const std::filesystem::path mouse = "sys/class/power_supply/hidpp_battery_0";
    tree.write(mouse / "type", "Battery\n");
    tree.write(mouse / "scope", "Device\n");
    tree.write(mouse / "capacity", "15\n");
    tree.write(mouse / "status", "Discharging\n");
    thermalZone(tree, 0, 65000, {{"critical", 105000}, {"passive", 60000}, {"active", 50000}});
    thermalZone(tree, 1, 50000, {});
    tree.write("proc/diskstats", " 259       0 nvme0n1 1000 10 2000 300 4000 50 8000 600 0 700 900 0 0 0 0 0 0\n"
                                 " 259       1 nvme0n1p1 900 10 1800 300 3900 50 7800 600 0 700 900 0 0 0 0 0 0\n"
                                 "   7       0 loop0 50 0 100 5 0 0 0 0 0 10 5 0 0 0 0 0 0\n");
    wholeDisk(tree, "nvme0n1");
    tree.write("sys/block/loop0/uevent", "");
    hwmonInput(tree, 0, "name", "acpitz");
    hwmonInput(tree, 0, "temp1_input", "65000");
    hwmonInput(tree, 1, "name", "coretemp");
    hwmonInput(tree, 1, "temp1_label", "Package id 0");
    hwmonInput(tree, 1, "temp1_input", "55000");
    hwmonInput(tree, 1, "temp2_label", "Core 0");
    hwmonInput(tree, 1, "temp2_input", "53000");
    hwmonInput(tree, 2, "name", "thinkpad");
    hwmonInput(tree, 2, "fan1_input", "2900");
}

/// An Intel desktop: no battery, no thermal zones, wired network only, memory under heavy pressure, two fans of
/// which one reports an impossible speed, and firmware that left the product name unset.
inline void desktop(const TemporaryFolder &tree)
{
    tree.write("proc/stat", "cpu  2000 0 500 90000 100 0 0 0 0 0\nbtime 1690000000\n");
    tree.write("proc/meminfo", "MemTotal:       32768000 kB\nMemAvailable:   30000000 kB\nAnonPages:     2000000 kB\n"
                               "Cached:          500000 kB\nBuffers:          10000 kB\nShmem:          20000 kB\n"
                               "Unevictable:         0 kB\nSUnreclaim:      80000 kB\nKernelStack:    10000 kB\n"
                               "PageTables:      20000 kB\nSwapTotal:            0 kB\nSwapFree:             0 kB\n");
    tree.write("proc/vmstat", kVmstat);
    tree.write("proc/pressure/memory", "some avg10=45.00 avg60=3.00 avg300=1.00 total=123456\n"
                                       "full avg10=2.00 avg60=0.50 avg300=0.10 total=2345\n");
    networkInterface(tree, "lo", Link::loopback, "0x9", "unknown", 1, 1);
    networkInterface(tree, "eno1", Link::ethernet, "0x1003", "up", 5555, 6666);
    tree.write("sys/class/dmi/id/sys_vendor", "System manufacturer\n");
    tree.write("sys/class/dmi/id/product_name", "System Product Name\n");
    tree.write("sys/class/dmi/id/board_name", "PRIME Z390-A\n");
    tree.write("proc/cpuinfo", cpuinfo("Intel(R) Core(TM) i5-9400 CPU @ 2.90GHz", 6));
    tree.write("sys/devices/system/cpu/online", "0-5\n");
    for (int cpu = 0; cpu < 6; ++cpu)
        cpuTopology(tree, cpu, 0, cpu);
    std::filesystem::create_directories(tree / "sys/class/power_supply");
    std::filesystem::create_directories(tree / "sys/class/thermal");
    tree.write("proc/diskstats", "   8       0 sda 100 0 4096 0 50 0 1024 0 0 0 0 0 0 0 0 0 0\n"
                                 "   8      16 sdb 10 0 16 0 5 0 8 0 0 0 0 0 0 0 0 0 0\n"
                                 " 253       0 dm-0 100 0 4096 0 50 0 1024 0 0 0 0 0 0 0 0 0 0\n");
    wholeDisk(tree, "sda");
    wholeDisk(tree, "sdb");
    tree.write("sys/block/dm-0/uevent", "");
    hwmonInput(tree, 0, "name", "coretemp");
    hwmonInput(tree, 0, "temp1_label", "Package id 0");
    hwmonInput(tree, 0, "temp1_input", "41000");
    hwmonInput(tree, 1, "name", "nct6775");
    hwmonInput(tree, 1, "fan1_input", "1200");
    hwmonInput(tree, 1, "fan2_input", "0");
    hwmonInput(tree, 1, "fan3_input", "25000");
}

/// A hybrid Intel laptop: four performance cores with two threads each and eight efficiency cores.
inline void intelHybrid(const TemporaryFolder &tree)
{
    tree.write("proc/cpuinfo", cpuinfo("12th Gen Intel(R) Core(TM) i7-1260P", 16));
    tree.write("sys/devices/system/cpu/online", "0-15\n");
    tree.write("sys/devices/cpu_core/cpus", "0-7\n");
    tree.write("sys/devices/cpu_atom/cpus", "8-15\n");
    for (int cpu = 0; cpu < 8; ++cpu)
        cpuTopology(tree, cpu, 0, cpu / 2 * 4);
    for (int cpu = 8; cpu < 16; ++cpu)
        cpuTopology(tree, cpu, 0, 8 + cpu);
}

/// An AMD desktop with a Radeon card: k10temp with both die and control temperatures, amdgpu's edge and junction.
inline void amd(const TemporaryFolder &tree)
{
    tree.write("proc/cpuinfo", cpuinfo("AMD Ryzen 7 5800X 8-Core Processor", 16));
    tree.write("sys/devices/system/cpu/online", "0-15\n");
    for (int cpu = 0; cpu < 16; ++cpu)
        cpuTopology(tree, cpu, 0, cpu % 8);
    hwmonInput(tree, 0, "name", "nvme");
    hwmonInput(tree, 0, "temp1_label", "Composite");
    hwmonInput(tree, 0, "temp1_input", "38850");
    hwmonInput(tree, 1, "name", "k10temp");
    hwmonInput(tree, 1, "temp1_label", "Tctl");
    hwmonInput(tree, 1, "temp1_input", "68000");
    hwmonInput(tree, 1, "temp2_label", "Tdie");
    hwmonInput(tree, 1, "temp2_input", "58000");
    hwmonInput(tree, 2, "name", "amdgpu");
    hwmonInput(tree, 2, "temp1_label", "edge");
    hwmonInput(tree, 2, "temp1_input", "45000");
    hwmonInput(tree, 2, "temp2_label", "junction");
    hwmonInput(tree, 2, "temp2_input", "50000");
}

/// A container: a kernel without pressure figures, a virtual link, no firmware tables, zones, batteries or sensors.
inline void containerWithoutPSI(const TemporaryFolder &tree)
{
    tree.write("proc/stat", "cpu  10 0 10 80 0 0 0 0 0 0\nbtime 1710000000\n");
    tree.write("proc/meminfo", "MemTotal:        2048000 kB\nMemAvailable:      50000 kB\nAnonPages:      1500000 kB\n"
                               "Cached:          100000 kB\n");
    tree.write("proc/vmstat", kVmstat);
    networkInterface(tree, "lo", Link::loopback, "0x9", "unknown", 1, 1);
    networkInterface(tree, "eth0", Link::virtualLink, "0x1003", "up", 4242, 2424);
    tree.write("proc/cpuinfo", cpuinfo("AMD EPYC 7B13", 2));
    tree.write("sys/devices/system/cpu/online", "0-1\n");
    std::filesystem::create_directories(tree / "sys/class/net");
}

} // namespace ZazovoruVodaTests::DeviceFixtures
