/*
 * Pairs a serial executor with a mutex-guarded list of the callers' tokens, which each job leaves
 * when it ends and through which the destructor cancels the rest.
 */
#include "ZazovoruVoda/ServiceUsage/UsageRequestRunner.h"

#include <algorithm>
#include <utility>

namespace ZazovoruVoda {

UsageRequestRunner::UsageRequestRunner()
    : m_state(std::make_shared<State>()), m_executor(std::make_unique<SerialExecutor>())
{
}

UsageRequestRunner::~UsageRequestRunner()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->closing = true;
        for (const CancellationToken &token : m_state->underWay)
            token.cancel();
    }
    // Reset outside the lock, since each job takes the same mutex when it ends.
    m_executor.reset();
}

void UsageRequestRunner::run(const CancellationToken &cancellation, std::function<void(const CancellationToken &)> job)
{
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->closing)
            cancellation.cancel();
        // Listed before the submit, so that even a job finishing at once finds its entry to erase.
        m_state->underWay.push_back(cancellation);
    }
    m_executor->submit([state = m_state, cancellation, job = std::move(job)](const CancellationToken &) {
        job(cancellation);
        // Locked only after the job returns, so a long request blocks neither `run` nor the
        // destructor's cancelling.
        std::lock_guard lock(state->mutex);
        // Tokens compare by nothing; the oldest entry is this job's, as jobs run in submission order.
        if (!state->underWay.empty())
            state->underWay.erase(state->underWay.begin());
    });
}

} // namespace ZazovoruVoda
