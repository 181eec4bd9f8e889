/*
 * Holds the state that the parts of the AI model share and spreads the word of a change:
 * `announce` emits `changed` on the owner first and then on its eight parts, without telling which
 * value changed.
 */
#include "QuorvelDarireri/AIUsage/AIUsageSession.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"

#include <utility>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

AIUsageSession::AIUsageSession(AIUsageModel &owner, const WallClock *clock, ExecutorMaker makeExecutor)
    : owner(owner), clock(clock), makeExecutor(std::move(makeExecutor))
{
}

void AIUsageSession::announce() const
{
    Q_EMIT owner.changed();
    Q_EMIT owner.sources().changed();
    Q_EMIT owner.tokens().changed();
    Q_EMIT owner.quotas().changed();
    Q_EMIT owner.navigation().changed();
    Q_EMIT owner.dialogs().changed();
    Q_EMIT owner.prices().changed();
    Q_EMIT owner.previews().changed();
    Q_EMIT owner.connections().changed();
}

} // namespace QuorvelDarireri
