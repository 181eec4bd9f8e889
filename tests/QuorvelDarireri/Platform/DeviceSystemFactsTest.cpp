// The system facts the device pages read: the volume list from mountinfo text and labels, the desktop entry that
// names a process's icon, and the low power verdict of power-profiles-daemon and the firmware profile.
#include "QuorvelDarireri/Platform/DeviceSystemFacts.h"

#include <gtest/gtest.h>

namespace DeviceSystemFactsTestCases {

using namespace QuorvelDarireri;

// Covers a root volume, a kernel file system, a separate home, a mount nested inside it whose
// space is written as `\040`, and a line that does not parse. The lines without a `shared:` field
// check that the part before the lone dash may vary in length.
const QString kMountInfo =
    QStringLiteral("22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
                   "23 22 0:21 / /proc rw,nosuid - proc proc rw\n"
                   "40 22 259:3 / /home rw,relatime shared:20 - btrfs /dev/nvme0n1p3 rw,space_cache\n"
                   "41 40 259:4 / /home/ann/My\\040Disk rw - vfat /dev/sda1 rw\n"
                   "broken line\n");

TEST(DeviceSystemFactsTest, VolumesAreTheRootAndTheHomeMount)
{
    const auto entries = DeviceSystemFacts::parseMountInfo(kMountInfo);
    // Four of the five lines survive: the broken one is dropped, while `/proc` is still an entry
    // at this stage and is left out later by `volumesFrom`.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[3].mountPoint, QStringLiteral("/home/ann/My Disk"));
    // Knows a label for the root device alone, so the other volumes show the fallback, their mount
    // point as name.
    const auto label = [](const QString &source) -> std::optional<QString> {
        if (source == QLatin1String("/dev/nvme0n1p2"))
            return QStringLiteral("系统");
        return std::nullopt;
    };
    struct Case
    {
        const char *name;
        QString home;
        std::vector<DeviceVolume> expected;
    };
    // The home volume is the deepest mount that contains the home folder: `/home/ann/My Disk/me`
    // lies under `/`, `/home` and `/home/ann/My Disk`, and the last one is expected. When the
    // deepest is `/` itself, the root is listed once.
    const Case cases[] = {
        {"home on its own volume",
         QStringLiteral("/home/ann"),
         {{"/", "系统", "EXT4", "系统卷"}, {"/home", "/home", "BTRFS", "数据卷"}}},
        {"home on a nested mount",
         QStringLiteral("/home/ann/My Disk/me"),
         {{"/", "系统", "EXT4", "系统卷"}, {"/home/ann/My Disk", "/home/ann/My Disk", "VFAT", "数据卷"}}},
        {"home on the root volume", QStringLiteral("/root"), {{"/", "系统", "EXT4", "系统卷"}}},
        // A prefix of a mount point's name is not inside it.
        {"similar name", QStringLiteral("/homework"), {{"/", "系统", "EXT4", "系统卷"}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DeviceSystemFacts::volumesFrom(entries, c.home, label), c.expected) << c.name;
    EXPECT_TRUE(DeviceSystemFacts::volumesFrom({}, QStringLiteral("/home"), label).empty());
}

TEST(DeviceSystemFactsTest, ProcessIconsComeFromTheDesktopEntryThatRunsTheExecutable)
{
    // The entries vary how `Exec` is written: a bare name with arguments, a quoted full path, and
    // one with no `Icon` line. The second also has an action group whose `Exec` and `Icon` must
    // not be taken for the entry's own.
    const std::vector<QString> entries{
        QStringLiteral("[Desktop Entry]\nName=Files\nExec=nautilus --new-window %U\nIcon=org.gnome.Nautilus\n"),
        QStringLiteral("[Desktop Entry]\nName=Editor\nExec=\"/opt/editor/bin/editor\" %F\nIcon=/opt/editor/editor.png\n"
                       "[Desktop Action new]\nExec=other\nIcon=ignored\n"),
        QStringLiteral("[Desktop Entry]\nName=No icon\nExec=plain\n"),
    };
    struct Case
    {
        QString executable;
        std::optional<QString> icon;
    };
    // `/usr/bin/nautilus` matches the bare `nautilus` by its file name. `/usr/bin/other` finds
    // nothing because `other` appears just in the action group, `plain` matches an entry that has
    // no icon, and an empty path gives no icon either.
    for (const Case &c : {Case{QStringLiteral("/usr/bin/nautilus"), QStringLiteral("org.gnome.Nautilus")},
                          Case{QStringLiteral("/opt/editor/bin/editor"), QStringLiteral("/opt/editor/editor.png")},
                          Case{QStringLiteral("/usr/bin/plain"), std::nullopt},
                          Case{QStringLiteral("/usr/bin/other"), std::nullopt}, Case{QString(), std::nullopt}})
        EXPECT_EQ(DeviceSystemFacts::iconNameFor(c.executable, entries), c.icon) << c.executable.toStdString();
}

TEST(DeviceSystemFactsTest, LowPowerFollowsTheDaemonBeforeTheFirmware)
{
    struct Case
    {
        std::optional<QString> daemon;
        std::optional<QString> platform;
        bool expected;
    };
    // A daemon answer settles the matter: `balanced` gives false although the firmware says
    // `low-power`. The firmware value counts when the daemon gives none, and its trailing line
    // break must not spoil the comparison. With neither value the verdict is false.
    for (const Case &c :
         {Case{QStringLiteral("power-saver"), std::nullopt, true},
          Case{QStringLiteral("balanced"), QStringLiteral("low-power\n"), false},
          Case{std::nullopt, QStringLiteral("low-power\n"), true},
          Case{std::nullopt, QStringLiteral("performance"), false}, Case{std::nullopt, std::nullopt, false}})
        EXPECT_EQ(DeviceSystemFacts::isLowPowerProfile(c.daemon, c.platform), c.expected);
}

} // namespace DeviceSystemFactsTestCases
