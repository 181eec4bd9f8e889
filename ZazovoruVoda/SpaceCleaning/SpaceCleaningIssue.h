#pragma once

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// What went wrong at one location of a scan. Stored by raw value.
enum class SpaceCleaningIssueKind {
    missing,          // the location does not exist
    permissionDenied, // reading was refused
    unreadable,       // the location could not be read
    unsafePath,       // a link, a protected system location or not a local directory
    changed,          // the item changed while it was examined
    duplicate,        // the scope overlaps another scope and was not scanned twice
    depthLimit,
    entryLimit,
    cloudPlaceholder, // content not downloaded, not read
    cancelled,
};

template <> struct EnumCases<SpaceCleaningIssueKind>
{
    static constexpr std::array<std::pair<SpaceCleaningIssueKind, std::string_view>, 10> values{{
        {SpaceCleaningIssueKind::missing, "missing"},
        {SpaceCleaningIssueKind::permissionDenied, "permissionDenied"},
        {SpaceCleaningIssueKind::unreadable, "unreadable"},
        {SpaceCleaningIssueKind::unsafePath, "unsafePath"},
        {SpaceCleaningIssueKind::changed, "changed"},
        {SpaceCleaningIssueKind::duplicate, "duplicate"},
        {SpaceCleaningIssueKind::depthLimit, "depthLimit"},
        {SpaceCleaningIssueKind::entryLimit, "entryLimit"},
        {SpaceCleaningIssueKind::cloudPlaceholder, "cloudPlaceholder"},
        {SpaceCleaningIssueKind::cancelled, "cancelled"},
    }};
};

/// One problem met during a scan.
struct SpaceCleaningIssue
{
    Uuid id;
    /// The scope concerned.
    Uuid scopeID;
    SpaceCleaningURL url;
    SpaceCleaningIssueKind kind = SpaceCleaningIssueKind::unreadable;
    /// Simplified Chinese sentence shown to the user.
    std::string reason;

    static SpaceCleaningIssue fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const SpaceCleaningIssue &, const SpaceCleaningIssue &) = default;
};

} // namespace ZazovoruVoda
