#pragma once

#include <chrono>
#include <string>

namespace ZazovoruVoda {

/// The last word on how long a process may take to end once its end is decided. After the end's own steps have run
/// (the documents are saved, the reports are out), what remains are destructors and the joins of worker threads; a
/// worker blocked in a system call that never returns would keep the process, and whatever it holds (a socket,
/// locks), for good. An armed deadline ends the process at its time with `std::_Exit`, which runs no destructor and
/// waits for no thread; a process that ends before it is not touched.
class ProcessEndDeadline
{
public:
    /// From now on the process ends with `status` at `deadline` at the latest, writing `message` (when not empty) to
    /// standard error first. Arming again only ever brings the end nearer.
    static void arm(std::chrono::steady_clock::time_point deadline, int status, std::string message);
};

} // namespace ZazovoruVoda
