/*
 * Picks and draws the picture of a launch target, either as a small fixed-size widget or directly
 * through the static paint(). Both ways share one path: paint() asks image() for a cached picture
 * and, when that is null, draws the symbol of the target's kind in the palette's secondary text
 * colour. The widget only stores the target and schedules a repaint when it changes.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingIcon.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/NativeViews/IconCache.h"

#include <QPainter>

namespace QuorvelDarireri {

using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

WorkbenchBindingIcon::WorkbenchBindingIcon(LaunchTarget target, QWidget *parent)
    : QWidget(parent), m_target(std::move(target))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QString());
    setFixedSize(18, 18);
}

void WorkbenchBindingIcon::setTarget(LaunchTarget target)
{
    // An equal target costs no repaint.
    if (target == m_target)
        return;
    m_target = std::move(target);
    update();
}

QImage WorkbenchBindingIcon::image(const LaunchTarget &target)
{
    // A shell target with icon data of its own skips this branch and reaches the cache unchanged.
    if (target.kind == TargetKind::shell && !target.iconData) {
        // The cache fetches desktop icons for files; a script is a file to the desktop.
        LaunchTarget asFile = target;
        asFile.kind = TargetKind::file;
        return IconCache::shared().icon(asFile);
    }
    return IconCache::shared().icon(target);
}

QString WorkbenchBindingIcon::symbol(TargetKind kind)
{
    switch (kind) {
    case TargetKind::web:
        return QStringLiteral("globe");
    case TargetKind::shortcut:
        return QStringLiteral("square.stack.3d.up");
    case TargetKind::tool:
        return QStringLiteral("rectangle.3.group");
    case TargetKind::app:
        return QStringLiteral("app");
    case TargetKind::file:
        return QStringLiteral("doc");
    case TargetKind::folder:
        return QStringLiteral("folder");
    case TargetKind::shell:
        return QStringLiteral("terminal");
    }
    return QStringLiteral("doc");
}

void WorkbenchBindingIcon::paint(QPainter &painter, const QRectF &rect, const LaunchTarget &target,
                                 const ThemePalette &palette)
{
    const QImage picture = image(target);
    if (!picture.isNull()) {
        // Works in device-independent units, so a 2x picture is measured at its logical size. The
        // picture is scaled up or down to touch the rect on one axis and centred on the other:
        // 32x16 in an 18x18 rect at the origin becomes 18x9, drawn from y = 9 - 4.5 = 4.5.
        QSizeF size = picture.deviceIndependentSize();
        size.scale(rect.size(), Qt::KeepAspectRatio);
        const QRectF frame(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2, size.width(),
                           size.height());
        // The painter belongs to the caller, so the smoothing hint is undone after this one draw.
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(frame, picture);
        painter.restore();
        return;
    }
    WorkbenchSymbol::paint(painter, rect.adjusted(2, 2, -2, -2), symbol(target.kind), palette.secondaryText());
}

void WorkbenchBindingIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter, QRectF(rect()), m_target, WorkbenchEnvironment::paletteOf(this));
}

} // namespace QuorvelDarireri
