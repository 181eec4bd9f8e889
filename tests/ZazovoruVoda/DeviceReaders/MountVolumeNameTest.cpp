#include "ZazovoruVoda/DeviceReaders/MountVolumeName.h"

#include "ZazovoruVoda/DeviceReaders/SysfsPerformanceReader.h"

#include "tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace MountVolumeNameTestCases {
namespace {

const char *const kMountinfo = "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
                               "40 22 0:35 / /home rw,relatime shared:20 - btrfs /dev/mapper/crypt-home rw\n"
                               "41 40 0:50 / /home/ann/My\\040Files rw - fuse.sshfs host: rw\n"
                               "42 22 8:17 / /media/ann/U\\040Disk rw - vfat /dev/sdb1 rw\n"
                               "43 22 8:18 / /srv/data rw - xfs /dev/sdb2 rw\n";

/// A machine of its own: the mount table above, three block devices and udev's label links (the encrypted home
/// reached through its mapper link, as udev lists the dm device).
class MountVolumeNameTest : public ::testing::Test
{
protected:
    MountVolumeNameTest()
    {
        tree.write("proc/self/mountinfo", kMountinfo);
        for (const char *device : {"dev/sda2", "dev/dm-0", "dev/sdb1", "dev/sdb2"})
            tree.write(device, "");
        std::filesystem::create_directories(tree / "dev/mapper");
        std::filesystem::create_symlink("../dm-0", tree / "dev/mapper/crypt-home");
        std::filesystem::create_directories(tree / "dev/disk/by-label");
        std::filesystem::create_symlink("../../dm-0", tree / "dev/disk/by-label/Home\\x20Data");
        std::filesystem::create_symlink("../../sdb1", tree / "dev/disk/by-label/KINGSTON\\x2fA");
    }

    TemporaryFolder tree;
};

} // namespace

TEST_F(MountVolumeNameTest, TheLabelElseTheMountPointsName)
{
    struct Case
    {
        const char *name;
        const char *location;
        std::optional<std::string> volumeName;
    };
    const Case cases[] = {
        {"labelled device reached through its mapper link", "/home/ann", "Home Data"},
        {"label with an escaped slash", "/media/ann/U Disk/photos", "KINGSTON/A"},
        {"unlabelled device: the mount point's name", "/srv/data/x", "data"},
        {"a mount without a device: the mount point's name, escapes undone", "/home/ann/My Files/x", "My Files"},
        {"unlabelled root has no name of its own", "/etc", std::nullopt},
        {"a relative location is no place on a volume", "home/ann", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MountVolumeName::read(c.location, tree.path()), c.volumeName) << c.name;

    std::filesystem::remove(tree / "proc/self/mountinfo");
    EXPECT_EQ(MountVolumeName::read("/home/ann", tree.path()), std::nullopt) << "no mount table";
}

TEST_F(MountVolumeNameTest, TheMountHoldingAPathIsTheDeepestAndTheLatest)
{
    using Mount = MountVolumeName::Mount;
    EXPECT_EQ(MountVolumeName::mountOf(kMountinfo, "/home/ann"), (Mount{"/home", "btrfs", "/dev/mapper/crypt-home"}));
    EXPECT_EQ(MountVolumeName::mountOf(kMountinfo, "/homework"), (Mount{"/", "ext4", "/dev/sda2"})) << "not /home";
    EXPECT_EQ(MountVolumeName::mountOf(std::string(kMountinfo) + "44 22 8:19 / /srv/data rw - ext4 /dev/sdc1 rw\n",
                                       "/srv/data"),
              (Mount{"/srv/data", "ext4", "/dev/sdc1"}))
        << "a later mount on the same point covers the earlier";
    EXPECT_EQ(MountVolumeName::mountOf("22 1 8:2 / / rw - \n", "/home"), std::nullopt) << "no file system type";
    EXPECT_EQ(MountVolumeName::decodeLabel("A\\x20B\\x5cC\\xZZ"), "A B\\C\\xZZ");
}

TEST_F(MountVolumeNameTest, TheHomeVolumeOfTheDevicePageCarriesTheName)
{
    // The device page reads the capacity of the real folder and the name from the fixture's mount table.
    TemporaryFolder real;
    tree.write("proc/self/mountinfo", "22 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                                      "40 22 0:35 / " +
                                          real.path().string() + " rw - btrfs /dev/mapper/crypt-home rw\n");
    const auto volume = SysfsPerformanceReader(tree.path(), real.path()).homeVolume();
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->capacity.volumeName, "Home Data");
    EXPECT_EQ(volume->mountPoint, real.path().string());

    // This machine: the capacity reads and the name, where there is one, is never empty.
    const auto capacity = MountVolumeName::capacity(real.path());
    ASSERT_TRUE(capacity);
    EXPECT_GT(capacity->total, 0u);
    EXPECT_NE(capacity->volumeName, std::string());
}

} // namespace MountVolumeNameTestCases
