/*
 * Stores the switch before announcing it, so a slot echoing the same value back stops at the
 * guard.
 */
#include "QuorvelDarireri/Checks/Launcher/DarireriBindingsModalFixture.h"

namespace QuorvelDarireri {

void DarireriBindingsModalFixture::setPresented(bool presented)
{
    if (presented == m_presented)
        return;
    m_presented = presented;
    Q_EMIT presentedChanged(presented);
}

} // namespace QuorvelDarireri
