#pragma once

#include <csignal>

namespace ZazovoruVoda {

/// Holds SIGPIPE back for the calling thread while it lives, so that a write into a pipe whose reader has gone
/// fails with EPIPE instead of ending the process. A SIGPIPE that became pending meanwhile (and was not pending
/// before) is taken off again by `discardRaisedSignal`, so the thread sees no stray signal later either.
class BlockedBrokenPipeSignal
{
public:
    BlockedBrokenPipeSignal();
    BlockedBrokenPipeSignal(const BlockedBrokenPipeSignal &) = delete;
    BlockedBrokenPipeSignal &operator=(const BlockedBrokenPipeSignal &) = delete;
    ~BlockedBrokenPipeSignal();

    /// Called after a write failed with EPIPE.
    void discardRaisedSignal();

private:
    sigset_t m_pipeOnly;
    sigset_t m_previousMask;
    bool m_wasPending = false;
};

} // namespace ZazovoruVoda
