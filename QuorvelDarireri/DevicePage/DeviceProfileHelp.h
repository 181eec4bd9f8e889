#pragma once

#include "QuorvelDarireri/DevicePage/DeviceCardContent.h"

#include <QRectF>
#include <QString>
#include <vector>

namespace QuorvelDarireri {

/// A painted part of the profile card that explains itself when the pointer rests on it.
struct DeviceProfileHelpRegion
{
    QRectF frame;
    QString text;
    friend bool operator==(const DeviceProfileHelpRegion &, const DeviceProfileHelpRegion &) = default;
};

/// The help texts of the profile card and the parts that carry them, laid out as `DeviceCardContent` paints the card.
namespace DeviceProfileHelp {

/// On the wide row's "CPU" fact and the column's "核心构成" row.
QString coreKinds();
/// On the identity block's "型号标识：" line.
QString modelIdentifier();
/// The parts with help for a content area and its layout, in the card's coordinates.
std::vector<DeviceProfileHelpRegion> regions(const QRectF &content, const DeviceProfileLayout &layout);
/// The help of the part under `point`; empty where there is none.
QString at(const QRectF &content, const DeviceProfileLayout &layout, const QPointF &point);

} // namespace DeviceProfileHelp
} // namespace QuorvelDarireri
