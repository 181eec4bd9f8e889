#pragma once

#include <QAccessible>
#include <QString>

class QAccessibleInterface;

namespace QuorvelDarireri {

/// The text kind under which a painted part of a card (which has no object of its own) answers its accessibility
/// identifier; a widget's identifier is its object name.
inline constexpr QAccessible::Text kDeviceAccessibleIdentifierText = QAccessible::UserText;

/// The accessibility identifier of an element: the object name of its object, or the identifier a painted part
/// answers; empty without either.
QString deviceAccessibleIdentifier(QAccessibleInterface *element);

/// Gives the dashboard's card drawings an accessibility interface whose children, after the child widgets, are the
/// card's painted parts (`DeviceCardContent::accessibleParts`), each with its identifier, role, text and frame.
/// Installed once; later calls do nothing.
void installDeviceCardAccessibility();

} // namespace QuorvelDarireri
