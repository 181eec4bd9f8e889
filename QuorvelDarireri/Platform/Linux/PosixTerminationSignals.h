#pragma once

#include "QuorvelDarireri/Platform/TerminationSignals.h"

#include <memory>

class QSocketNotifier;

namespace QuorvelDarireri {

/// SIGTERM turned into `terminationRequested` on the main thread through a self-pipe: the signal handler only
/// writes one byte (async-signal-safe), and a socket notifier reads it in the event loop. One instance per
/// process; the previous disposition of SIGTERM comes back when it is destroyed.
class PosixTerminationSignals final : public TerminationSignals
{
    Q_OBJECT

public:
    explicit PosixTerminationSignals(QObject *parent = nullptr);
    ~PosixTerminationSignals() override;

    /// False when the pipe or the handler could not be set up; SIGTERM then keeps its default effect.
    bool isInstalled() const { return m_installed; }

private:
    void drain();

    int m_readEnd = -1;
    bool m_installed = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace QuorvelDarireri
