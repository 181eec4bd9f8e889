#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>
#include <filesystem>

namespace QuorvelDarireri {

/// The self-check suite of the quit lifecycle, the last suite nested in `--self-check`. It builds complete
/// application stacks in temporary folders with every outward service a fake and drives the real quit: the
/// notification gate while a clear is held, a system quit that meets an unsaved launcher form, a system quit that is
/// refused and then confirmed, a failing notification clear and a quit confirmed in the window; then it checks that
/// no stack sampled or asked for a permission. Steps that need a module model this build does not have yet say so on
/// a SKIP line and leave that module's slot empty. It prints no summary of its own.
class WorkbenchQuitChecks
{
public:
    static void run(CheckCounts &counts, const QStringList &arguments);
    /// The run with its temporary root under `temporaryFolder`.
    static CheckCounts run(const std::filesystem::path &temporaryFolder);
};

} // namespace QuorvelDarireri
