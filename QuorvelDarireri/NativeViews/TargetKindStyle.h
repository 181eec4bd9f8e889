#pragma once

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QString>
#include <array>

namespace QuorvelDarireri {

/// How every binding view names and pictures a target kind.
struct TargetKindStyle
{
    /// "应用", "文件", "文件夹", "网页", "快捷指令", "Quorvel 工具", "Shell 脚本".
    static QString title(ZazovoruVoda::TargetKind kind);
    /// "app.dashed", "doc", "folder", "globe", "sparkles", "rectangle.3.group", "terminal".
    static QString symbol(ZazovoruVoda::TargetKind kind);
    /// The symbol a missing icon shows: "app", "doc", "folder", "globe", "square.stack.3d.up",
    /// "rectangle.3.group", "terminal".
    static QString placeholderSymbol(ZazovoruVoda::TargetKind kind);
    /// The kinds the binding type chooser offers, in its row order (the tool kind is not offered).
    static constexpr std::array<ZazovoruVoda::TargetKind, 6> chooserKinds{
        ZazovoruVoda::TargetKind::app, ZazovoruVoda::TargetKind::file,     ZazovoruVoda::TargetKind::folder,
        ZazovoruVoda::TargetKind::web, ZazovoruVoda::TargetKind::shortcut, ZazovoruVoda::TargetKind::shell,
    };
};

} // namespace QuorvelDarireri
