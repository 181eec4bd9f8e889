#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <thread>

namespace ZazovoruVodaTests {

/// Runs `work` on a thread of its own that keeps every right of the process but the power to pass over a file's
/// permission bits. The tests run as root, and root reads a 0000 file as any other: only without that power does
/// such a file refuse the program as it refuses a user. Capabilities belong to the thread, so the rest of the test
/// keeps them. A failure thrown by `work` is thrown again here.
inline void withoutFileAccessOverride(const std::function<void()> &work)
{
    std::exception_ptr failure;
    std::thread([&] {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
        if (::syscall(SYS_capget, &header, data) == 0) {
            data[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
            data[CAP_TO_INDEX(CAP_DAC_READ_SEARCH)].effective &= ~CAP_TO_MASK(CAP_DAC_READ_SEARCH);
            ::syscall(SYS_capset, &header, data);
        }
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }).join();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace ZazovoruVodaTests
