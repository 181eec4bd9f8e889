#include "QuorvelDarireri/WorkbenchScene/WorkbenchBrandMark.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/Launcher/ApplicationIconController.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace QuorvelDarireri {

WorkbenchBrandMark::WorkbenchBrandMark(ApplicationIconController *icons, NotificationCenter *notifications,
                                       double pointSize, QWidget *parent)
    : QWidget(parent), m_icons(icons), m_pointSize(pointSize)
{
    setObjectName(QStringLiteral("workbench-brand-mark"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // The dialog's title beside the mark says whose it is; a screen reader has nothing to read in the picture.
    WorkbenchDecoration::hideFromAccessibility(this);
    // Rounded up so a fractional size is not clipped: 32.5 points gives a 33-wide widget.
    const int side = int(std::ceil(pointSize));
    setFixedSize(side, side);
    if (notifications != nullptr) {
        m_iconChanges = notifications->observe(QString::fromLatin1(ApplicationIconController::kDidChangeNotification),
                                               this, [this](const QVariantMap &) {
                                                   // The announcement comes before the new icon is in place: draw on
                                                   // the next turn.
                                                   QPointer<WorkbenchBrandMark> mark(this);
                                                   QTimer::singleShot(0, this, [mark] {
                                                       if (!mark)
                                                           return;
                                                       // update() only queues a paint, so listeners hear
                                                       // the signal before the new icon is drawn.
                                                       mark->update();
                                                       Q_EMIT mark->iconRefreshed();
                                                   });
                                               });
    }
}

WorkbenchBrandMark::~WorkbenchBrandMark()
{
    // Without a notification center the connection is still default-constructed, and disconnecting
    // it does nothing.
    disconnect(m_iconChanges);
}

bool WorkbenchBrandMark::drawsFallback() const
{
    return m_icons == nullptr || m_icons->image(m_pointSize).isNull();
}

QSize WorkbenchBrandMark::sizeHint() const
{
    const int side = int(std::ceil(m_pointSize));
    return QSize(side, side);
}

void WorkbenchBrandMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Centres the exact size in the rounded-up widget: 32.5 points in 33 leaves 0.25 on each side.
    const QRectF square((width() - m_pointSize) / 2, (height() - m_pointSize) / 2, m_pointSize, m_pointSize);
    const QIcon icon = m_icons != nullptr ? m_icons->image(m_pointSize) : QIcon();
    if (!icon.isNull()) {
        const qreal ratio = std::max<qreal>(1, painter.device()->devicePixelRatioF());
        // At ratio 2, a 32-point mark asks for 64 pixels a side. QIcon may return a smaller pixmap
        // than asked, so the whole pixmap is stretched over the square.
        const QPixmap pixmap = icon.pixmap(square.size().toSize(), ratio);
        painter.drawPixmap(square, pixmap, QRectF(pixmap.rect()));
        return;
    }
    // The stand-in in a secondary tone, as a hierarchical symbol would draw.
    WorkbenchSymbol::paint(painter, square, QString::fromLatin1(kFallbackSymbol),
                           WorkbenchEnvironment::paletteOf(this).secondaryText());
}

} // namespace QuorvelDarireri
