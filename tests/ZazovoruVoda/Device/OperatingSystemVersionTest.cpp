// The system's name from os-release under a root folder, as the device page shows it.
#include "ZazovoruVoda/Device/OperatingSystemVersion.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <optional>

namespace OperatingSystemVersionTestCases {

using namespace ZazovoruVoda;

// Each file is tried in turn, etc first. Within a file a non-empty PRETTY_NAME wins, then NAME
// followed by VERSION_ID if there is one, so "Arch Linux" and 2024 give "Arch Linux 2024". If
// neither file gives a name, the answer is "Linux".
TEST(OperatingSystemVersionTest, PrettyNameComesFromEtcThenUsrLibOsRelease)
{
    struct Case
    {
        const char *name;
        std::optional<const char *> etc; // etc/os-release, absent when empty
        // As above, nullopt means that no file is written, while "" writes an empty file. The last
        // case depends on this difference.
        std::optional<const char *> usrLib;
        const char *expected;
    };
    const Case cases[] = {
        {"quoted pretty name",
         "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nVERSION_ID=\"12\"\n", std::nullopt,
         "Debian GNU/Linux 12 (bookworm)"},
        {"unquoted pretty name", "PRETTY_NAME=Alpine\nNAME=Alpine Linux\n", std::nullopt, "Alpine"},
        {"single quotes and an escaped quote", "PRETTY_NAME='Ann\\'s Linux 1'\n", std::nullopt, "Ann's Linux 1"},
        {"carriage returns and a commented-out line", "# PRETTY_NAME=\"Old\"\r\nPRETTY_NAME=\"Fedora Linux 40\"\r\n",
         std::nullopt, "Fedora Linux 40"},
        {"pretty name missing: name and version", "NAME=\"Arch Linux\"\nVERSION_ID=2024\n", std::nullopt,
         "Arch Linux 2024"},
        {"pretty name missing, no version", "NAME=Gentoo\n", std::nullopt, "Gentoo"},
        {"etc absent: usr/lib read", std::nullopt, "PRETTY_NAME=\"Ubuntu 24.04 LTS\"\n", "Ubuntu 24.04 LTS"},
        {"etc names nothing: usr/lib read", "ID=custom\n", "PRETTY_NAME=\"openSUSE Tumbleweed\"\n",
         "openSUSE Tumbleweed"},
        {"etc wins over usr/lib", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "PRETTY_NAME=\"Other\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"empty pretty name falls back to the name", "PRETTY_NAME=\"\"\nNAME=Void\n", std::nullopt, "Void"},
        {"neither file", std::nullopt, std::nullopt, "Linux"},
        {"both name nothing", "", "garbage without equals\n", "Linux"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // A new folder for each case, so files from an earlier case can't answer for a later one.
        const ZazovoruVodaTests::TemporaryFolder root;
        if (row.etc)
            root.write("etc/os-release", *row.etc);
        if (row.usrLib)
            root.write("usr/lib/os-release", *row.usrLib);
        // Reading below the given root keeps the result independent of the system that runs the
        // tests.
        EXPECT_EQ(OperatingSystemVersion::prettyName(root.path()), row.expected);
        // The long form leads with the same name, the kernel release after it.
        EXPECT_EQ(OperatingSystemVersion::text(root.path()).rfind(row.expected, 0), 0u);
    }
}

TEST(OperatingSystemVersionTest, EtcOsReleaseMayLinkToUsrLib)
{
    // Debian ships /etc/os-release as a relative link to ../usr/lib/os-release.
    const ZazovoruVodaTests::TemporaryFolder root;
    root.write("usr/lib/os-release", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    // The link's parent folder has to exist first, because create_symlink does not create it.
    std::filesystem::create_directories(root / "etc");
    // A relative target is resolved from the folder that holds the link, so it stays under the
    // temporary root. An absolute /usr/lib/os-release would lead to the host's own file.
    std::filesystem::create_symlink("../usr/lib/os-release", root / "etc/os-release");
    EXPECT_EQ(OperatingSystemVersion::prettyName(root.path()), "Debian GNU/Linux 12 (bookworm)");
}

} // namespace OperatingSystemVersionTestCases
