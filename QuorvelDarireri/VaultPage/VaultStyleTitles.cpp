/*
 * Turns the style choices of a vault text into display names, one overload per enum, so the
 * argument's type picks the table. Nothing is stored, and each call builds its answer from a
 * literal.
 */
#include "QuorvelDarireri/VaultPage/VaultStyleTitles.h"

namespace QuorvelDarireri {

using ZazovoruVoda::VaultFontFamily;
using ZazovoruVoda::VaultHighlightColor;
using ZazovoruVoda::VaultTextColor;

// The switch has no default, so a compiler that checks enum switches can point out an enumerator
// without a case.
QString vaultTitle(VaultFontFamily family)
{
    switch (family) {
    case VaultFontFamily::system:
        return QStringLiteral("系统字体");
    case VaultFontFamily::serif:
        return QStringLiteral("宋体");
    case VaultFontFamily::monospaced:
        return QStringLiteral("系统等宽");
    case VaultFontFamily::pingFang:
        return QStringLiteral("苹方");
    case VaultFontFamily::kaiti:
        return QStringLiteral("楷体");
    case VaultFontFamily::heiti:
        return QStringLiteral("黑体");
    case VaultFontFamily::helvetica:
        return QStringLiteral("Helvetica Neue");
    case VaultFontFamily::georgia:
        return QStringLiteral("Georgia");
    case VaultFontFamily::menlo:
        return QStringLiteral("Menlo");
    }
    // Reached only by a value outside the listed ones, such as one cast from a raw number; the
    // caller gets a null string.
    return {};
}

QString vaultTitle(VaultTextColor color)
{
    switch (color) {
    case VaultTextColor::automatic:
        return QStringLiteral("自动");
    case VaultTextColor::red:
        return QStringLiteral("红色");
    case VaultTextColor::orange:
        return QStringLiteral("橙色");
    case VaultTextColor::green:
        return QStringLiteral("绿色");
    case VaultTextColor::blue:
        return QStringLiteral("蓝色");
    case VaultTextColor::purple:
        return QStringLiteral("紫色");
    case VaultTextColor::gray:
        return QStringLiteral("灰色");
    }
    return {};
}

// Some names are the same for text and highlight: green is 绿色 in both, so a title alone doesn't
// tell which kind it came from.
QString vaultTitle(VaultHighlightColor color)
{
    switch (color) {
    case VaultHighlightColor::none:
        return QStringLiteral("无高亮");
    case VaultHighlightColor::yellow:
        return QStringLiteral("黄色");
    case VaultHighlightColor::green:
        return QStringLiteral("绿色");
    case VaultHighlightColor::blue:
        return QStringLiteral("蓝色");
    case VaultHighlightColor::pink:
        return QStringLiteral("粉色");
    case VaultHighlightColor::purple:
        return QStringLiteral("紫色");
    }
    return {};
}

} // namespace QuorvelDarireri
