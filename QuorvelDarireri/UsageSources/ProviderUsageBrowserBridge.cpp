/*
 * Asks for provider usage through files in a mailbox directory that a browser connector answers,
 * and turns each answer into a checked snapshot. An asynchronous request is written and looked at
 * once on the executor; if no answer is there yet, it joins a list that a self-requeuing poll job
 * works through until each entry has a reading or a failure. The list and the poll flag are
 * touched only in executor jobs, which is why they have no lock. A blocking variant does the same
 * work on the caller's thread without the list.
 */
#include "QuorvelDarireri/UsageSources/ProviderUsageBrowserBridge.h"

#include "QuorvelDarireri/ModelWork/ModelWork.h"

#include "ZazovoruVoda/Foundation/CancellationError.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

using namespace ZazovoruVoda;

namespace QuorvelDarireri {

namespace {

/// A cancelled wait ends within this step, whatever the poll interval.
constexpr std::chrono::milliseconds kBridgeCancellationStep{10};

// Decimal gigabytes, so 1.5 gives 1,500,000,000 bytes. Rounding comes before the cast because the
// cast truncates, and a product just under a whole number would lose a byte.
std::uint64_t bridgeBytesOfGigabytes(double gigabytes)
{
    return std::uint64_t(std::round(gigabytes * 1e9));
}

} // namespace

ProviderUsageBrowserBridge::ProviderUsageBrowserBridge(const std::filesystem::path &directory,
                                                       std::shared_ptr<SerialExecutor> executor)
    : ProviderUsageBrowserBridge(directory, Options{}, std::move(executor))
{
}

ProviderUsageBrowserBridge::ProviderUsageBrowserBridge(const std::filesystem::path &directory, Options options,
                                                       std::shared_ptr<SerialExecutor> executor)
    : m_directory(directory), m_mailbox(directory), m_options(std::move(options)),
      m_executor(executor ? std::move(executor) : ModelWork::newExecutor())
{
}

// Blocks on jobs queued to the executor, so it must not run in one of that executor's own jobs,
// where it would wait for itself.
ProviderUsageBrowserBridge::~ProviderUsageBrowserBridge()
{
    // The waits are cancelled where they live: each ends at the next poll, which removes its files and answers.
    m_executor
        ->submit([this](const CancellationToken &) {
            for (const Waiting &waiting : m_waiting)
                waiting.cancellation.cancel();
        })
        .wait();
    // A poll queued behind the cancelling job still sees them; once no wait and no poll is left, nothing of the
    // bridge remains on the executor.
    while (
        !m_executor->submit([this](const CancellationToken &) { return m_waiting.empty() && !m_pollQueued; }).get()) {
    }
}

bool ProviderUsageBrowserBridge::hasFreshHeartbeat() const
{
    return m_mailbox.isHeartbeatFresh(ZazovoruVoda::nowOn(m_options.clock));
}

void ProviderUsageBrowserBridge::request(const ProviderUsageConfiguration &configuration,
                                         const CancellationToken &cancellation, Completion completion)
{
    // The configuration and token are captured by value because the job outlives this call. The
    // completion runs on the executor, with either a reading or a failure.
    m_executor->submit(
        [this, configuration, cancellation, completion = std::move(completion)](const CancellationToken &) mutable {
            std::optional<ProviderUsageSnapshot> reading;
            std::exception_ptr failure;
            try {
                const ProviderUsageBrowserRequestMessage request = enqueue(configuration);
                reading = look(request, configuration, cancellation);
                if (!reading) {
                    // The first look has just happened, so the next one is due a full interval
                    // from now.
                    m_waiting.push_back(Waiting{configuration, request, cancellation, std::move(completion),
                                                std::chrono::steady_clock::now() + m_options.pollInterval});
                    schedulePoll();
                    return;
                }
            } catch (...) {
                failure = std::current_exception();
            }
            completion(std::move(reading), failure);
        });
}

void ProviderUsageBrowserBridge::schedulePoll()
{
    // At most one poll is queued however many requests wait; otherwise each new request would add
    // another job with its own sleep.
    if (m_pollQueued || m_waiting.empty())
        return;
    m_pollQueued = true;
    m_executor->submit([this](const CancellationToken &) { poll(); });
}

void ProviderUsageBrowserBridge::poll()
{
    // One step between polls: a cancelled wait ends within it, whatever the poll interval, and requests that
    // arrive meanwhile start before the next poll.
    std::this_thread::sleep_for(kBridgeCancellationStep);
    // Cleared before rescheduling below, which would otherwise take this running poll for a queued
    // one and end the chain.
    m_pollQueued = false;
    std::vector<Waiting> ended;
    std::vector<std::pair<std::optional<ProviderUsageSnapshot>, std::exception_ptr>> answers;
    // Pacing uses the steady clock, so a change of the system time cannot delay or bunch the
    // looks; expiry is judged separately by the configured clock.
    const auto now = std::chrono::steady_clock::now();
    for (auto waiting = m_waiting.begin(); waiting != m_waiting.end();) {
        std::optional<ProviderUsageSnapshot> reading;
        std::exception_ptr failure;
        try {
            // Most polls only check for cancellation: with an interval of 500 ms, up to about 50
            // steps of 10 ms pass between two looks at the mailbox.
            if (now >= waiting->nextLook) {
                reading = look(waiting->request, waiting->configuration, waiting->cancellation);
                waiting->nextLook = now + m_options.pollInterval;
            } else if (waiting->cancellation.isCancelled()) {
                // No look happens in this branch, so the cleanup that a failing look does itself
                // has to be done here.
                removeFiles(waiting->request);
                throw CancellationError();
            }
        } catch (...) {
            failure = std::current_exception();
        }
        if (!reading && !failure) {
            ++waiting;
            continue;
        }
        // Both vectors grow together, so the same index pairs a wait with its answer. The entry is
        // moved out before the erase destroys it.
        answers.emplace_back(std::move(reading), failure);
        ended.push_back(std::move(*waiting));
        waiting = m_waiting.erase(waiting);
    }
    // The next poll is queued before any completion runs, and completions run only after the loop,
    // so caller code never meets a half-walked list.
    schedulePoll();
    for (std::size_t i = 0; i < ended.size(); ++i)
        ended[i].completion(std::move(answers[i].first), answers[i].second);
}

ProviderUsageBrowserRequestMessage
ProviderUsageBrowserBridge::enqueue(const ProviderUsageConfiguration &configuration) const
{
    // All checks come before the write, so a refused configuration or a missing connector leaves
    // no request file behind.
    configuration.validate();
    if (configuration.kind != ProviderUsageKind::iproyal)
        throw ProviderUsageFailure::invalidConfiguration();
    if (!hasFreshHeartbeat())
        throw ProviderUsageFailure::unavailable(kNoConnectorMessage);

    ProviderUsageBrowserRequestMessage request(Uuid::random(), configuration.id, configuration.resourceID,
                                               ZazovoruVoda::nowOn(m_options.clock), m_options.lifetimeSeconds);
    try {
        m_mailbox.enqueue(request, ZazovoruVoda::nowOn(m_options.clock));
    } catch (...) {
        // The mailbox's own reason stays here: the user can act only on "busy or unusable".
        throw ProviderUsageFailure::unavailable(kBusyMessage);
    }
    return request;
}

// Swallowing errors also lets callers clean up inside a catch block without replacing the failure
// they are about to rethrow.
void ProviderUsageBrowserBridge::removeFiles(const ProviderUsageBrowserRequestMessage &request) const
{
    try {
        m_mailbox.removeFiles(request.requestID);
    } catch (...) {
        // A file that cannot be removed lapses with its request; the host ignores it from then on.
    }
}

// Returns nothing while the answer is outstanding and leaves the files in place for the next look.
// Every other outcome, a reading or any exception, removes them.
std::optional<ProviderUsageSnapshot> ProviderUsageBrowserBridge::look(const ProviderUsageBrowserRequestMessage &request,
                                                                      const ProviderUsageConfiguration &configuration,
                                                                      const CancellationToken &cancellation) const
{
    try {
        const Date now = ZazovoruVoda::nowOn(m_options.clock);
        // Expiry is tested first and includes the exact second, so an answer found at or after
        // expiresAt is not read and the caller gets the timeout message, even if it has also
        // cancelled.
        if (now.unixSeconds() >= request.expiresAt)
            throw ProviderUsageFailure::unavailable(kTimedOutMessage);
        if (cancellation.isCancelled())
            throw CancellationError();
        if (const auto result = m_mailbox.result(request, now)) {
            ProviderUsageSnapshot reading = snapshot(*result, configuration, ZazovoruVoda::nowOn(m_options.clock));
            removeFiles(request);
            return reading;
        }
        return std::nullopt;
    } catch (...) {
        removeFiles(request);
        throw;
    }
}

// Blocks the calling thread until a reading or an exception; the request's expiry bounds the wait,
// because look throws once it is reached.
ProviderUsageSnapshot ProviderUsageBrowserBridge::requestNow(const ProviderUsageConfiguration &configuration,
                                                             const CancellationToken &cancellation) const
{
    const ProviderUsageBrowserRequestMessage request = enqueue(configuration);
    for (;;) {
        if (std::optional<ProviderUsageSnapshot> reading = look(request, configuration, cancellation))
            return *reading;
        // Sleeps in short slices to notice cancellation early. An interval of 25 ms becomes sleeps
        // of 10, 10 and 5 ms, the last cut by the min below.
        for (auto waited = std::chrono::milliseconds(0); waited < m_options.pollInterval;
             waited += kBridgeCancellationStep) {
            if (cancellation.isCancelled()) {
                removeFiles(request);
                throw CancellationError();
            }
            std::this_thread::sleep_for(std::min(kBridgeCancellationStep, m_options.pollInterval - waited));
        }
    }
}

ProviderUsageSnapshot ProviderUsageBrowserBridge::snapshot(const ProviderUsageBrowserResultMessage &result,
                                                           const ProviderUsageConfiguration &configuration, Date now)
{
    // Only success goes on to the numbers; the rate limit passes on the connector's retry delay.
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
    // All three figures must be present; a missing balance is not worked out from limit and usage.
    if (!result.gbLimit || !result.gbUsed || !result.gbBalance)
        throw ProviderUsageFailure::invalidResponse();
    ProviderUsageSnapshot reading;
    reading.sourceID = configuration.id;
    // Keeps the time the result itself gives, not the time it was picked up.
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
        // Whatever validation objects to came from the answer, so its specific failure is reported
        // as an invalid response. Other exception types pass through unchanged.
        throw ProviderUsageFailure::invalidResponse();
    }
    return reading;
}

} // namespace QuorvelDarireri
