// What a flood on the single-instance channel costs the running program: peers of the same user that connect, say
// nothing (or what is no request), and connect again the moment their connection is dropped, as many as the queue takes
// (1,000 at a time), for QUORVEL_BENCH_FLOOD_SECONDS (default 10 s; 1 s in the smoke run). Reports the CPU time of the
// listening thread as a share of one core, how many connections it took, and how long a second launch's forward took in
// the middle of the flood. The goal is at most 5 % of a core (a listener that drops and accepts as fast as the peers
// come back spends a whole one), and a forward that still gets its answer well within its one-second steps.
#include "QuorvelDarireri/Platform/Linux/LocalSocketInstanceChannel.h"
#include "QuorvelDarireri/Platform/Linux/LocalSocketListener.h"
#include "QuorvelDarireri/Support/ReconnectingSilentPeers.h"

#include "../BenchSmoke.h"
#include "bench/QuorvelDarireri/BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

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

/// `greeting` is what each peer sends once connected: nothing (silent peers), a line that is no request, or more
/// bytes than a request may have without a line feed.
void floodTheChannel(benchmark::State &state, const std::string &greeting)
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
        std::atomic<int> dropped{0};
        std::thread peers([&, path = running.socketPath(kIdentifier).toStdString()] {
            QuorvelDarireri::TestSupport::floodWithReconnectingPeers(path, 1000, flooding, dropped, greeting);
        });

        std::atomic<bool> forwarded{false};
        std::atomic<double> forwardMilliseconds{-1};
        // A thread of Qt's own: the second launch's socket needs its notifiers, as in a real second process.
        QThread *launch = QThread::create([&] {
            const auto start = std::chrono::steady_clock::now();
            LocalSocketInstanceChannel second(folder.path());
            // As a launch hands its request on: again every tenth of a second while the running instance is busy,
            // for the ten seconds a launch waits; the time is the launch's wait for its answer.
            const QDeadlineTimer patience(10000);
            while (!(forwarded = second.forward(kIdentifier, QStringLiteral("local.quorvel.darireri.show"))) &&
                   !patience.hasExpired())
                QThread::msleep(100);
            forwardMilliseconds =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        });
        const double cpuBefore = threadCpuSeconds();
        double cpu = -1;
        bool floodOver = false;
        // The listening thread only turns its event loop, as the program's main thread does between requests. The
        // loop keeps turning until the forward has its answer, which only this loop can give: on a slow machine the
        // forward may still be waiting when the flood's time is up.
        QEventLoop loop;
        QObject::connect(launch, &QThread::finished, &loop, [&] {
            if (floodOver)
                loop.quit();
        });
        QTimer::singleShot(std::chrono::milliseconds(qint64(seconds * 500)), &loop, [&] { launch->start(); });
        QTimer::singleShot(std::chrono::milliseconds(qint64(seconds * 1000)), &loop, [&] {
            cpu = threadCpuSeconds() - cpuBefore;
            floodOver = true;
            if (launch->isFinished())
                loop.quit();
        });
        loop.exec();
        flooding = false;
        peers.join();
        launch->wait();
        delete launch;

        state.counters["listener_cpu_percent_of_a_core"] = cpu / seconds * 100.0;
        state.counters["forward_ms"] = forwardMilliseconds.load();
        state.counters["forward_answered"] = forwarded.load() ? 1 : 0;
        state.counters["flood_seconds"] = seconds;
        if (!forwarded)
            state.SkipWithError("the second launch's forward found no answer under the flood");
    }
}
void BM_InstanceChannelUnderAFloodOfSilentPeers(benchmark::State &state)
{
    floodTheChannel(state, std::string());
}
BENCHMARK(BM_InstanceChannelUnderAFloodOfSilentPeers)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_InstanceChannelUnderAFloodOfPeersSendingNoRequest(benchmark::State &state)
{
    floodTheChannel(state, "local.quorvel.nothing.show\n");
}
BENCHMARK(BM_InstanceChannelUnderAFloodOfPeersSendingNoRequest)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_InstanceChannelUnderAFloodOfPeersSendingAnEndlessLine(benchmark::State &state)
{
    floodTheChannel(state, std::string(LocalSocketInstanceChannel::kMaximumMessageBytes + 64, 'x'));
}
BENCHMARK(BM_InstanceChannelUnderAFloodOfPeersSendingAnEndlessLine)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace InstanceChannelFloodBenchCases
