#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace ZazovoruVoda {

/// How `writeAll` ended.
struct WriteAllResult
{
    /// 0 unless a write failed; then that write's errno.
    int error = 0;
    /// A write wrote nothing and reported no error: asking again would only spin.
    bool stalled = false;

    /// Every byte was written.
    bool complete() const noexcept { return error == 0 && !stalled; }
};

/// Writes every byte of `bytes` through `write`, a call shaped like write(2): `write(data, size)` returns how many
/// bytes it took, or -1 with errno set. A short write goes on with the rest, and a write interrupted by a signal
/// before taking anything is asked again; any other failure, or a write that takes nothing, ends it.
template <class Write> WriteAllResult writeAll(std::string_view bytes, Write &&write)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            const int code = errno;
            if (code == EINTR)
                continue;
            return {code != 0 ? code : EIO, false};
        }
        if (n == 0)
            return {0, true};
        written += static_cast<std::size_t>(n);
    }
    return {};
}

/// `writeAll` to the descriptor `fd` with write(2).
WriteAllResult writeAll(int fd, std::string_view bytes);

} // namespace ZazovoruVoda
