#pragma once

namespace QuorvelDarireri {

/// Keeps the open private space out of crash dumps and out of reach of other processes of the same user for the life
/// of the process: it is made not dumpable (PR_SET_DUMPABLE 0, which also refuses ptrace attaches and /proc/<pid>/mem
/// reads from the user's other programs) and its core-file size limit is 0, so a crash writes no core, also where a
/// core handler dumps processes that are not dumpable. The hard limit stays, so programs it starts may raise theirs.
struct ProcessDumpGuard
{
    /// The environment variable that keeps dumps (its value "1"), for a debugging session or a check that must
    /// read a crash dump.
    static constexpr const char *kAllowDumpsVariable = "QUORVEL_ALLOW_CORE_DUMPS";

    struct Outcome
    {
        /// PR_GET_DUMPABLE answers 0.
        bool notDumpable = false;
        /// RLIMIT_CORE's soft limit is 0.
        bool noCoreFile = false;
    };

    /// Applies both unless `kAllowDumpsVariable` is "1"; answers what is in force afterwards.
    static Outcome apply();
};

} // namespace QuorvelDarireri
