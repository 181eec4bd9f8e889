#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// One paragraph of release notes: its heading line without a list marker, and the lines that follow it.
struct AppUpdateReleaseNote
{
    /// Never empty.
    std::string title;
    std::optional<std::string> detail;

    friend bool operator==(const AppUpdateReleaseNote &, const AppUpdateReleaseNote &) = default;
};

/// One offered release as the program shows and keeps it. Stored as JSON under "QuorvelAvailableUpdate": keys
/// "build", "version", "publishedAt" (seconds since 2001-01-01 UTC), "notes" (objects with "title" and
/// optional "detail"), "downloadSize", "informationURL", "informationOnly"; a field that is none is left out;
/// "version", "notes" and "informationOnly" are required; unknown keys are ignored.
struct AppUpdateRelease
{
    /// The machine-readable version the update carries (its build number).
    std::optional<std::string> build;
    /// The version shown to the user.
    std::string version;
    std::optional<Date> publishedAt;
    std::vector<AppUpdateReleaseNote> notes;
    /// Bytes to download, only when the feed gives a positive size.
    std::optional<std::int64_t> downloadSize;
    /// The release page, only when it passed the allow-list.
    std::optional<std::string> informationURL;
    /// The release only points to information and has nothing to download.
    bool informationOnly = false;

    friend bool operator==(const AppUpdateRelease &, const AppUpdateRelease &) = default;

    Json toJson() const;
    /// The stored text of `toJson()`.
    std::string encoded() const;
    /// Throws `DecodingError` for a document that is not the stored form.
    static AppUpdateRelease fromJson(const Json &json);
    /// The stored release, or none for bytes that are not one (a damaged value is ignored, never shown).
    static std::optional<AppUpdateRelease> decode(std::string_view bytes);
};

} // namespace ZazovoruVoda
