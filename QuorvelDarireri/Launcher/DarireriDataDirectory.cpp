/*
 * Settles the data folder and the migration flag from the start-up inputs and the bundle's
 * settings, without touching the disk. choose() first works out the review and test-profile
 * folders, then picks one folder by rank, then decides on migration. Both candidate folders stay
 * in the result even when a higher rank wins, because the presence of either also rules migration
 * out.
 */
#include "QuorvelDarireri/Launcher/DarireriDataDirectory.h"

#include "QuorvelDarireri/Platform/BundleInfo.h"

#include <algorithm>

namespace QuorvelDarireri {

namespace {

// The name becomes a single path component, so separators and dots are refused: "a/b" and ".."
// fail, while "Phone_2" passes.
bool isProfileName(const std::string &name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char character) {
        return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
               (character >= '0' && character <= '9') || character == '_' || character == '-';
    });
}

// The ending alone counts: "--ui-check" matches, "--check-ui" does not.
bool isCheckArgument(const std::string &argument)
{
    return argument.ends_with("-check") || argument.ends_with("-checks");
}

} // namespace

std::string DarireriDataDirectory::testProfileName(const BundleInfo &bundle)
{
    const auto name = bundle.string("QuorvelDeviceAcceptanceProfile");
    if (name && isProfileName(*name))
        return *name;
    return "DeviceStatus";
}

DarireriDataDirectory DarireriDataDirectory::choose(const DarireriDataDirectoryInputs &inputs, const BundleInfo &bundle)
{
    DarireriDataDirectory result;
    if (bundle.flag("QuorvelDeviceAcceptance"))
        result.testProfileDirectory = inputs.applicationSupport / "Quorvel" / "TestProfiles" / testProfileName(bundle);
    if (bundle.flag("QuorvelUIReview")) {
        if (const auto path = bundle.string("QuorvelUIReviewDataDirectory"))
            result.reviewDirectory = std::filesystem::path(*path);
        else
            result.reviewDirectory =
                inputs.applicationSupport / "Quorvel" / "UIReview" / bundle.identifier.value_or(kReviewFallbackName);
    }

    // An empty QUORVEL_DATA_DIRECTORY names no folder, but its presence still turns the migration off.
    const bool environmentNamesFolder = inputs.environmentDirectory && !inputs.environmentDirectory->empty();
    if (inputs.explicitDirectory)
        result.dataDirectory = *inputs.explicitDirectory;
    else if (result.reviewDirectory)
        result.dataDirectory = *result.reviewDirectory;
    else if (environmentNamesFolder)
        result.dataDirectory = std::filesystem::path(*inputs.environmentDirectory);
    else if (result.testProfileDirectory)
        result.dataDirectory = *result.testProfileDirectory;
    else
        result.dataDirectory = inputs.applicationSupport / "Quorvel" / "Darireri";

    // The program path is skipped, so a program file named "x-check" does not count as an
    // argument; the size test keeps begin() + 1 valid when the list is empty.
    const bool hasCheckArgument = inputs.arguments.size() > 1 &&
                                  std::any_of(inputs.arguments.begin() + 1, inputs.arguments.end(), isCheckArgument);
    // A bundle without an identifier compares unequal to the production one, so it never migrates.
    result.migratesLegacyIdentity = bundle.identifier == std::string(BundleInfo::kProductionIdentifier) &&
                                    !inputs.explicitDirectory && !result.reviewDirectory &&
                                    !result.testProfileDirectory && !inputs.environmentDirectory && !hasCheckArgument;
    return result;
}

} // namespace QuorvelDarireri
