#include "ZazovoruVoda/Foundation/BlockedBrokenPipeSignal.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

namespace ZazovoruVoda {

BlockedBrokenPipeSignal::BlockedBrokenPipeSignal()
{
    sigemptyset(&m_pipeOnly);
    sigaddset(&m_pipeOnly, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    m_wasPending = sigismember(&pending, SIGPIPE) == 1;
    ::pthread_sigmask(SIG_BLOCK, &m_pipeOnly, &m_previousMask);
}

BlockedBrokenPipeSignal::~BlockedBrokenPipeSignal()
{
    ::pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
}

void BlockedBrokenPipeSignal::discardRaisedSignal()
{
    if (m_wasPending)
        return;
    const timespec immediately{0, 0};
    while (::sigtimedwait(&m_pipeOnly, nullptr, &immediately) < 0 && errno == EINTR) {
    }
}

} // namespace ZazovoruVoda
