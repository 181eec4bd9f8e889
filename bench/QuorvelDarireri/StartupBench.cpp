// Start of the executable to the point where its interactive event loop runs: the instance listens on its
// single-instance socket right before it enters the loop, so the benchmark times a launch until that socket
// answers, then ends the instance.
#include "bench/QuorvelDarireri/BenchExecutable.h"

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

void BM_StartToEventLoop(benchmark::State &state)
{
    char runtimeTemplate[] = "/tmp/quorvel-bench-runtime-XXXXXX";
    char dataTemplate[] = "/tmp/quorvel-bench-data-XXXXXX";
    const std::string runtime = ::mkdtemp(runtimeTemplate);
    const std::string data = ::mkdtemp(dataTemplate);
    const std::string socket = runtime + "/quorvel/local.quorvel.darireri.socket";
    for (auto _ : state) {
        std::filesystem::remove(socket);
        const auto started = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
            ::setenv("QUORVEL_DATA_DIRECTORY", data.c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::execl(QuorvelBench::executablePath(), QuorvelBench::executablePath(), "--background",
                    static_cast<char *>(nullptr));
            ::_exit(127);
        }
        while (!QuorvelBench::instanceAnswers(socket)) {
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child) {
                state.SkipWithError("the executable ended before its event loop ran");
                return;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    std::filesystem::remove_all(runtime);
    std::filesystem::remove_all(data);
}

} // namespace

BENCHMARK(BM_StartToEventLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
