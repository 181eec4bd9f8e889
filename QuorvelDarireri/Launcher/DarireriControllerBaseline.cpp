// Plain forms of operations whose full behaviour belongs to the keyboard area of the controller; each is
// replaced by that area's own definition.

#include "QuorvelDarireri/Launcher/DarireriController.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

bool DarireriController::handleKeyDown(QKeyEvent &)
{
    return false;
}

void DarireriController::handleMouseDown(QWindow *, QMouseEvent &) {}

} // namespace QuorvelDarireri
