#pragma once

#include <sys/resource.h>

#include <optional>

namespace QuorvelDarireri {

/// The number of files the process may hold open (RLIMIT_NOFILE). Many desktops start programs with a soft limit
/// of 1,024 under a hard limit of hundreds of thousands; the device readers keep two /proc files of every process
/// open between samples, so a machine with a few hundred processes would bring the program near the soft limit.
struct OpenFileLimit
{
    /// Raises the soft limit to the hard one (to the kernel's `fs.nr_open` when the hard limit is unlimited) and
    /// answers the soft limit now in force; none when it cannot be read. A failed raise keeps the limit as it was.
    static std::optional<rlim_t> raiseToHardLimit();
};

} // namespace QuorvelDarireri
