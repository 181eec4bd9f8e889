#pragma once

#include <QFont>
#include <QString>
#include <vector>

namespace QuorvelDarireri {

/// The cleaning pages' one rule for arrangements that depend on room: candidates are tried in their order, each
/// measured at its natural single-line width, and the first that fits the width offered wins; the last candidate
/// is the fallback that always fits (it stacks or truncates).
namespace SpaceCleaningFirstFit {

/// The index of the first width not above `available`; the last index when none fits (0 for no candidates).
int choose(const std::vector<double> &naturalWidths, double available);
/// The same over texts measured in `font`.
int chooseText(const std::vector<QString> &texts, const QFont &font, double available);
/// The natural one-line width of `text` in `font`.
double textWidth(const QString &text, const QFont &font);

} // namespace SpaceCleaningFirstFit

} // namespace QuorvelDarireri
