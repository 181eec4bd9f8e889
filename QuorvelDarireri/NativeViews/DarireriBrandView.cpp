/*
 * Paints the application icon with the product name beside it and follows icon changes announced
 * through the notification center. The name and its font come from two shared helpers, so the
 * measured width and the painted text agree. An announcement passes through a zero-delay timer
 * before the view asks for a repaint, and paintEvent then fetches the icon afresh, so no image is
 * cached here.
 */
#include "QuorvelDarireri/NativeViews/DarireriBrandView.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/NativeViews/ApplicationIconSource.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace QuorvelDarireri {

namespace {

const QString &brandProductName()
{
    static const QString name = QStringLiteral("Quorvel");
    return name;
}

const QFont &brandNameFont()
{
    // Made at the first call and kept, so a later change of the application font does not reach
    // the brand.
    static const QFont font = darireriFont(22, QFont::Normal);
    return font;
}

} // namespace

DarireriBrandView::DarireriBrandView(ApplicationIconSource *icons, NotificationCenter *notifications,
                                     const QRect &frame, QWidget *parent)
    : FlippedView(frame, parent), m_icons(icons)
{
    DarireriAccessibility::setRole(this, QAccessible::Graphic);
    setAccessibleName(brandProductName());
    if (notifications != nullptr) {
        m_iconChanges = notifications->observe(QString::fromLatin1(ApplicationIconSource::kDidChangeNotification), this,
                                               [this](const QVariantMap &) {
                                                   QPointer<DarireriBrandView> view(this);
                                                   // With this view as the timer's context, the call is
                                                   // dropped if the view is destroyed first.
                                                   QTimer::singleShot(0, this, [view] {
                                                       if (!view)
                                                           return;
                                                       view->update();
                                                       // update() merely schedules the paint, so listeners
                                                       // hear this before the new icon has been drawn.
                                                       Q_EMIT view->iconRefreshed();
                                                   });
                                               });
    }
}

DarireriBrandView::~DarireriBrandView()
{
    // Without a notification center the connection is a default one, and disconnecting it does
    // nothing.
    disconnect(m_iconChanges);
}

int DarireriBrandView::preferredWidth()
{
    // The 32 is the text's left offset in paintEvent: an advance of 80.3 gives 81 + 32 = 113,
    // which leaves the name its full 81.
    return int(std::ceil(QFontMetricsF(brandNameFont()).horizontalAdvance(brandProductName()))) + 32;
}

void DarireriBrandView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (m_icons != nullptr) {
        const QIcon icon = m_icons->image(26);
        if (!icon.isNull())
            icon.paint(&painter, QRect(0, 4, 26, 26));
    }
    painter.setFont(brandNameFont());
    painter.setPen(Palette::ink());
    painter.drawText(QRectF(32, 0, std::max(0, width() - 32), height()), Qt::AlignLeft | Qt::AlignVCenter,
                     brandProductName());
}

} // namespace QuorvelDarireri
