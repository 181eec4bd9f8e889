/*
 * Table-driven checks of which data directory the launcher settles on and whether that start may
 * migrate the legacy identity. Each case passes the launch inputs and a bundle from bundleWith to
 * DarireriDataDirectory::choose, then compares one field of the result. Directory and migration
 * have separate tables because they can part ways: an empty environment value leaves the default
 * directory yet forbids migration. A further test asks testProfileName directly about names it
 * must refuse.
 */
#include "QuorvelDarireri/Launcher/DarireriDataDirectory.h"

#include "QuorvelDarireri/Platform/BundleInfo.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using ZazovoruVoda::Json;

namespace DarireriDataDirectoryTestCases {

namespace {

// The expected folders are built from this fixed path, so they don't depend on the home of whoever
// runs the tests.
const std::filesystem::path kSupport = "/home/u/.local/share";

// Leaving out the identifier gives the production one; a bundle without any needs an explicit
// std::nullopt.
BundleInfo bundleWith(Json info, std::optional<std::string> identifier = std::string(BundleInfo::kProductionIdentifier))
{
    BundleInfo bundle;
    bundle.info = std::move(info);
    bundle.identifier = std::move(identifier);
    return bundle;
}

} // namespace

TEST(DarireriDataDirectory, ChoosesTheFirstPresentLocation)
{
    struct Case
    {
        const char *name;
        std::optional<std::filesystem::path> explicitDirectory;
        std::optional<std::string> environment;
        Json info;
        std::optional<std::string> identifier;
        std::filesystem::path expected;
    };
    const Json review = {{"QuorvelUIReview", true}};
    // Flag and path together: the path then replaces the folder otherwise derived from the
    // identifier.
    const Json reviewWithPath = {{"QuorvelUIReview", true}, {"QuorvelUIReviewDataDirectory", "/srv/review"}};
    const Json profile = {{"QuorvelDeviceAcceptance", true}, {"QuorvelDeviceAcceptanceProfile", "Team_A-1"}};
    const std::string production = BundleInfo::kProductionIdentifier;
    // The rows pin the precedence: explicit directory, review flag, environment, test profile,
    // default. With /data/q in the environment, a review bundle still gets its UIReview folder,
    // while a profile bundle gets /data/q. The review folder ends in the identifier, or in
    // QuorvelUIReview when there is none.
    const Case cases[] = {
        {"default", std::nullopt, std::nullopt, Json::object(), production, kSupport / "Quorvel/Darireri"},
        {"environment", std::nullopt, "/data/q", Json::object(), production, "/data/q"},
        {"explicit wins over everything", "/x", "/data/q", reviewWithPath, production, "/x"},
        {"review wins over environment", std::nullopt, "/data/q", review, production,
         kSupport / "Quorvel/UIReview/local.quorvel.darireri"},
        {"review with its own path", std::nullopt, std::nullopt, reviewWithPath, production, "/srv/review"},
        {"review without identifier", std::nullopt, std::nullopt, review, std::nullopt,
         kSupport / "Quorvel/UIReview/QuorvelUIReview"},
        {"environment wins over test profile", std::nullopt, "/data/q", profile, production, "/data/q"},
        {"test profile", std::nullopt, std::nullopt, profile, production, kSupport / "Quorvel/TestProfiles/Team_A-1"},
        {"flag given as text stays off", std::nullopt, std::nullopt, Json{{"QuorvelUIReview", "true"}}, production,
         kSupport / "Quorvel/Darireri"},
        {"empty environment names no folder", std::nullopt, "", Json::object(), production,
         kSupport / "Quorvel/Darireri"},
    };
    for (const Case &testCase : cases) {
        const auto chosen = DarireriDataDirectory::choose(
            {testCase.explicitDirectory, kSupport, testCase.environment, {"/usr/bin/quorvel"}},
            bundleWith(testCase.info, testCase.identifier));
        EXPECT_EQ(chosen.dataDirectory, testCase.expected) << testCase.name;
    }
}

TEST(DarireriDataDirectory, UnsafeOrMissingProfileNamesFallBack)
{
    // The name becomes a folder below TestProfiles, where "../x" would climb out to Quorvel/x. A
    // space, an empty string, non-ASCII letters and values that are no string are refused as well.
    for (const Json &name : {Json("../x"), Json("a b"), Json(""), Json(7), Json(nullptr), Json("名字")}) {
        const auto bundle = bundleWith({{"QuorvelDeviceAcceptance", true}, {"QuorvelDeviceAcceptanceProfile", name}});
        EXPECT_EQ(DarireriDataDirectory::testProfileName(bundle), "DeviceStatus") << name.dump();
    }
}

TEST(DarireriDataDirectory, MigratesOnlyTheProductionIdentityWithoutOverrides)
{
    struct Case
    {
        const char *name;
        std::optional<std::filesystem::path> explicitDirectory;
        // Here presence counts, not content: a set but empty value already rules migration out.
        std::optional<std::string> environment;
        Json info;
        std::optional<std::string> identifier;
        // The first element is the program's path and isn't read as a check argument, so
        // "/opt/x-check" still migrates while "--device-check" after it does not.
        std::vector<std::string> arguments;
        bool migrates;
    };
    const std::string production = BundleInfo::kProductionIdentifier;
    // The plain start carries "--launcher" to show that an ordinary argument doesn't prevent
    // migration.
    const Case cases[] = {
        {"plain start", std::nullopt, std::nullopt, Json::object(), production, {"/q", "--launcher"}, true},
        {"another identifier", std::nullopt, std::nullopt, Json::object(), "local.other", {"/q"}, false},
        {"no identifier", std::nullopt, std::nullopt, Json::object(), std::nullopt, {"/q"}, false},
        {"explicit directory", "/x", std::nullopt, Json::object(), production, {"/q"}, false},
        {"environment set, even empty", std::nullopt, "", Json::object(), production, {"/q"}, false},
        {"review flag", std::nullopt, std::nullopt, Json{{"QuorvelUIReview", true}}, production, {"/q"}, false},
        {"test profile flag",
         std::nullopt,
         std::nullopt,
         Json{{"QuorvelDeviceAcceptance", true}},
         production,
         {"/q"},
         false},
        {"a check argument", std::nullopt, std::nullopt, Json::object(), production, {"/q", "--device-check"}, false},
        {"a -checks argument", std::nullopt, std::nullopt, Json::object(), production, {"/q", "--all-checks"}, false},
        {"program path ending in -check",
         std::nullopt,
         std::nullopt,
         Json::object(),
         production,
         {"/opt/x-check"},
         true},
    };
    for (const Case &testCase : cases) {
        const auto chosen = DarireriDataDirectory::choose(
            {testCase.explicitDirectory, kSupport, testCase.environment, testCase.arguments},
            bundleWith(testCase.info, testCase.identifier));
        EXPECT_EQ(chosen.migratesLegacyIdentity, testCase.migrates) << testCase.name;
    }
}

} // namespace DarireriDataDirectoryTestCases
