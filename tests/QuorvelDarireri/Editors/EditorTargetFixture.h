#pragma once

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QString>
#include <QUrl>
#include <filesystem>
#include <optional>
#include <string>

namespace QuorvelDarireriTests {

/// A target as the editor cards receive it from a source: its kind, its shown name and where it lives.
inline ZazovoruVoda::LaunchTarget editorTarget(ZazovoruVoda::TargetKind kind, const std::string &name,
                                               const std::string &location)
{
    ZazovoruVoda::LaunchTarget made;
    made.kind = kind;
    made.name = name;
    made.location = location;
    return made;
}

/// Resolves a target to its file while that file exists, as the card host's services do for picked files.
inline std::optional<QUrl> editorExistingFileURL(const ZazovoruVoda::LaunchTarget &target)
{
    if (!std::filesystem::exists(target.location))
        return std::nullopt;
    return QUrl::fromLocalFile(QString::fromStdString(target.location));
}

} // namespace QuorvelDarireriTests
