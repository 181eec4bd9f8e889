#pragma once

namespace QuorvelBench {

/// Registers one repaint benchmark for each sub-page, dialog and sheet the workbench's registrations name
/// (`BM_WorkbenchLookStateRepaint/<route>/<state>`), read from the registrations of a workbench composed for the
/// purpose. Does nothing when the benchmark filter cannot select them, so other runs pay nothing for it. Call it
/// after `benchmark::Initialize`.
void registerWorkbenchLookStateBenchmarks();
/// Ends the workbench the benchmarks kept between states; call it before the application ends.
void releaseWorkbenchLookStateBenchmarks();

} // namespace QuorvelBench
