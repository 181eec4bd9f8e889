/*
 * Turns a target kind into display data: the title is converted from the shared launcher text, the
 * symbol name is chosen here.
 */
#include "QuorvelDarireri/Editors/TargetKindStyle.h"

namespace QuorvelDarireri {

QString TargetKindStyle::title(ZazovoruVoda::TargetKind kind)
{
    const std::string_view text = ZazovoruVoda::title(kind);
    // The length is passed on because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString TargetKindStyle::symbol(ZazovoruVoda::TargetKind kind)
{
    using ZazovoruVoda::TargetKind;
    switch (kind) {
    case TargetKind::app:
        return QStringLiteral("app.dashed");
    case TargetKind::file:
        return QStringLiteral("doc");
    case TargetKind::folder:
        return QStringLiteral("folder");
    case TargetKind::web:
        return QStringLiteral("globe");
    case TargetKind::shortcut:
        return QStringLiteral("sparkles");
    case TargetKind::tool:
        return QStringLiteral("rectangle.3.group");
    case TargetKind::shell:
        return QStringLiteral("terminal");
    }
    // Reached only by a value outside the listed kinds, which gets a null string.
    return {};
}

} // namespace QuorvelDarireri
