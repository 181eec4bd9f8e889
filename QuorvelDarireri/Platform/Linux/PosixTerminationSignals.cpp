#include "QuorvelDarireri/Platform/Linux/PosixTerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace QuorvelDarireri {

namespace {

// Written by the signal handler, so a plain int: the handler may touch nothing else.
volatile std::sig_atomic_t g_terminationSignalWriteEnd = -1;
struct sigaction g_previousTerminationAction = {};

extern "C" void posixTerminationSignalHandler(int)
{
    const int savedErrno = errno;
    const char byte = 1;
    // A full pipe already holds an unread request; the lost byte changes nothing.
    [[maybe_unused]] const auto written = ::write(g_terminationSignalWriteEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

PosixTerminationSignals::PosixTerminationSignals(QObject *parent) : TerminationSignals(parent)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_readEnd = ends[0];
    g_terminationSignalWriteEnd = ends[1];

    struct sigaction action = {};
    action.sa_handler = posixTerminationSignalHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, &g_previousTerminationAction) != 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        m_readEnd = -1;
        g_terminationSignalWriteEnd = -1;
        return;
    }
    m_installed = true;
    m_notifier = std::make_unique<QSocketNotifier>(m_readEnd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &PosixTerminationSignals::drain);
}

PosixTerminationSignals::~PosixTerminationSignals()
{
    m_notifier.reset();
    if (m_installed)
        ::sigaction(SIGTERM, &g_previousTerminationAction, nullptr);
    if (m_readEnd >= 0)
        ::close(m_readEnd);
    if (g_terminationSignalWriteEnd >= 0)
        ::close(g_terminationSignalWriteEnd);
    g_terminationSignalWriteEnd = -1;
}

void PosixTerminationSignals::drain()
{
    char buffer[64];
    long count = 0;
    long total = 0;
    while ((count = ::read(m_readEnd, buffer, sizeof buffer)) > 0)
        total += count;
    // Each signal is its own request: the controller answers every request, the pending flag keeping them to one
    // final reply.
    for (long index = 0; index < total; ++index)
        Q_EMIT terminationRequested();
}

} // namespace QuorvelDarireri
