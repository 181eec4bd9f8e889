#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// What a found item is. Stored by raw value (the case name); `allCases` keeps this order.
enum class SpaceCleaningKind {
    browserCache,
    packageCache,
    derivedData,
    oldDiagnostic,
    recentDiagnostic,
    downloadedFile,
    installerPackage,
    downloadedDiskImage,
    developmentFile,
    personalFile,
    testApplication,
    testArchive,
    unknownApplication,
    unknownArchive,
    releaseArchive,
    releaseMaterial,
    installedApplication,
    symbolicLink,
    hardLink,
    package,
    runningApplication,
    cloudPlaceholder,
    unsupported,
    developmentEnvironment,
};

template <> struct EnumCases<SpaceCleaningKind>
{
    static constexpr std::array<std::pair<SpaceCleaningKind, std::string_view>, 24> values{{
        {SpaceCleaningKind::browserCache, "browserCache"},
        {SpaceCleaningKind::packageCache, "packageCache"},
        {SpaceCleaningKind::derivedData, "derivedData"},
        {SpaceCleaningKind::oldDiagnostic, "oldDiagnostic"},
        {SpaceCleaningKind::recentDiagnostic, "recentDiagnostic"},
        {SpaceCleaningKind::downloadedFile, "downloadedFile"},
        {SpaceCleaningKind::installerPackage, "installerPackage"},
        {SpaceCleaningKind::downloadedDiskImage, "downloadedDiskImage"},
        {SpaceCleaningKind::developmentFile, "developmentFile"},
        {SpaceCleaningKind::personalFile, "personalFile"},
        {SpaceCleaningKind::testApplication, "testApplication"},
        {SpaceCleaningKind::testArchive, "testArchive"},
        {SpaceCleaningKind::unknownApplication, "unknownApplication"},
        {SpaceCleaningKind::unknownArchive, "unknownArchive"},
        {SpaceCleaningKind::releaseArchive, "releaseArchive"},
        {SpaceCleaningKind::releaseMaterial, "releaseMaterial"},
        {SpaceCleaningKind::installedApplication, "installedApplication"},
        {SpaceCleaningKind::symbolicLink, "symbolicLink"},
        {SpaceCleaningKind::hardLink, "hardLink"},
        {SpaceCleaningKind::package, "package"},
        {SpaceCleaningKind::runningApplication, "runningApplication"},
        {SpaceCleaningKind::cloudPlaceholder, "cloudPlaceholder"},
        {SpaceCleaningKind::unsupported, "unsupported"},
        {SpaceCleaningKind::developmentEnvironment, "developmentEnvironment"},
    }};
};

} // namespace ZazovoruVoda
