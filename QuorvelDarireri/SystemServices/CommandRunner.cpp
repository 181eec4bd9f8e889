#include "QuorvelDarireri/SystemServices/CommandRunner.h"

#include "QuorvelDarireri/ModelWork/ModelWork.h"

#include <QPromise>
#include <memory>
#include <mutex>
#include <thread>

namespace QuorvelDarireri {
namespace {

/// Captured output and the time-out flag of one run, shared by the read loop and the result step.
struct ProcessCapture
{
    std::mutex lock;
    std::string data;
    bool timeout = false;
};

/// Appends what still fits under the capture limit; the rest of the bytes were read and are dropped, so a
/// talkative program never blocks on a full pipe.
void append(ProcessCapture &capture, const char *bytes, long count)
{
    const std::scoped_lock guard(capture.lock);
    const std::size_t room =
        CommandRunner::kCaptureLimitBytes - std::min(capture.data.size(), CommandRunner::kCaptureLimitBytes);
    capture.data.append(bytes, std::min(room, static_cast<std::size_t>(count)));
}

void appendScalar(std::string &text, char32_t scalar)
{
    if (scalar < 0x80) {
        text.push_back(static_cast<char>(scalar));
    } else if (scalar < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (scalar >> 6)));
        text.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else if (scalar < 0x10000) {
        text.push_back(static_cast<char>(0xE0 | (scalar >> 12)));
        text.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xF0 | (scalar >> 18)));
        text.push_back(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    }
}

/// UTF-8 decoding that never fails: each invalid sequence (each maximal ill-formed subpart, as the Unicode
/// standard recommends) becomes one U+FFFD, so a character cut off at the end of the output is one U+FFFD.
std::string decodedLeniently(const std::string &bytes)
{
    constexpr char32_t kReplacement = 0xFFFD;
    std::string text;
    text.reserve(bytes.size());
    char32_t scalar = 0;
    int needed = 0;
    int seen = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    for (std::size_t index = 0; index < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[index]);
        if (needed == 0) {
            ++index;
            if (byte <= 0x7F) {
                text.push_back(static_cast<char>(byte));
            } else if (byte >= 0xC2 && byte <= 0xDF) {
                needed = 1;
                scalar = byte & 0x1F;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                lower = byte == 0xE0 ? 0xA0 : 0x80;
                upper = byte == 0xED ? 0x9F : 0xBF;
                needed = 2;
                scalar = byte & 0x0F;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                lower = byte == 0xF0 ? 0x90 : 0x80;
                upper = byte == 0xF4 ? 0x8F : 0xBF;
                needed = 3;
                scalar = byte & 0x07;
            } else {
                appendScalar(text, kReplacement);
            }
            continue;
        }
        if (byte < lower || byte > upper) {
            // The sequence so far is one invalid subpart; this byte starts afresh.
            appendScalar(text, kReplacement);
            needed = seen = 0;
            lower = 0x80;
            upper = 0xBF;
            continue;
        }
        ++index;
        lower = 0x80;
        upper = 0xBF;
        scalar = (scalar << 6) | (byte & 0x3F);
        if (++seen == needed) {
            appendScalar(text, scalar);
            needed = seen = 0;
        }
    }
    if (needed != 0)
        appendScalar(text, kReplacement);
    return text;
}

} // namespace

CommandRunner::CommandRunner(ProcessSpawning &spawner, std::shared_ptr<ZazovoruVoda::ParallelExecutor> workers)
    : m_spawner(spawner), m_workers(ModelWork::newWorkers(std::move(workers), kWorkerCount))
{
}

CommandRunner::~CommandRunner()
{
    m_shuttingDown = true;
    // The workers may be shared with others and outlive this runner: only its own runs are waited for, queued
    // ones included, since each of them uses the runner.
    std::unique_lock lock(m_runsLock);
    m_runsEnded.wait(lock, [this] { return m_runs == 0; });
}

QFuture<CommandResult> CommandRunner::run(Command command)
{
    auto promise = std::make_shared<QPromise<CommandResult>>();
    QFuture<CommandResult> future = promise->future();
    promise->start();
    {
        const std::scoped_lock guard(m_runsLock);
        ++m_runs;
    }
    m_workers->submit([this, promise, command = std::move(command)](const ZazovoruVoda::CancellationToken &) {
        try {
            promise->addResult(runAndWait(command));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
        // Notified under the lock: the runner may be destroyed the moment the count reaches zero.
        const std::scoped_lock guard(m_runsLock);
        --m_runs;
        m_runsEnded.notify_all();
    });
    return future;
}

CommandResult CommandRunner::runAndWait(const Command &command) const
{
    using Clock = std::chrono::steady_clock;
    ProcessCapture capture;
    const auto process = m_spawner.startCaptured(
        ProcessLaunch{command.executable, command.arguments, command.workingDirectory, std::nullopt});

    // A monotonic clock: a wall-clock change must neither stop a program at once nor let it run forever.
    const auto start = Clock::now();
    const auto timeout = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(std::max(command.timeoutSeconds, 0.0)));
    std::optional<Clock::time_point> stopTime;
    std::vector<char> buffer(kReadSizeBytes);

    for (;;) {
        const auto now = Clock::now();
        if (!stopTime && (now - start > timeout || m_shuttingDown) && process->isRunning()) {
            if (!m_shuttingDown) {
                const std::scoped_lock guard(capture.lock);
                capture.timeout = true;
            }
            process->requestStop();
            stopTime = now;
        }
        if (stopTime && (now - *stopTime > kKillGracePeriod || m_shuttingDown) && process->isRunning())
            process->kill();

        const long count = process->readOutput(buffer.data(), buffer.size());
        if (count < 1) {
            if (process->isRunning()) {
                std::this_thread::sleep_for(kIdlePollInterval);
                continue;
            }
            // Output written just before the program ended is still in the pipe.
            for (long more = process->readOutput(buffer.data(), buffer.size()); more > 0;
                 more = process->readOutput(buffer.data(), buffer.size()))
                append(capture, buffer.data(), more);
            break;
        }
        append(capture, buffer.data(), count);
    }

    const ProcessTermination termination = process->waitForExit();
    process->closeOutput();
    const std::scoped_lock guard(capture.lock);
    CommandResult result;
    result.status = termination.code;
    result.endedBySignal = termination.reason == ProcessTermination::Reason::signaled;
    result.output = decodedLeniently(capture.data);
    result.timedOut = capture.timeout;
    return result;
}

} // namespace QuorvelDarireri
