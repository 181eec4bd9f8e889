#include "QuorvelDarireri/HomePage/HomeAccessibleRegion.h"

namespace QuorvelDarireri {

HomeAccessibleRegion::HomeAccessibleRegion(const QString &identifier, QWidget *card) : QWidget(card)
{
    setObjectName(identifier);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

} // namespace QuorvelDarireri
