/*
 * Appends the Chinese family to the application font's families, so the font in use keeps its
 * place and the added one serves as a fallback.
 */
#include "QuorvelDarireri/Workbench/WorkbenchFonts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace QuorvelDarireri {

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
    // A second call changes nothing, nor does a system without the family.
    if (families.contains(chineseFamily()) || !QFontDatabase::families().contains(chineseFamily()))
        return;
    families.append(chineseFamily());
    font.setFamilies(families);
    QApplication::setFont(font);
}

} // namespace QuorvelDarireri
