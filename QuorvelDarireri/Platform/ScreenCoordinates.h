#pragma once

#include "ZazovoruVoda/Workbench/ScreenRect.h"

#include <QRect>

namespace QuorvelDarireri::ScreenCoordinates {

/// Stored screen geometry keeps the convention of the program's documents: origin at the bottom left of the main
/// screen, y up. Qt's global coordinates have their origin at the top left of the virtual desktop with y down;
/// `mainScreen` is the main screen's geometry in Qt's coordinates.
ZazovoruVoda::ScreenRect toStored(const QRect &rect, const QRect &mainScreen);
QRect fromStored(const ZazovoruVoda::ScreenRect &rect, const QRect &mainScreen);

} // namespace QuorvelDarireri::ScreenCoordinates
