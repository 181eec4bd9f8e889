/*
 * Checks what BundleInfo::forExecutable derives from an executable's path: identifier, flags,
 * version, install kind and resource folder. Each case lays out a small tree in a temporary
 * folder, passes the path inside it and compares the resulting fields. Only the symlink test
 * creates the executable itself; the others show that the lookup works from the path alone. Table
 * rows get a fresh folder each, so an info file from one row cannot affect the next.
 */
#include "QuorvelDarireri/Platform/BundleInfo.h"

#include "Support/DeepJson.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::TemporaryFolder;

namespace BundleInfoTestCases {

TEST(BundleInfo, ReadsTheInfoFileBesideTheExecutable)
{
    struct Case
    {
        const char *name;
        // None writes no file at all, which is a different case from an empty or damaged file.
        std::optional<std::string> info;
        // None is expected only for an identifier that is present but empty. A missing key or an
        // unreadable file gives the production identifier instead.
        std::optional<std::string> identifier;
        bool reviewFlag;
        /// None: the program's own version, whatever else the file holds.
        std::optional<std::string> version = std::nullopt;
    };
    // The oversized row is well-formed JSON: kInfoCapBytes spaces before the closing brace push it
    // over the cap, so its flag reads false because of the size and not the syntax.
    const Case cases[] = {
        {"no file", std::nullopt, std::string(BundleInfo::kProductionIdentifier), false},
        {"flags", R"({"QuorvelUIReview":true})", std::string(BundleInfo::kProductionIdentifier), true},
        {"text is not a flag", R"({"QuorvelUIReview":"true"})", std::string(BundleInfo::kProductionIdentifier), false},
        {"other identifier", R"({"CFBundleIdentifier":"local.test"})", std::string("local.test"), false},
        {"a packaged version", R"({"CFBundleShortVersionString":"9.9.1"})",
         std::string(BundleInfo::kProductionIdentifier), false, std::string("9.9.1")},
        {"empty identifier means none", R"({"CFBundleIdentifier":""})", std::nullopt, false},
        {"damaged file is ignored", R"({"QuorvelUIReview":tru)", std::string(BundleInfo::kProductionIdentifier), false},
        {"not an object", R"([true])", std::string(BundleInfo::kProductionIdentifier), false},
        {"nested too deep is ignored", ZazovoruVodaTests::DeepJson::withDeepMember(R"({"QuorvelUIReview":true})"),
         std::string(BundleInfo::kProductionIdentifier), false},
        {"oversized", "{\"QuorvelUIReview\":true" + std::string(BundleInfo::kInfoCapBytes, ' ') + "}",
         std::string(BundleInfo::kProductionIdentifier), false},
    };
    // An executable without an info file reports the program's own version. This is the baseline
    // for each row that packages no version, and the assertion lets the loop dereference it.
    const auto ownVersion = BundleInfo::forExecutable("/nonexistent/quorvel").string(BundleInfo::kShortVersionKey);
    ASSERT_TRUE(ownVersion && !ownVersion->empty()) << "a build tree shows no version";
    for (const Case &testCase : cases) {
        TemporaryFolder folder;
        if (testCase.info)
            folder.write("bin/quorvel-info.json", *testCase.info);
        const BundleInfo bundle = BundleInfo::forExecutable(folder / "bin/quorvel");
        EXPECT_EQ(bundle.identifier, testCase.identifier) << testCase.name;
        EXPECT_EQ(bundle.flag("QuorvelUIReview"), testCase.reviewFlag) << testCase.name;
        EXPECT_EQ(bundle.string(BundleInfo::kShortVersionKey), testCase.version.value_or(*ownVersion)) << testCase.name;
    }
}

TEST(BundleInfo, FindsTheResourceFolderBesideOrAboveTheExecutable)
{
    TemporaryFolder beside;
    beside.write("bin/resources/AppIcons/desk.png", "x");
    EXPECT_EQ(BundleInfo::forExecutable(beside / "bin/quorvel").resourceFolder, beside / "bin/resources");

    TemporaryFolder installed;
    // For an executable at bin/quorvel the installed folder is share/quorvel beside bin, so the
    // search goes one level above the executable's own folder.
    installed.write("share/quorvel/AppIcons/desk.png", "x");
    EXPECT_EQ(BundleInfo::forExecutable(installed / "bin/quorvel").resourceFolder, installed / "share/quorvel");

    TemporaryFolder bare;
    // With neither layout present the folder stays empty rather than naming a path that does not
    // exist.
    EXPECT_FALSE(BundleInfo::forExecutable(bare / "quorvel").resourceFolder);
}

TEST(BundleInfo, ReadsTheInstallKind)
{
    using Kind = BundleInfo::InstallKind;
    struct Case
    {
        const char *name;
        std::optional<std::string> info;
        std::optional<Kind> kind;
    };
    // Only the exact texts prefix and package give a kind; everything else gives none instead of a
    // default. The damaged row lacks its closing brace, so a readable key and value are not
    // enough. The oversized row does close its brace and fails on size alone.
    const Case cases[] = {
        {"build tree: no info file", std::nullopt, std::nullopt},
        {"info file without the key", R"({"QuorvelUIReview":false})", std::nullopt},
        {"per-user prefix", R"({"QuorvelInstallKind":"prefix"})", Kind::prefix},
        {"system package", R"({"QuorvelInstallKind":"package"})", Kind::package},
        {"unknown kind", R"({"QuorvelInstallKind":"flatpak"})", std::nullopt},
        {"letter case matters", R"({"QuorvelInstallKind":"Package"})", std::nullopt},
        {"empty text", R"({"QuorvelInstallKind":""})", std::nullopt},
        {"wrong type: flag", R"({"QuorvelInstallKind":true})", std::nullopt},
        {"wrong type: list", R"({"QuorvelInstallKind":["package"]})", std::nullopt},
        {"damaged file", R"({"QuorvelInstallKind":"package")", std::nullopt},
        {"oversized file", R"({"QuorvelInstallKind":"package")" + std::string(BundleInfo::kInfoCapBytes, ' ') + "}",
         std::nullopt},
    };
    for (const Case &testCase : cases) {
        TemporaryFolder folder;
        if (testCase.info)
            folder.write("lib/quorvel/quorvel-info.json", *testCase.info);
        const BundleInfo bundle = BundleInfo::forExecutable(folder / "lib/quorvel/quorvel");
        EXPECT_EQ(bundle.installKind, testCase.kind) << testCase.name;
        // The kind never changes who the program is.
        EXPECT_EQ(bundle.identifier, std::string(BundleInfo::kProductionIdentifier)) << testCase.name;
    }
}

TEST(BundleInfo, FindsTheInstalledProgramTreeThroughTheLinkOnThePath)
{
    // The install layout: bin/quorvel links to the program tree, which holds the executable, its info file and
    // its resources. The process's own executable path is the link's target.
    TemporaryFolder prefix;
    prefix.write("lib/quorvel/quorvel", "elf");
    prefix.write("lib/quorvel/quorvel-info.json", R"({"QuorvelInstallKind":"prefix"})");
    prefix.write("lib/quorvel/resources/AppIcons/desk.png", "png");
    prefix.write("lib/quorvel/resources/quorvel-autostart.desktop", "[Desktop Entry]\n");
    std::filesystem::create_directories(prefix / "bin");
    // The target is relative to the folder of the link: from bin, ../lib/quorvel/quorvel leads to
    // the program tree wherever the temporary folder lies.
    std::filesystem::create_symlink("../lib/quorvel/quorvel", prefix / "bin/quorvel");

    // canonical follows the link to the real executable, beside which the info file and resources
    // are found. It also resolves any links in the temporary path itself, so the expected paths go
    // through canonical as well.
    const std::filesystem::path real = std::filesystem::canonical(prefix / "bin/quorvel");
    EXPECT_EQ(real, std::filesystem::canonical(prefix / "lib/quorvel/quorvel"));
    const BundleInfo bundle = BundleInfo::forExecutable(real);
    EXPECT_EQ(bundle.installKind, BundleInfo::InstallKind::prefix);
    EXPECT_EQ(bundle.resourceFolder, std::filesystem::canonical(prefix / "lib/quorvel/resources"));
}

} // namespace BundleInfoTestCases
