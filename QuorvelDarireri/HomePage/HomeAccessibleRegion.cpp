#include "QuorvelDarireri/HomePage/HomeAccessibleRegion.h"

#include <QHelpEvent>
#include <QToolTip>

namespace QuorvelDarireri {

HomeAccessibleRegion::HomeAccessibleRegion(const QString &identifier, QWidget *card) : QWidget(card)
{
    setObjectName(identifier);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

bool HomeAccessibleRegion::showHelp(QWidget *card, QHelpEvent *event)
{
    const HomeAccessibleRegion *found = nullptr;
    QRect place;
    // Children come after their parents in the list, so the last match is the innermost.
    for (const HomeAccessibleRegion *region : card->findChildren<HomeAccessibleRegion *>()) {
        if (!region->isVisibleTo(card) || region->toolTip().isEmpty())
            continue;
        const QRect area(region->mapTo(card, QPoint(0, 0)), region->size());
        if (area.contains(event->pos())) {
            found = region;
            place = area;
        }
    }
    if (found == nullptr)
        return false;
    QToolTip::showText(event->globalPos(), found->toolTip(), card, place);
    event->accept();
    return true;
}

} // namespace QuorvelDarireri
