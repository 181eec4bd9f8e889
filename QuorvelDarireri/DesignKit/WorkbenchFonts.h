#pragma once

#include <QFont>
#include <QString>

namespace QuorvelDarireri {

/// The interface's type: the desktop's own face for Latin text, and Noto Sans CJK for Chinese before whatever
/// fontconfig would pick (with a Kaiti face installed for the welcome text, fontconfig may otherwise answer Chinese
/// labels with that calligraphic face).
class WorkbenchFonts
{
public:
    static QString chineseFamily();
    /// The interface font at a pixel size and weight (cards measure in points, which are pixels at scale 1).
    static QFont pixelFont(double size, QFont::Weight weight = QFont::Normal);
    /// Sets the application font's family list once, after the application object exists.
    static void applyInterfaceFont();
};

} // namespace QuorvelDarireri
