/*
 * Maps a target kind to its display title and two symbol names. The title comes from the kind's
 * own title function, while both symbols are looked up in one constant table, and each symbol
 * method has its own fallback for a kind without a row.
 */
#include "QuorvelDarireri/NativeViews/TargetKindStyle.h"

namespace QuorvelDarireri {

namespace {

/// A kind's symbol where the kind itself is shown (type rows, forms), and the one a target of that kind shows while
/// it has no icon of its own.
struct TargetKindStyleSymbols
{
    ZazovoruVoda::TargetKind kind;
    const char *symbol;
    const char *placeholder;
};

// Rows are found by kind, so their order does not matter. The two names differ only for app and
// shortcut.
constexpr std::array<TargetKindStyleSymbols, 7> targetKindStyleTable{{
    {ZazovoruVoda::TargetKind::app, "app.dashed", "app"},
    {ZazovoruVoda::TargetKind::file, "doc", "doc"},
    {ZazovoruVoda::TargetKind::folder, "folder", "folder"},
    {ZazovoruVoda::TargetKind::web, "globe", "globe"},
    {ZazovoruVoda::TargetKind::shortcut, "sparkles", "square.stack.3d.up"},
    {ZazovoruVoda::TargetKind::tool, "rectangle.3.group", "rectangle.3.group"},
    {ZazovoruVoda::TargetKind::shell, "terminal", "terminal"},
}};

const TargetKindStyleSymbols *targetKindStyleSymbols(ZazovoruVoda::TargetKind kind)
{
    for (const TargetKindStyleSymbols &symbols : targetKindStyleTable)
        if (symbols.kind == kind)
            return &symbols;
    return nullptr;
}

} // namespace

QString TargetKindStyle::title(ZazovoruVoda::TargetKind kind)
{
    // A string_view need not end in a null character, so the length is passed along with the data.
    const std::string_view text = ZazovoruVoda::title(kind);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString TargetKindStyle::symbol(ZazovoruVoda::TargetKind kind)
{
    if (const TargetKindStyleSymbols *symbols = targetKindStyleSymbols(kind))
        return QString::fromLatin1(symbols->symbol);
    return {};
}

QString TargetKindStyle::placeholderSymbol(ZazovoruVoda::TargetKind kind)
{
    if (const TargetKindStyleSymbols *symbols = targetKindStyleSymbols(kind))
        return QString::fromLatin1(symbols->placeholder);
    // Unlike symbol(), which returns an empty string for a kind without a row, this still yields a
    // name to draw.
    return QStringLiteral("app");
}

} // namespace QuorvelDarireri
