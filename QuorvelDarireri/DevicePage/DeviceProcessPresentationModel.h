#pragma once

#include "ZazovoruVoda/Device/DeviceProcess.h"
#include "ZazovoruVoda/Device/DeviceProcessFilter.h"
#include "ZazovoruVoda/Device/DeviceProcessPresentation.h"
#include "ZazovoruVoda/Device/DeviceProcessSort.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

/// The identity of one reading together with the explorer's view options: a change of it is what starts a new
/// projection. Hover and other view-only state never change it.
struct DeviceProcessPresentationKey
{
    DeviceProcessPresentationKey(const std::vector<ZazovoruVoda::DeviceProcess> &processes, bool grouped,
                                 ZazovoruVoda::DeviceProcessFilter filter, std::string query,
                                 ZazovoruVoda::DeviceProcessSort sort, bool ascending);

    /// `sampledAt` of the reading's first process; none for an empty reading.
    std::optional<ZazovoruVoda::Date> sampledAt;
    int processCount = 0;
    bool grouped = true;
    ZazovoruVoda::DeviceProcessFilter filter = ZazovoruVoda::DeviceProcessFilter::all;
    /// Exactly as typed: a trailing space is another query.
    std::string query;
    ZazovoruVoda::DeviceProcessSort sort = ZazovoruVoda::DeviceProcessSort::cpu;
    bool ascending = false;

    /// The same grouping, filter, query, sort and direction, whatever the reading.
    bool hasSameOptions(const DeviceProcessPresentationKey &other) const;

    friend bool operator==(const DeviceProcessPresentationKey &, const DeviceProcessPresentationKey &) = default;
};

/// Turns readings and view options into the one `DeviceProcessPresentation` the explorer draws. Grouping, filtering,
/// searching and sorting run on one worker thread of the model's own, one request at a time; every update cancels
/// the one before it through its stop token and only the latest request number may publish, so a slow older request
/// never overwrites a newer one. A new reading under unchanged options keeps the visible rows in their places.
/// Lives on the main thread.
class DeviceProcessPresentationModel final : public QObject
{
    Q_OBJECT

public:
    explicit DeviceProcessPresentationModel(QObject *parent = nullptr);
    /// Cancels the pending projection and waits for the worker to stop; a late result publishes nothing.
    ~DeviceProcessPresentationModel() override;

    /// Returns at once and schedules a projection of the reading with these options. `resetOrder` asks for every
    /// row to be sorted afresh (the list's re-sort button); a reset asked for stays pending until a result is
    /// published, even when a later update supersedes this one.
    void update(std::vector<ZazovoruVoda::DeviceProcess> processes, bool grouped,
                ZazovoruVoda::DeviceProcessFilter filter, std::string query, ZazovoruVoda::DeviceProcessSort sort,
                bool ascending, bool resetOrder);
    /// The same for a reading the caller shares: a keystroke hands over the reading it already holds instead of a
    /// copy of thousands of processes.
    void update(std::shared_ptr<const std::vector<ZazovoruVoda::DeviceProcess>> processes, bool grouped,
                ZazovoruVoda::DeviceProcessFilter filter, std::string query, ZazovoruVoda::DeviceProcessSort sort,
                bool ascending, bool resetOrder);

    /// What the explorer draws; rows, filter counts and totals always come from one reading.
    const ZazovoruVoda::DeviceProcessPresentation &snapshot() const { return *m_snapshot; }
    /// The same, for holders that keep it past the next publication (the list points into its rows).
    std::shared_ptr<const ZazovoruVoda::DeviceProcessPresentation> sharedSnapshot() const { return m_snapshot; }
    const std::optional<DeviceProcessPresentationKey> &displayedKey() const { return m_displayedKey; }
    std::uint64_t requestID() const { return m_requestID; }
    bool needsOrderReset() const { return m_needsOrderReset; }

    /// Runs `done` on the main thread once the latest request made so far has ended, published or dropped; at once
    /// when there is none. Later requests are not waited for.
    void whenIdle(std::function<void()> done);
    /// Runs the event loop until `whenIdle` answers or `timeout` passes; false when the projection did not end in
    /// time (a stuck projection fails its caller instead of hanging it).
    bool waitUntilIdle(std::chrono::milliseconds timeout);

Q_SIGNALS:
    /// A result was accepted: `snapshot` changed in one step.
    void snapshotChanged();

private:
    class Worker;
    struct Waiter
    {
        std::uint64_t request;
        std::function<void()> done;
    };

    void finished(std::uint64_t request, std::shared_ptr<const ZazovoruVoda::DeviceProcessPresentation> result,
                  const DeviceProcessPresentationKey &key);

    std::shared_ptr<const ZazovoruVoda::DeviceProcessPresentation> m_snapshot;
    std::unique_ptr<Worker> m_worker;
    std::stop_source m_task;
    std::uint64_t m_requestID = 0;
    std::uint64_t m_finishedID = 0;
    std::optional<DeviceProcessPresentationKey> m_displayedKey;
    bool m_needsOrderReset = true;
    std::vector<Waiter> m_waiters;
};

} // namespace QuorvelDarireri
