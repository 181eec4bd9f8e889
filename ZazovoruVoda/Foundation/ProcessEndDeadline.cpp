#include "ZazovoruVoda/Foundation/ProcessEndDeadline.h"

#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace ZazovoruVoda {

void ProcessEndDeadline::arm(std::chrono::steady_clock::time_point deadline, int status, std::string message)
{
    // Detached on purpose: the thread must outlive every object of the program, and it owns nothing it would have
    // to give back. Each arming has its own thread, so the nearest deadline is the one that ends the process.
    std::thread([deadline, status, message = std::move(message)] {
        std::this_thread::sleep_until(deadline);
        if (!message.empty()) {
            [[maybe_unused]] const auto written = ::write(STDERR_FILENO, message.data(), message.size());
        }
        std::_Exit(status);
    }).detach();
}

} // namespace ZazovoruVoda
