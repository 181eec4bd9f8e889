#include "QuorvelDarireri/UsageSources/ProviderUsageBrowserBridge.h"

#include "ZazovoruVoda/Foundation/CancellationError.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserRequestMessage.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"

#include <algorithm>
#include <cmath>

using namespace ZazovoruVoda;

namespace QuorvelDarireri {

namespace {

/// A cancelled wait ends within this step, whatever the poll interval.
constexpr std::chrono::milliseconds kBridgeCancellationStep{10};

std::uint64_t bridgeBytesOfGigabytes(double gigabytes)
{
    return std::uint64_t(std::round(gigabytes * 1e9));
}

} // namespace

ProviderUsageBrowserBridge::ProviderUsageBrowserBridge(const std::filesystem::path &directory)
    : ProviderUsageBrowserBridge(directory, Options{})
{
}

ProviderUsageBrowserBridge::ProviderUsageBrowserBridge(const std::filesystem::path &directory, Options options)
    : m_directory(directory), m_mailbox(directory), m_options(std::move(options))
{
}

ProviderUsageBrowserBridge::~ProviderUsageBrowserBridge()
{
    std::vector<Worker> workers;
    {
        std::lock_guard lock(m_mutex);
        workers.swap(m_workers);
    }
    for (Worker &worker : workers)
        worker.cancellation.cancel();
    for (Worker &worker : workers)
        worker.thread.join();
}

bool ProviderUsageBrowserBridge::hasFreshHeartbeat() const
{
    return m_mailbox.isHeartbeatFresh(m_options.now());
}

void ProviderUsageBrowserBridge::request(const ProviderUsageConfiguration &configuration,
                                         const CancellationToken &cancellation, Completion completion)
{
    std::lock_guard lock(m_mutex);
    // The workers that have answered are joined here, so that a long run keeps no finished thread.
    std::erase_if(m_workers, [](Worker &worker) {
        if (!worker.done->load())
            return false;
        worker.thread.join();
        return true;
    });
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([this, configuration, cancellation, done, completion = std::move(completion)] {
        std::optional<ProviderUsageSnapshot> reading;
        std::exception_ptr failure;
        try {
            reading = requestNow(configuration, cancellation);
        } catch (...) {
            failure = std::current_exception();
        }
        completion(std::move(reading), failure);
        done->store(true);
    });
    m_workers.push_back(Worker{std::move(thread), cancellation, std::move(done)});
}

ProviderUsageSnapshot ProviderUsageBrowserBridge::requestNow(const ProviderUsageConfiguration &configuration,
                                                             const CancellationToken &cancellation) const
{
    configuration.validate();
    if (configuration.kind != ProviderUsageKind::iproyal)
        throw ProviderUsageFailure::invalidConfiguration();
    if (!hasFreshHeartbeat())
        throw ProviderUsageFailure::unavailable(kNoConnectorMessage);

    const ProviderUsageBrowserRequestMessage request(Uuid::random(), configuration.id, configuration.resourceID,
                                                     m_options.now(), m_options.lifetimeSeconds);
    try {
        m_mailbox.enqueue(request, m_options.now());
    } catch (...) {
        // The mailbox's own reason stays here: the user can act only on "busy or unusable".
        throw ProviderUsageFailure::unavailable(kBusyMessage);
    }

    const auto removeFiles = [&] {
        try {
            m_mailbox.removeFiles(request.requestID);
        } catch (...) {
            // A file that cannot be removed lapses with its request; the host ignores it from then on.
        }
    };
    try {
        for (;;) {
            const Date now = m_options.now();
            if (now.unixSeconds() >= request.expiresAt)
                throw ProviderUsageFailure::unavailable(kTimedOutMessage);
            if (cancellation.isCancelled())
                throw CancellationError();
            if (const auto result = m_mailbox.result(request, now)) {
                const ProviderUsageSnapshot reading = snapshot(*result, configuration, m_options.now());
                removeFiles();
                return reading;
            }
            for (auto waited = std::chrono::milliseconds(0); waited < m_options.pollInterval;
                 waited += kBridgeCancellationStep) {
                if (cancellation.isCancelled())
                    throw CancellationError();
                std::this_thread::sleep_for(std::min(kBridgeCancellationStep, m_options.pollInterval - waited));
            }
        }
    } catch (...) {
        removeFiles();
        throw;
    }
}

ProviderUsageSnapshot ProviderUsageBrowserBridge::snapshot(const ProviderUsageBrowserResultMessage &result,
                                                           const ProviderUsageConfiguration &configuration, Date now)
{
    switch (result.status) {
    case ProviderUsageBrowserResultStatus::success:
        break;
    case ProviderUsageBrowserResultStatus::authentication:
        throw ProviderUsageFailure::authentication();
    case ProviderUsageBrowserResultStatus::invalidResponse:
        throw ProviderUsageFailure::invalidResponse();
    case ProviderUsageBrowserResultStatus::rateLimited:
        throw ProviderUsageFailure::rateLimited(result.retryAfterSeconds);
    case ProviderUsageBrowserResultStatus::unavailable:
    case ProviderUsageBrowserResultStatus::timeout:
        throw ProviderUsageFailure::unavailable(kNoReadingMessage);
    }
    if (!result.gbLimit || !result.gbUsed || !result.gbBalance)
        throw ProviderUsageFailure::invalidResponse();
    ProviderUsageSnapshot reading;
    reading.sourceID = configuration.id;
    reading.observedAt = Date::fromUnixSeconds(result.observedAt);
    reading.usedBytes = bridgeBytesOfGigabytes(*result.gbUsed);
    reading.limitBytes = bridgeBytesOfGigabytes(*result.gbLimit);
    reading.remainingBytes = bridgeBytesOfGigabytes(*result.gbBalance);
    reading.resetDateText = result.resetDateText;
    reading.displayUnit = ProviderUsageDisplayUnit::decimalGB;
    reading.sourceDescription = kSourceDescription;
    try {
        reading.validate(now);
    } catch (const ProviderUsageFailure &) {
        throw ProviderUsageFailure::invalidResponse();
    }
    return reading;
}

} // namespace QuorvelDarireri
