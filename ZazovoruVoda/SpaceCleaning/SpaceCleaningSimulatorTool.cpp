/*
 * Deletes one simulator device by running "simctl delete" with its UDID in a child process.
 * toolURL looks for the tool in the developer folders, deleteWithXcode spawns it and polls for its
 * exit until the deadline, and a detached thread collects its standard error for the failure
 * message. A normal return means that the tool exited with 0; every other outcome is thrown as a
 * Failure, including those where the result remains unknown.
 */
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemFailure.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulators.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningText.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <memory>
#include <thread>

extern char **environ;

namespace ZazovoruVoda::SpaceCleaningSimulators {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::string_view kSelectedDeveloperLink = "/var/db/xcode_select_link";
constexpr std::string_view kDefaultDeveloperFolder = "/Applications/Xcode.app/Contents/Developer";
constexpr std::size_t kErrorOutputBytes = 4096;
/// Stands for an exit status that could not be collected; no real wait status has this value.
constexpr int kStatusUnknown = -1;

// Folders can carry the execute bit as well, hence the test for a regular file. stat follows
// links, so a link to the tool is accepted.
bool isExecutableFile(const std::string &path)
{
    struct stat status
    {
    };
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

/// The standard-error bytes of the tool, filled by a reader thread that may outlive the deletion call (it ends
/// when the pipe closes), hence shared.
struct ErrorOutput
{
    std::mutex lock;
    std::condition_variable condition;
    // Empty until the reader has finished; a present but empty string means that the tool wrote
    // nothing.
    std::optional<std::string> data;
};

// Owns the descriptor and closes it at the end. `data` is set even after a read error, so a
// waiting caller is woken in that case too.
void readErrorOutput(int descriptor, std::shared_ptr<ErrorOutput> output)
{
    std::string kept;
    char buffer[4096];
    while (true) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        // Reading goes on after the cap is reached and the surplus is dropped, because a full pipe
        // would block the tool. With 4,000 bytes kept and 500 read, 96 are appended.
        const std::size_t room = kErrorOutputBytes - std::min(kept.size(), kErrorOutputBytes);
        kept.append(buffer, std::min(room, static_cast<std::size_t>(count)));
    }
    ::close(descriptor);
    {
        const std::lock_guard guard(output->lock);
        output->data = std::move(kept);
    }
    output->condition.notify_all();
}

/// The first non-empty line, splitting at every line-break character (LF, VT, FF, CR, NEL, LS, PS).
std::string firstLine(std::string_view bytes)
{
    const std::u32string text = SpaceCleaningText::scalars(bytes);
    std::u32string line;
    for (const char32_t scalar : text) {
        const bool lineBreak =
            (scalar >= 0x0A && scalar <= 0x0D) || scalar == 0x85 || scalar == 0x2028 || scalar == 0x2029;
        // Leading breaks are skipped and the first break after some text ends the search:
        // "\r\nError\r\nMore" gives "Error". A line of blanks counts as text.
        if (!lineBreak) {
            line.push_back(scalar);
        } else if (!line.empty()) {
            break;
        }
    }
    return SpaceCleaningText::utf8(line);
}

// Ties the file actions to a scope, so that each throw in deleteWithXcode releases them.
// Destroying them is allowed only after a successful init, which m_ready records.
class SpawnActions
{
public:
    SpawnActions() { m_ready = ::posix_spawn_file_actions_init(&m_actions) == 0; }
    ~SpawnActions()
    {
        if (m_ready)
            ::posix_spawn_file_actions_destroy(&m_actions);
    }
    SpawnActions(const SpawnActions &) = delete;
    SpawnActions &operator=(const SpawnActions &) = delete;
    bool ready() const { return m_ready; }
    posix_spawn_file_actions_t *get() { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions{};
    bool m_ready = false;
};

// Does not block: nullopt means the child is still running. Any value means it is gone and the
// process number may be reused, so the caller must not signal or wait for it again.
std::optional<int> reapIfExited(pid_t pid)
{
    int status = 0;
    pid_t result = 0;
    do {
        result = ::waitpid(pid, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    if (result == pid)
        return status;
    if (result < 0)
        return kStatusUnknown;
    return std::nullopt;
}

/// Ends a child that outlived its deadline: a polite request first, then a kill, so no zombie is left behind.
void terminate(pid_t pid)
{
    ::kill(pid, SIGTERM);
    const auto patience = Clock::now() + std::chrono::seconds(2);
    while (Clock::now() < patience) {
        // Tests whether a status is present, not its value, so an exit status of 0 also ends the
        // wait.
        if (reapIfExited(pid))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

std::map<std::string, std::string> processEnvironment()
{
    std::map<std::string, std::string> environment;
    for (char **entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        const std::size_t equals = text.find('=');
        // Splits at the first equals sign, so "A=b=c" maps "A" to "b=c". If a name occurs twice,
        // emplace keeps the first value.
        if (equals != std::string_view::npos)
            environment.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
    return environment;
}

std::optional<SpaceCleaningURL> toolURL(const std::map<std::string, std::string> &environment)
{
    // Candidates in order of precedence: DEVELOPER_DIR, the folder chosen with xcode-select, the
    // default location. A candidate without an executable simctl is passed over, so a stale
    // setting does not hide a later one.
    std::vector<std::string> folders;
    if (const auto found = environment.find("DEVELOPER_DIR");
        found != environment.end() && found->second.starts_with("/")) {
        std::string folder = found->second;
        // DEVELOPER_DIR may name the application itself: "/Applications/Xcode.app" becomes
        // "/Applications/Xcode.app/Contents/Developer".
        if (folder.ends_with(".app"))
            folder += "/Contents/Developer";
        folders.push_back(std::move(folder));
    }
    char target[4096];
    const ssize_t length = ::readlink(std::string(kSelectedDeveloperLink).c_str(), target, sizeof target);
    // readlink does not terminate the text with a zero, so the length has to be passed along.
    if (length > 0 && target[0] == '/')
        folders.emplace_back(target, static_cast<std::size_t>(length));
    folders.emplace_back(kDefaultDeveloperFolder);

    for (const auto &folder : folders) {
        const SpaceCleaningURL tool = SpaceCleaningURL::fileURL(folder, true).appendingPathComponent("usr/bin/simctl");
        if (isExecutableFile(tool.path()))
            return tool;
    }
    return std::nullopt;
}

void deleteWithXcode(std::string_view udid, double timeoutSeconds)
{
    deleteWithXcode(udid, timeoutSeconds, processEnvironment());
}

void deleteWithXcode(std::string_view udid, double timeoutSeconds,
                     const std::map<std::string, std::string> &environment)
{
    // simctl also accepts words such as "unavailable" in place of a device, which would delete
    // more than one; requiring a UUID rules them out.
    if (!Uuid::parse(udid))
        throw SpaceCleaningFilesystem::Failure("模拟器标识无效，未删除。");
    const auto tool = toolURL(environment);
    if (!tool)
        throw SpaceCleaningFilesystem::Failure("未找到 Xcode 的模拟器工具（simctl），未删除。");

    int pipeEnds[2];
    // Both ends close on exec, while the copy that dup2 makes as the child's standard error stays
    // open. The child thus holds no further write end that would delay the end of the stream.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw SpaceCleaningFilesystem::Failure(std::string("无法启动模拟器工具（simctl）：") + std::strerror(errno));
    SpawnActions actions;
    if (!actions.ready() ||
        ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0) != 0 ||
        ::posix_spawn_file_actions_addopen(actions.get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0) != 0 ||
        ::posix_spawn_file_actions_adddup2(actions.get(), pipeEnds[1], STDERR_FILENO) != 0) {
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        throw SpaceCleaningFilesystem::Failure("无法启动模拟器工具（simctl）：无法准备子进程。");
    }
    std::string executable = tool->path();
    std::string command = "delete";
    std::string identifier(udid);
    char *arguments[] = {executable.data(), command.data(), identifier.data(), nullptr};
    pid_t pid = 0;
    // The `environment` argument affects only the search for the tool; the child inherits the
    // environment of this process. posix_spawn returns its error number instead of setting errno.
    const int spawnError = ::posix_spawn(&pid, executable.c_str(), actions.get(), nullptr, arguments, environ);
    ::close(pipeEnds[1]);
    if (spawnError != 0) {
        ::close(pipeEnds[0]);
        throw SpaceCleaningFilesystem::Failure(std::string("无法启动模拟器工具（simctl）：") +
                                               std::strerror(spawnError));
    }

    auto output = std::make_shared<ErrorOutput>();
    // Detached because a process started by simctl could keep the pipe open after simctl has
    // ended, and a join would then wait for it.
    std::thread(readErrorOutput, pipeEnds[0], output).detach();

    // A negative timeout counts as 0: the child is checked once and then terminated. On a timeout
    // the call can take about two seconds longer, the time that terminate allows after SIGTERM.
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(std::max(0.0, timeoutSeconds)));
    std::optional<int> status = reapIfExited(pid);
    while (!status && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        status = reapIfExited(pid);
    }
    if (!status) {
        terminate(pid);
        throw SpaceCleaningFilesystem::Failure("simctl 删除超时，结果未确认。");
    }
    // The exit status was taken by someone else (a SIGCHLD handler set to ignore): the outcome is unknown.
    if (*status == kStatusUnknown)
        throw SpaceCleaningFilesystem::Failure("simctl 已结束，但删除结果无法确认。");
    if (WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        return;

    std::string line;
    {
        std::unique_lock guard(output->lock);
        // The exit can be seen before the reader is done, so it gets up to two seconds. After that
        // the message goes out without the tool's own text.
        output->condition.wait_until(guard, Clock::now() + std::chrono::seconds(2),
                                     [&] { return output->data.has_value(); });
        if (output->data)
            line = firstLine(*output->data);
    }
    std::string message;
    // waitpid is called without WUNTRACED, so a collected child has either exited or been killed
    // by a signal.
    if (WIFSIGNALED(*status))
        message = "simctl 未能删除模拟器（被信号 " + std::to_string(WTERMSIG(*status)) + " 终止）";
    else
        message = "simctl 未能删除模拟器（退出码 " + std::to_string(WEXITSTATUS(*status)) + "）";
    if (!line.empty())
        message += "：" + line;
    throw SpaceCleaningFilesystem::Failure(message);
}

} // namespace ZazovoruVoda::SpaceCleaningSimulators
