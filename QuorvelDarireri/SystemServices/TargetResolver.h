#pragma once

#include "QuorvelDarireri/Platform/FileBookmarking.h"
#include "QuorvelDarireri/SystemServices/ApplicationNames.h"

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QUrl>
#include <optional>
#include <string>

namespace QuorvelDarireri {

/// Converts between launch targets and the URLs they open: a stored target's URL (following its bookmark
/// first, so a renamed or moved item still opens), and a new target from an item the user picked.
class TargetResolver
{
public:
    explicit TargetResolver(FileBookmarking &bookmarks,
                            std::string locale = std::string(ApplicationNames::interfaceLocale));

    /// The URL the target opens: a web target's template filled with no values (none when it has variables or
    /// does not parse); a shortcut's or tool's location read as a URL; for local kinds the bookmarked item when
    /// it resolves and exists, else the location when an item exists there; none otherwise.
    std::optional<QUrl> url(const ZazovoruVoda::LaunchTarget &target) const;

    /// A new target of `kind` for the item at an absolute path: links resolved and the path standardised; an
    /// application named and given keywords by `ApplicationNames` and its desktop id as identifier; any other
    /// item named after its file, with the file name without extension as keywords; a bookmark when one can be
    /// made; no icon.
    ZazovoruVoda::LaunchTarget target(ZazovoruVoda::TargetKind kind, const std::string &path) const;

private:
    FileBookmarking &m_bookmarks;
    std::string m_locale;
};

} // namespace QuorvelDarireri
