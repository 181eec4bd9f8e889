#pragma once

#include <QRect>
#include <QString>
#include <vector>

namespace QuorvelDarireri {

/// A protection badge of the process list as assistive technology sees it: the badges are painted by the rows'
/// delegate, so each stands in the accessibility tree as an element of its own.
struct DeviceProcessBadgePart
{
    /// "qz.device.process.protection." and the pid of the row's first process.
    QString identifier;
    /// The row's name, the badge and "，查看保护说明".
    QString label;
    /// The protection's reason, a line break and its guidance.
    QString toolTip;
    /// In the list viewport's coordinates.
    QRect frame;
};

/// Gives the process explorer page an accessibility interface whose children, after its child widgets, are the
/// protection badges of the visible rows, each a button with its identifier (answered as
/// `kDeviceAccessibleIdentifierText`), label, tooltip as description and frame. Installed once.
void installDeviceProcessBadgeAccessibility();

} // namespace QuorvelDarireri
