#pragma once

#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserNativeFrame.h"

namespace ZazovoruVoda {

/// The native host's standard input (or any readable descriptor). The descriptor stays the caller's.
class ProviderUsageBrowserFileDescriptorInput : public ProviderUsageBrowserByteInput
{
public:
    explicit ProviderUsageBrowserFileDescriptorInput(int fd) : m_fd(fd) {}

    /// Blocks until bytes arrive (also on a non-blocking descriptor); retries reads interrupted by a signal.
    std::optional<std::size_t> readSome(char *buffer, std::size_t capacity) override;

private:
    int m_fd;
};

/// The native host's standard output (or any writable descriptor). The descriptor stays the caller's.
class ProviderUsageBrowserFileDescriptorOutput : public ProviderUsageBrowserByteOutput
{
public:
    explicit ProviderUsageBrowserFileDescriptorOutput(int fd) : m_fd(fd) {}

    /// A reader that has gone away is a failed write (EPIPE), never SIGPIPE ending the whole process: the signal
    /// is held back for this thread while writing and a SIGPIPE raised by this write is discarded.
    bool writeAll(std::string_view bytes) override;

private:
    int m_fd;
};

} // namespace ZazovoruVoda
