#include "QuorvelDarireri/Platform/ScreenCoordinates.h"

#include <cmath>

namespace QuorvelDarireri::ScreenCoordinates {

ZazovoruVoda::ScreenRect toStored(const QRect &rect, const QRect &mainScreen)
{
    const double bottom = double(mainScreen.y() + mainScreen.height()) - double(rect.y() + rect.height());
    return {double(rect.x() - mainScreen.x()), bottom, double(rect.width()), double(rect.height())};
}

QRect fromStored(const ZazovoruVoda::ScreenRect &rect, const QRect &mainScreen)
{
    const double width = rect.standardWidth();
    const double height = rect.standardHeight();
    const double top = double(mainScreen.y() + mainScreen.height()) - (rect.minY() + height);
    return QRect(int(std::lround(rect.minX() + mainScreen.x())), int(std::lround(top)), int(std::lround(width)),
                 int(std::lround(height)));
}

} // namespace QuorvelDarireri::ScreenCoordinates
