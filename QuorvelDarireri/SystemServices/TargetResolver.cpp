/*
 * Turns stored launch targets into URLs and picked paths into new targets. Looking up a URL
 * branches on the kind: a web target is filled from its template, another non-file kind is parsed
 * strictly, and a file kind tries its bookmark before its stored path. Creating a target goes the
 * other way: the path is standardised first, then the name, keywords and bookmark are all derived
 * from that one result.
 */
#include "QuorvelDarireri/SystemServices/TargetResolver.h"

#include "ZazovoruVoda/Launcher/WebURLTemplate.h"

#include <filesystem>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

bool itemExists(const std::string &path)
{
    // The error code overload makes a path that cannot be examined count as missing instead of
    // throwing.
    std::error_code error;
    return std::filesystem::exists(path, error);
}

std::string standardized(const std::string &path)
{
    std::error_code error;
    auto resolved = std::filesystem::weakly_canonical(path, error);
    if (error)
        resolved = std::filesystem::path(path).lexically_normal();
    std::string text = resolved.string();
    // A path ending in a slash has an empty file name, which would leave the target unnamed; the
    // root itself keeps its slash.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

} // namespace

TargetResolver::TargetResolver(FileBookmarking &bookmarks, std::string locale)
    : m_bookmarks(bookmarks), m_locale(std::move(locale))
{
}

std::optional<QUrl> TargetResolver::url(const LaunchTarget &target) const
{
    if (target.kind == TargetKind::web) {
        try {
            // The core has already checked the address; tolerant parsing keeps literal non-ASCII text such as a
            // Chinese path, which strict parsing refuses.
            const QUrl url(QString::fromStdString(ZazovoruVoda::WebURLTemplate(target.location).resolvedURL({})));
            return url.isValid() ? std::optional(url) : std::nullopt;
        } catch (const ZazovoruVoda::Error &) {
            return std::nullopt;
        }
    }
    if (!ZazovoruVoda::isFileSystem(target.kind)) {
        const QUrl url(QString::fromStdString(target.location), QUrl::StrictMode);
        return url.isValid() && !url.isEmpty() ? std::optional(url) : std::nullopt;
    }
    if (target.bookmark) {
        if (const auto resolved = m_bookmarks.resolve(*target.bookmark); resolved && itemExists(*resolved))
            return QUrl::fromLocalFile(QString::fromStdString(*resolved));
    }
    // A relative path would depend on the working directory, and a NUL would cut the path short
    // when the system reads it.
    if (!target.location.empty() && target.location.front() == '/' && target.location.find('\0') == std::string::npos &&
        itemExists(target.location))
        return QUrl::fromLocalFile(QString::fromStdString(target.location));
    return std::nullopt;
}

LaunchTarget TargetResolver::target(TargetKind kind, const std::string &path) const
{
    const std::string location = standardized(path);
    const std::filesystem::path item(location);
    LaunchTarget target;
    target.kind = kind;
    target.location = location;
    if (kind == TargetKind::app) {
        if (const auto bundle = ApplicationBundle::open(location)) {
            target.name = ApplicationNames::displayName(*bundle, m_locale);
            target.keywords = ApplicationNames::keywords(*bundle, m_locale);
            target.bundleIdentifier = bundle->identifier();
        } else {
            target.name = ApplicationNames::displayName(location, m_locale);
            target.keywords = ApplicationNames::keywords(location, m_locale);
        }
    } else {
        target.name = item.filename().string();
        // For report.tar.gz the name is the whole file name and the keywords are report.tar, as
        // just the last extension is dropped.
        target.keywords = item.stem().string();
    }
    target.bookmark = m_bookmarks.create(location);
    return target;
}

} // namespace QuorvelDarireri
