#pragma once

#include <QColor>

namespace QuorvelDarireri::WorkbenchReadableText {

/// The contrast ratio of two opaque colours (WCAG 2): 1 for equal, 21 for black on white.
double contrast(const QColor &first, const QColor &second);

/// `top` (with its alpha) laid over the opaque `below`.
QColor over(const QColor &top, const QColor &below);

/// `text` as it stands where it reads at least `ratio`:1 on `ground`; otherwise moved towards `towards` (the look's
/// ink) in small steps until it does. A look's given colour (an accent) stays as given wherever it already reads.
QColor onGround(const QColor &text, const QColor &ground, const QColor &towards, double ratio);

} // namespace QuorvelDarireri::WorkbenchReadableText
