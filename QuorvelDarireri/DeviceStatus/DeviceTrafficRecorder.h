#pragma once

#include "QuorvelDarireri/DeviceStatus/DeviceTrafficInput.h"

#include "ZazovoruVoda/Device/DeviceNetworkAccumulator.h"
#include "ZazovoruVoda/Device/DevicePersistenceSchedule.h"
#include "ZazovoruVoda/Device/DeviceTrafficAccumulator.h"
#include "ZazovoruVoda/Foundation/Error.h"

#include <filesystem>
#include <memory>

namespace ZazovoruVoda {
class SerialExecutor;
}

namespace QuorvelDarireri {

class DeviceSamplingClock;
class DeviceSamplingTimer;

/// A flush that left a document unwritten; the message joins the documents' problems.
class DeviceTrafficPersistenceError : public ZazovoruVoda::Error
{
public:
    using ZazovoruVoda::Error::Error;
};

/// Owns the two traffic documents of the device folder: `device-network.json` (the selected interfaces) and
/// `device-traffic.json` (all physical interfaces by scope). Loads them on first use, counts batches of inputs into
/// them and writes each at most every 30 s of uptime, with a deferred flush for the rest. A document that exists
/// but cannot be read is never written in this run: the recorder works on a fresh ledger and says so.
///
/// An actor: `record` and `flush` must run as jobs on the executor given at creation, which the deferred flush uses
/// too. Create it with `std::make_shared`.
class DeviceTrafficRecorder : public std::enable_shared_from_this<DeviceTrafficRecorder>
{
public:
    /// Largest document read; a larger one counts as unreadable.
    static constexpr std::size_t maximumDocumentBytes = 4 * 1024 * 1024;
    static constexpr double deferredFlushSeconds = 30;
    static constexpr std::string_view trafficUnreadableMessage =
        "流量历史无法读取，已保留原文件；当前仅显示本次运行记录。";
    static constexpr std::string_view networkUnreadableMessage =
        "网络记录无法读取，已保留原文件；当前仅显示本次运行记录。";

    DeviceTrafficRecorder(std::filesystem::path directory, DeviceSamplingClock &clock,
                          ZazovoruVoda::SerialExecutor &executor);
    ~DeviceTrafficRecorder();

    /// Applies a batch in order and answers both ledgers. Never throws.
    DeviceTrafficResult record(const std::vector<DeviceTrafficInput> &batch);
    /// Writes every changed, unprotected document now; throws `DeviceTrafficPersistenceError` when one stays
    /// unwritten. Does nothing before the documents were loaded.
    void flush();

    bool hasScheduledFlush() const { return m_scheduledFlush != nullptr; }
    bool isTrafficProtected() const { return m_trafficProtected; }
    bool isNetworkProtected() const { return m_networkProtected; }

private:
    void loadIfNeeded();
    void persist(bool force);
    void scheduleFlush();
    std::optional<std::string> joinedErrors() const;

    std::filesystem::path m_ledgerURL;
    std::filesystem::path m_trafficURL;
    DeviceSamplingClock &m_clock;
    ZazovoruVoda::SerialExecutor &m_executor;
    ZazovoruVoda::DeviceTrafficAccumulator m_trafficAccumulator;
    ZazovoruVoda::DeviceNetworkAccumulator m_accumulator;
    bool m_trafficProtected = false;
    bool m_networkProtected = false;
    std::optional<std::string> m_trafficError;
    std::optional<std::string> m_persistenceError;
    bool m_loaded = false;
    ZazovoruVoda::DevicePersistenceSchedule m_trafficWrites;
    ZazovoruVoda::DevicePersistenceSchedule m_networkWrites;
    std::shared_ptr<DeviceSamplingTimer> m_scheduledFlush;
    std::optional<ZazovoruVoda::Uuid> m_token;
};

} // namespace QuorvelDarireri
