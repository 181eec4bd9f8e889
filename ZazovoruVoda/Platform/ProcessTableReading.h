#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// What the space cleaner's running-tool detection reads about the processes of the machine. Every answer is a
/// fresh read; a process that has gone, or whose details are denied, answers none.
class ProcessTableReading
{
public:
    virtual ~ProcessTableReading() = default;

    /// The process ids in the order the system lists them; none when the table cannot be read.
    virtual std::optional<std::vector<std::int32_t>> processIdentifiers() const = 0;
    /// The short name of a process (at most `maximumNameBytes` bytes).
    virtual std::optional<std::string> shortName(std::int32_t pid, std::size_t maximumNameBytes) const = 0;
    /// The path of the executable a process runs (at most `maximumPathBytes` bytes).
    virtual std::optional<std::string> executablePath(std::int32_t pid, std::size_t maximumPathBytes) const = 0;
    /// The largest argument area a process can have, in bytes; none when the system does not say.
    virtual std::optional<std::size_t> maximumArgumentBytes() const = 0;
    /// Reads a process's argument area (its arguments, each ending in a zero byte) into `buffer` and returns how
    /// many bytes the area holds, which is more than `buffer.size()` when it did not fit; none when unreadable.
    virtual std::optional<std::size_t> readArgumentArea(std::int32_t pid, std::vector<char> &buffer) const = 0;
};

} // namespace ZazovoruVoda
