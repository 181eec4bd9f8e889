// The usage sources' two costs that the user waits on. Decoding: a DeepSeek balance reply and a KiwiVM service-info
// reply decoded into their readings, next to `nlohmann::json::parse` of the same bytes; the goal is within twice the
// parse alone. The browser bridge: one IPRoyal request through the real program in its host mode, from the request
// written to the reading returned, with the extension's side answering at once; the goal is within 1.5 times the
// bridge's 0.3 s poll.
#include "QuorvelDarireri/UsageSources/ProviderUsageBrowserBridge.h"

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceClient.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageAPIClient.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocol.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserRequestMessage.h"

#include "../BenchSmoke.h"
#include "bench/QuorvelDarireri/BenchApplication.h"
#include "bench/QuorvelDarireri/BenchExecutable.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QThread>
#include <QUuid>
#include <cstring>
#include <filesystem>
#include <future>

namespace {

using namespace ZazovoruVoda;

const std::string kBalanceReply =
    R"({"is_available":true,"balance_infos":[{"currency":"CNY","total_balance":"110.00","granted_balance":"10.00",)"
    R"("topped_up_balance":"100.00"},{"currency":"USD","total_balance":"15.50","granted_balance":"0.50",)"
    R"("topped_up_balance":"15.00"}]})";
const std::string kServiceReply =
    R"({"vm_type":"kvm","hostname":"vps.example","node_ip":"203.0.113.7","node_location":"US, California",)"
    R"("plan":"kvmv5-20g-1g-1t","plan_monthly_data":1099511627776,"monthly_data_multiplier":1,)"
    R"("plan_disk":21474836480,"plan_ram":1073741824,"plan_swap":0,"os":"debian-12-x86_64",)"
    R"("email":"user@example.com","data_counter":53687091200,"data_next_reset":1796000000,)"
    R"("ip_addresses":["203.0.113.7"],"rdns_api_available":true,"suspended":false,"error":0})";

const Date kObservedAt = Date::fromUnixSeconds(1'795'000'000);

void BM_UsageReplyParseOnly(benchmark::State &state)
{
    const std::string &bytes = state.range(0) == 0 ? kBalanceReply : kServiceReply;
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(bytes));
    state.SetLabel(state.range(0) == 0 ? "deepseek" : "kiwivm");
}
BENCHMARK(BM_UsageReplyParseOnly)->Arg(0)->Arg(1);

void BM_UsageReplyDecode(benchmark::State &state)
{
    const APIBalanceConfiguration balance(Uuid::random(), APIBalanceProvider::deepseek, "DeepSeek", std::nullopt,
                                          kObservedAt, true);
    ProviderUsageConfiguration server;
    server.kind = ProviderUsageKind::bandwagon;
    server.name = "VPS";
    server.resourceID = "1234567";
    for (auto _ : state) {
        if (state.range(0) == 0)
            benchmark::DoNotOptimize(APIBalanceClient::decode(kBalanceReply, balance, kObservedAt));
        else
            benchmark::DoNotOptimize(ProviderUsageAPIClient::decode(kServiceReply, server, kObservedAt));
    }
    state.SetLabel(state.range(0) == 0 ? "deepseek" : "kiwivm");
}
BENCHMARK(BM_UsageReplyDecode)->Arg(0)->Arg(1);

/// Writes one native-messaging frame and reads the host's answer.
Json usageBenchExchange(QProcess &host, const Json &message)
{
    const std::string body = message.dump();
    std::string frame(4, '\0');
    const auto length = std::uint32_t(body.size());
    std::memcpy(frame.data(), &length, 4);
    frame += body;
    host.write(frame.data(), qint64(frame.size()));
    host.waitForBytesWritten(5000);
    while (host.bytesAvailable() < 4 && host.waitForReadyRead(5000)) {
    }
    std::uint32_t replyLength = 0;
    if (host.read(reinterpret_cast<char *>(&replyLength), 4) != 4)
        return Json();
    while (host.bytesAvailable() < qint64(replyLength) && host.waitForReadyRead(5000)) {
    }
    return Json::parse(host.read(replyLength).toStdString(), nullptr, false);
}

void BM_BrowserBridgeRoundTripThroughTheHost(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    const std::filesystem::path mailbox =
        std::filesystem::temp_directory_path() /
        ("quorvel-bridge-bench-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()) / "BrowserBridge";
    QProcess host;
    host.start(QString::fromUtf8(QuorvelBench::executablePath()),
               {"--provider-usage-browser-host", "--provider-usage-browser-directory",
                QString::fromStdString(mailbox.string()),
                QString::fromLatin1(ProviderUsageBrowserProtocol::allowedOrigin.data(),
                                    qsizetype(ProviderUsageBrowserProtocol::allowedOrigin.size()))});
    if (!host.waitForStarted(10000)) {
        state.SkipWithError("the host did not start");
        return;
    }
    const Json poll = {{"version", 1}, {"type", "poll"}};
    usageBenchExchange(host, poll);
    {
        QuorvelDarireri::ProviderUsageBrowserBridge bridge(mailbox);
        ProviderUsageConfiguration order;
        order.name = "住宅代理";
        order.resourceID = "1234567";
        order.refreshPolicy = ProviderUsageRefreshPolicy{500'000'000, 3600, 86400};
        for (auto _ : state) {
            std::future<ProviderUsageSnapshot> reading =
                std::async(std::launch::async, [&] { return bridge.requestNow(order, {}); });
            // The extension polls as fast as the host answers and files the result at once.
            while (reading.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                const Json reply = usageBenchExchange(host, poll);
                if (reply.is_object() && reply.value("type", "") == "request") {
                    const auto request = ProviderUsageBrowserRequestMessage::fromJson(reply["request"], "request");
                    const ProviderUsageBrowserResultMessage result(request, ProviderUsageBrowserResultStatus::success,
                                                                   Date::now(), "dashboard", Uuid::random(), 100.0,
                                                                   12.5, 87.5, std::nullopt);
                    usageBenchExchange(host, {{"version", 1}, {"type", "result"}, {"result", result.toJson()}});
                    break;
                }
                if (!reply.is_object())
                    break;
                QThread::msleep(2);
            }
            try {
                benchmark::DoNotOptimize(reading.get());
            } catch (const std::exception &error) {
                state.SkipWithError(error.what());
                break;
            }
        }
    }
    host.closeWriteChannel();
    host.waitForFinished(10000);
    std::error_code ignored;
    std::filesystem::remove_all(mailbox.parent_path(), ignored);
}
BENCHMARK(BM_BrowserBridgeRoundTripThroughTheHost)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(QuorvelBench::smokeRun() ? 1 : 10);

} // namespace
