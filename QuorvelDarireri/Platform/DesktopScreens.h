#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// One attached screen in the toolkit's coordinates (origin at the top left of the virtual desktop, y down).
struct DesktopScreen
{
    /// The whole screen.
    QRect geometry;
    /// What the desktop's panels and docks leave free of it.
    QRect availableGeometry;

    friend bool operator==(const DesktopScreen &, const DesktopScreen &) = default;
};

/// The desktop's screens, which whatever places a window by them reads: the attached screens, the main one (which
/// stored places count from) first, and what changed among them. The root makes the one over the session's
/// display; tests hand one holding the screens they set.
class DesktopScreens : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~DesktopScreens() override = default;

    /// The attached screens, the main one first and the rest in the system's order; empty with none.
    virtual std::vector<DesktopScreen> screens() const = 0;

    /// The main screen; none with no screen attached.
    std::optional<DesktopScreen> mainScreen() const;
    /// The first screen whose whole geometry holds `point`; none when it lies on none.
    std::optional<DesktopScreen> screenAt(const QPoint &point) const;

Q_SIGNALS:
    /// A screen was attached (it is among `screens()` already).
    void screenAdded();
    /// A screen was taken away.
    void screenRemoved();
    /// Another screen became the main one.
    void mainScreenChanged();
    /// A screen's geometry or its free area changed (a new resolution, a panel that takes part of a screen).
    void areasChanged();
};

/// The main screen of `screens`; none without the service (nothing attached to hand it) or without a screen.
std::optional<DesktopScreen> mainScreenOf(const DesktopScreens *screens);

} // namespace QuorvelDarireri
