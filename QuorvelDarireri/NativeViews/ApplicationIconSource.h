#pragma once

#include <QIcon>

namespace QuorvelDarireri {

/// The program's own icon as the views that draw it see it. The launcher's icon controller implements it; a view
/// holds it without knowing how the icon is chosen or loaded.
class ApplicationIconSource
{
public:
    /// Posted on the notification center after every change of the icon, so views draw it again.
    static constexpr const char *kDidChangeNotification = "Quorvel.applicationIcon.changed";

    virtual ~ApplicationIconSource() = default;

    /// The icon for a point size.
    virtual QIcon image(double pointSize) = 0;
};

} // namespace QuorvelDarireri
