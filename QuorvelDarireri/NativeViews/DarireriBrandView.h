#pragma once

#include "QuorvelDarireri/NativeViews/FlippedView.h"

#include <QMetaObject>

namespace QuorvelDarireri {

class ApplicationIconSource;
class NotificationCenter;

/// The header's brand: the application icon at 26 points and the product name "Quorvel" at x 32 in the 22-point
/// type. An image for accessibility, named "Quorvel". When the icon controller announces a new icon the view
/// redraws on the next turn of the event loop, once the new icon is in place.
class DarireriBrandView final : public FlippedView
{
    Q_OBJECT

public:
    /// Either service may be null (no icon, no change announcements).
    DarireriBrandView(ApplicationIconSource *icons, NotificationCenter *notifications, const QRect &frame,
                      QWidget *parent);
    ~DarireriBrandView() override;

    /// The frame width the controller gives the brand: the name's width in the 22-point type, rounded up, plus 32.
    static int preferredWidth();

Q_SIGNALS:
    /// The deferred redraw after an icon change ran (for observers that wait for it).
    void iconRefreshed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ApplicationIconSource *m_icons;
    QMetaObject::Connection m_iconChanges;
};

} // namespace QuorvelDarireri
