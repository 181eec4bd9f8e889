// The system line from os-release text (its pretty name) and the kernel release, as the device page shows it.
#include "QuorvelDarireri/Platform/OperatingSystemVersion.h"

#include <gtest/gtest.h>

namespace OperatingSystemVersionTestCases {

using namespace QuorvelDarireri;

TEST(DeviceFormatTest, SystemLineComesFromOsReleaseAndTheKernel)
{
    struct Case
    {
        const char *release;
        const char *kernel;
        const char *expected;
    };
    for (const Case &c : {
             Case{"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n",
                  "6.1.0-18-amd64", "Debian GNU/Linux 12 (bookworm)（6.1.0-18-amd64）"},
             Case{"NAME=Fedora Linux\nVERSION_ID=40\n", "", "Fedora Linux 40"},
             // Arch has no version; comments and unknown keys are skipped.
             Case{"# generated\nNAME='Arch Linux'\nBUILD_ID=rolling\n", "6.9.1-arch1-1", "Arch Linux（6.9.1-arch1-1）"},
             Case{"", "5.15.0", "Linux（5.15.0）"},
             Case{"garbage without equals\n=novalue\n", " ", "Linux"},
         })
        EXPECT_EQ(operatingSystemVersion(QString::fromUtf8(c.release), QString::fromUtf8(c.kernel)),
                  QString::fromUtf8(c.expected))
            << c.release;
    // The running system always names something.
    EXPECT_FALSE(operatingSystemVersion().isEmpty());
}

} // namespace OperatingSystemVersionTestCases
