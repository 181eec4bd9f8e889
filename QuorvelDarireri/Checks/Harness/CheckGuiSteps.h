#pragma once

#include <functional>

namespace QuorvelDarireri {

/// Runs one step that a check makes the GUI thread take (a synchronous call into a model) around `work`. A benchmark
/// passes one to time each step as the interface would wait for it; the checks themselves pass none.
using CheckGuiStepObserver = std::function<void(const char *step, const std::function<void()> &work)>;

/// `work` through `observer`, or directly when there is none.
inline void runGuiStep(const CheckGuiStepObserver &observer, const char *step, const std::function<void()> &work)
{
    if (observer)
        observer(step, work);
    else
        work();
}

} // namespace QuorvelDarireri
