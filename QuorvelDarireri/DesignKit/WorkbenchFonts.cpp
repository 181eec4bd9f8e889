/*
 * Builds fonts by pixel size and adds the Chinese family to the application font as a fallback.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

QFont WorkbenchFonts::pixelFont(double size, QFont::Weight weight)
{
    QFont font;
    // `setPixelSize` needs a positive size: 12.5 rounds to 13, while 0.3 rounds to 0 and is raised
    // to 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(weight);
    return font;
}

QString WorkbenchFonts::chineseFamily()
{
    return QStringLiteral("Noto Sans CJK SC");
}

void WorkbenchFonts::applyInterfaceFont()
{
    QFont font = QApplication::font();
    QStringList families = font.families();
    if (families.isEmpty())
        families.append(font.family());
    if (families.contains(chineseFamily()) || !QFontDatabase::families().contains(chineseFamily()))
        return;
    // Appended last, so the faces already listed keep precedence.
    families.append(chineseFamily());
    font.setFamilies(families);
    QApplication::setFont(font);
}

} // namespace QuorvelDarireri
