#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

class ProcessTableReading;

/// Which package tools, build tools and simulators the running processes are using, so that their caches and
/// devices are kept while they work. Every call reads the process table afresh and never fails: when the table
/// cannot be read the answers are the conservative ones (every tool and every simulator may be in use).
namespace SpaceCleaningToolActivity {

/// How a process or executable name is run, which decides where its tool shows in its arguments.
enum class InterpreterKind {
    envDarireri,
    nodeRuntime,
    shellInterpreter,
    rubyRuntime,
    pythonRuntime,
    javaRuntime,
    phpRuntime,
    otherProgram,
};

struct ProcessArguments
{
    std::string executablePath;
    /// The first element is the program as invoked.
    std::vector<std::string> arguments;
    friend bool operator==(const ProcessArguments &, const ProcessArguments &) = default;
};

/// The kind of a name, compared after lower-casing.
InterpreterKind interpreterKind(std::string_view name);

/// The tools one process stands for, from its executable name or path and its arguments.
std::set<std::string> identities(std::string_view executable, const std::vector<std::string> &arguments);

/// The names used when the process table cannot be read: every tool may be active.
const std::set<std::string> &fallbackToolNames();

/// An argument area: arguments each ending in a zero byte. Needs 1 to 4,096 arguments, the last one terminated;
/// texts are UTF-8 with invalid sequences replaced. None otherwise, and for an empty executable path.
std::optional<ProcessArguments> parseProcessArguments(std::string_view executablePath, std::string_view area);

/// The executable path and arguments of one process. `buffer` belongs to the caller and is reused across the
/// processes of one call: it is sized once to the system's largest argument area (1 byte to 16 MiB).
std::optional<ProcessArguments> processArguments(const ProcessTableReading &table, std::int32_t pid,
                                                 std::vector<char> &buffer);

std::set<std::string> currentIdentities(const ProcessTableReading &table);
/// Unique executable paths, sorted by byte comparison; empty when the table cannot be read.
std::vector<std::string> currentExecutablePaths(const ProcessTableReading &table);
/// Simulator references named by running processes; {"*"} when the table cannot be read.
std::set<std::string> currentSimulatorReferences(const ProcessTableReading &table);

} // namespace SpaceCleaningToolActivity
} // namespace ZazovoruVoda
