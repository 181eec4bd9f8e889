#pragma once

// How much of a drawn bar is filled: the share of its middle row that differs from the same bar drawn empty.

#include <QColor>
#include <QImage>
#include <cstdlib>

namespace QuorvelDarireri::NetworkBarShare {

/// The filled share (0 to 1) of `bar` against `empty`, the same bar at the same size with nothing filled: a column of
/// the middle row counts when its colour or its opacity differs clearly from the empty bar's there (a track may be
/// the fill's own colour, faint).
inline double filled(const QImage &bar, const QImage &empty)
{
    if (bar.size() != empty.size() || bar.width() == 0)
        return -1;
    const int y = bar.height() / 2;
    int count = 0;
    for (int x = 0; x < bar.width(); ++x) {
        const QColor a = bar.pixelColor(x, y);
        const QColor b = empty.pixelColor(x, y);
        const int difference = std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                               std::abs(a.blue() - b.blue()) + std::abs(a.alpha() - b.alpha());
        if (difference > 24)
            ++count;
    }
    return static_cast<double>(count) / bar.width();
}

} // namespace QuorvelDarireri::NetworkBarShare
