// What a flood on the single-instance channel costs the running program: peers of the same user that connect, say
// nothing, and connect again the moment their connection is dropped, as many as the queue takes (1,000 at a time),
// for QUORVEL_BENCH_FLOOD_SECONDS (default 10 s; 1 s in the smoke run). Reports the CPU time of the listening thread
// as a share of one core, how many connections it took, and how long a second launch's forward took in the middle of
// the flood. The goal is at most 5 % of a core (a listener that drops and accepts as fast as the peers come back
// spends a whole one), and a forward that still gets its answer well within its one-second steps.
#include "QuorvelDarireri/Platform/Linux/LocalSocketInstanceChannel.h"
#include "QuorvelDarireri/Platform/Linux/LocalSocketListener.h"

#include "../BenchSmoke.h"
#include "bench/QuorvelDarireri/BenchApplication.h"

#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace InstanceChannelFloodBenchCases {

namespace {

using QuorvelDarireri::LocalSocketInstanceChannel;

const QString kIdentifier = QStringLiteral("local.quorvel.darireri");

double floodSeconds()
{
    if (const char *value = std::getenv("QUORVEL_BENCH_FLOOD_SECONDS"); value != nullptr && *value != '\0')
        return std::max(0.1, std::atof(value));
    return QuorvelBench::smokeRun() ? 1.0 : 10.0;
}

double threadCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

/// Peers that hold `count` silent connections open for as long as `running` holds, each connecting again as soon as
/// its connection is closed or refused.
class Flood
{
public:
    Flood(std::string path, int count) : m_path(std::move(path)), m_count(count) {}

    void run(const std::atomic<bool> &running)
    {
        std::vector<pollfd> open;
        while (running.load()) {
            while (int(open.size()) < m_count) {
                const int fd = connectOnce();
                if (fd < 0)
                    break;
                open.push_back({fd, POLLIN, 0});
            }
            if (open.empty()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            if (::poll(open.data(), nfds_t(open.size()), 5) <= 0)
                continue;
            for (std::size_t index = 0; index < open.size();) {
                if (open[index].revents == 0) {
                    ++index;
                    continue;
                }
                ::close(open[index].fd);
                open[index] = open.back();
                open.pop_back();
            }
        }
        for (const pollfd &connection : open)
            ::close(connection.fd);
    }

private:
    int connectOnce() const
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, m_path.c_str(), sizeof(address.sun_path) - 1);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0)
            return fd;
        ::close(fd);
        return -1;
    }

    std::string m_path;
    int m_count;
};

void BM_InstanceChannelUnderAFloodOfSilentPeers(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    for (auto _ : state) {
        QTemporaryDir folder;
        LocalSocketInstanceChannel running(folder.path());
        if (running.listen(kIdentifier) != LocalSocketInstanceChannel::Listening::started) {
            state.SkipWithError("the channel could not listen");
            return;
        }
        const double seconds = floodSeconds();
        std::atomic<bool> flooding{true};
        Flood flood(running.socketPath(kIdentifier).toStdString(), 1000);
        std::thread peers([&] { flood.run(flooding); });

        std::atomic<bool> forwarded{false};
        std::atomic<double> forwardMilliseconds{-1};
        std::thread launch;
        const double cpuBefore = threadCpuSeconds();
        // The listening thread only turns its event loop, as the program's main thread does between requests.
        QEventLoop loop;
        QTimer::singleShot(std::chrono::milliseconds(qint64(seconds * 500)), &loop, [&] {
            launch = std::thread([&] {
                const auto start = std::chrono::steady_clock::now();
                LocalSocketInstanceChannel second(folder.path());
                forwarded = second.forward(kIdentifier, QStringLiteral("local.quorvel.darireri.show"));
                forwardMilliseconds =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            });
        });
        QTimer::singleShot(std::chrono::milliseconds(qint64(seconds * 1000)), &loop, &QEventLoop::quit);
        loop.exec();
        const double cpu = threadCpuSeconds() - cpuBefore;
        flooding = false;
        peers.join();
        if (launch.joinable())
            launch.join();
        // The forward's answer is delivered by the listening thread's loop.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);

        state.counters["listener_cpu_percent_of_a_core"] = cpu / seconds * 100.0;
        state.counters["forward_ms"] = forwardMilliseconds.load();
        state.counters["forward_answered"] = forwarded.load() ? 1 : 0;
        state.counters["flood_seconds"] = seconds;
        if (!forwarded)
            state.SkipWithError("the second launch's forward found no answer under the flood");
    }
}
BENCHMARK(BM_InstanceChannelUnderAFloodOfSilentPeers)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace InstanceChannelFloodBenchCases
