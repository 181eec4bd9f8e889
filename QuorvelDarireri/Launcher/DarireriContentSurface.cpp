#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"

#include <QWheelEvent>

namespace QuorvelDarireri {

DarireriContentSurface::DarireriContentSurface(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("darireri-content"));
}

void DarireriContentSurface::wheelEvent(QWheelEvent *event)
{
    if (scrollHandler && scrollHandler(*event)) {
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

} // namespace QuorvelDarireri
