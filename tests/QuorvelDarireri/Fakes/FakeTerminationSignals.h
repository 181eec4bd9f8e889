#pragma once

#include "QuorvelDarireri/Platform/TerminationSignals.h"

namespace QuorvelDarireriTests {

/// Termination requests the test sends, as SIGTERM would arrive.
class FakeTerminationSignals final : public QuorvelDarireri::TerminationSignals
{
public:
    void deliver() { Q_EMIT terminationRequested(); }
};

} // namespace QuorvelDarireriTests
