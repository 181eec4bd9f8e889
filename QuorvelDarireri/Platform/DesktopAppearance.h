#pragma once

#include <QObject>

namespace QuorvelDarireri {

/// The desktop's light or dark scheme and its Reduce Motion setting, as the workbench needs them to resolve the
/// `system` appearance and to honour the system's motion switch.
class DesktopAppearance : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~DesktopAppearance() override = default;

    /// True when the desktop prefers a light scheme.
    virtual bool isLight() const = 0;
    /// True when the desktop itself told its scheme; false when `isLight` is a guess (no portal, or no preference),
    /// which says nothing about, say, the colour of a panel.
    virtual bool knowsScheme() const { return true; }
    /// True when the desktop asks applications to reduce motion (animations turned off).
    virtual bool reducesMotion() const = 0;

Q_SIGNALS:
    /// Either value changed.
    void changed();
};

} // namespace QuorvelDarireri
