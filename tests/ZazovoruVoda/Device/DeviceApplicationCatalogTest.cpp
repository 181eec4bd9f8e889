/*
 * Checks that an application can be found by a program path or by its identifier. Both tests read
 * one constant catalog, whose entries cover a bare command name, an absolute path that is not
 * normalised, a repeated identifier and a program directly under the root. Entry order matters,
 * because an identifier lookup answers with the first match.
 */
#include "ZazovoruVoda/Device/DeviceApplicationCatalog.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;

namespace DeviceApplicationCatalogTestCases {

const DeviceApplicationCatalog kCatalog({
    {"/usr/share/applications/gimp.desktop", "gimp.desktop", "GIMP", "gimp"},
    {"/opt/tool/tool.desktop", "tool", "Tool", "/opt/tool/bin/../bin/tool"},
    // A second entry of an id is not found by it, but by its own program.
    {"/home/u/.local/share/applications/tool.desktop", "tool", "Shadowed", "/opt/other"},
    {"/usr/share/applications/root.desktop", "root-program", "Root", "/rootprogram"},
});

TEST(DeviceApplicationCatalogTest, ByExecutable)
{
    struct Row
    {
        const char *path;
        std::optional<std::string> name;
    };
    // Paths are compared normalised, so the stored /opt/tool/bin/../bin/tool and the queried
    // /opt/x/../tool/bin/tool meet at /opt/tool/bin/tool, but a trailing slash prevents a match.
    // The bare command gimp matches in /usr/bin, /bin and /usr/local/bin, not in /usr/lib or a
    // home directory.
    const Row rows[] = {
        {"/opt/tool/bin/tool", "Tool"},
        {"/opt/tool//bin/tool", "Tool"},
        {"/opt/tool/./bin/tool", "Tool"},
        {"/opt/x/../tool/bin/tool", "Tool"},
        {"/opt/tool/bin/tool/", std::nullopt},
        {"/rootprogram", "Root"},
        {"/usr/bin/gimp", "GIMP"},
        {"/bin/gimp", "GIMP"},
        {"/usr/local/bin/gimp", "GIMP"},
        {"/usr/bin//gimp", "GIMP"},
        {"/usr/lib/gimp", std::nullopt},
        {"/home/u/bin/gimp", std::nullopt},
        {"/usr/bin/gimp-2.10", std::nullopt},
        {"/gimp", std::nullopt},
        {"gimp", std::nullopt},
        {"", std::nullopt},
        {"/opt/other", "Shadowed"},
    };
    for (const Row &row : rows) {
        const auto found = kCatalog.byExecutable(row.path);
        EXPECT_EQ(found ? std::optional(found->name) : std::nullopt, row.name) << row.path;
    }
}

TEST(DeviceApplicationCatalogTest, ByIdentifierFirstEntryWins)
{
    // The .desktop suffix may be missing on either side: this entry stores its id without it, the
    // gimp entry with it.
    EXPECT_EQ(kCatalog.byIdentifier("tool")->name, "Tool");
    EXPECT_EQ(kCatalog.byIdentifier("tool.desktop")->name, "Tool");
    EXPECT_EQ(kCatalog.byIdentifier("gimp")->name, "GIMP");
    EXPECT_EQ(kCatalog.byIdentifier("gimp.desktop")->name, "GIMP");
    EXPECT_EQ(kCatalog.byIdentifier("Gimp"), std::nullopt);
    EXPECT_EQ(kCatalog.byIdentifier(""), std::nullopt);
    // The shadowed duplicate still counts, since its own program path must keep finding it.
    EXPECT_EQ(kCatalog.size(), 4u);
}

} // namespace DeviceApplicationCatalogTestCases
