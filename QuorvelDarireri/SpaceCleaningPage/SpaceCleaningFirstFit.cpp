/*
 * Picks the first layout candidate whose measured one-line width fits the room; texts are measured
 * first, all in one font, and the widths then go through the same choice.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFirstFit.h"

#include <QFontMetricsF>

namespace QuorvelDarireri::SpaceCleaningFirstFit {

int choose(const std::vector<double> &naturalWidths, double available)
{
    // Widths {300, 200, 90} with 210 available give index 1; with 50 available nothing fits and
    // the last index, 2, is returned.
    for (std::size_t index = 0; index < naturalWidths.size(); ++index)
        if (naturalWidths[index] <= available)
            return int(index);
    return naturalWidths.empty() ? 0 : int(naturalWidths.size()) - 1;
}

double textWidth(const QString &text, const QFont &font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

int chooseText(const std::vector<QString> &texts, const QFont &font, double available)
{
    std::vector<double> widths;
    widths.reserve(texts.size());
    for (const QString &text : texts)
        widths.push_back(textWidth(text, font));
    return choose(widths, available);
}

} // namespace QuorvelDarireri::SpaceCleaningFirstFit
