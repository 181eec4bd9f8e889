/*
 * Counts batches of network readings into two ledgers and keeps each in its own JSON document. A
 * batch loads the documents if needed, is applied in order, and then every changed document that
 * is due is written; what remains waits for a single timer, whose job forces the write. Each
 * document has its own accumulator, write schedule, protected flag and error text, so trouble with
 * one does not hold up the other. None of this state is locked, so it must only be touched from
 * the executor.
 */
#include "QuorvelDarireri/DeviceStatus/DeviceTrafficRecorder.h"

#include "QuorvelDarireri/DeviceStatus/DeviceSamplingClock.h"

#include "ZazovoruVoda/Foundation/DeviceCalendar.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

namespace QuorvelDarireri {

namespace {

/// The document's bytes, refusing one larger than the recorder reads; throws for anything unreadable.
std::string recorderReadLedgerData(const std::filesystem::path &path)
{
    auto contents = ZazovoruVoda::DocumentFile::read(path, DeviceTrafficRecorder::maximumDocumentBytes);
    // An oversized file is reported by a flag, not an exception; throwing here lets the caller
    // handle it like one that fails to decode.
    if (contents.exceedsCap)
        throw ZazovoruVoda::Error("ledger document too large");
    return std::move(contents.bytes);
}

} // namespace

// Both accumulators start with a fresh ledger, which stays in use when a document is absent or
// unreadable. No file is touched until the first batch.
DeviceTrafficRecorder::DeviceTrafficRecorder(std::filesystem::path directory, DeviceSamplingClock &clock,
                                             ZazovoruVoda::SerialExecutor &executor)
    : m_ledgerURL(directory / "device-network.json"), m_trafficURL(directory / "device-traffic.json"), m_clock(clock),
      m_executor(executor), m_trafficAccumulator(ZazovoruVoda::DeviceTrafficLedger(
                                clock.now(), ZazovoruVoda::DeviceCalendar::current().timeZoneIdentifier())),
      m_accumulator(ZazovoruVoda::DeviceNetworkLedger(clock.now()))
{
}

DeviceTrafficRecorder::~DeviceTrafficRecorder()
{
    // Nothing is written here: changes not yet saved are lost unless flush ran before.
    if (m_scheduledFlush)
        m_scheduledFlush->cancel();
}

void DeviceTrafficRecorder::loadIfNeeded()
{
    if (m_loaded)
        return;
    // Set before reading, so a failed load is not tried again; a later success would replace what
    // this run has counted.
    m_loaded = true;
    if (ZazovoruVoda::DocumentFile::exists(m_trafficURL)) {
        try {
            // The assignment happens only once reading and decoding have both succeeded, so a
            // throw leaves the fresh ledger in place.
            m_trafficAccumulator = ZazovoruVoda::DeviceTrafficAccumulator(
                ZazovoruVoda::DeviceTrafficLedger::decode(recorderReadLedgerData(m_trafficURL)));
        } catch (const std::exception &) {
            m_trafficProtected = true;
            m_trafficError = std::string(trafficUnreadableMessage);
        }
    }
    if (ZazovoruVoda::DocumentFile::exists(m_ledgerURL)) {
        try {
            m_accumulator = ZazovoruVoda::DeviceNetworkAccumulator(
                ZazovoruVoda::DeviceNetworkLedger::decode(recorderReadLedgerData(m_ledgerURL)));
        } catch (const std::exception &) {
            m_networkProtected = true;
            m_persistenceError = std::string(networkUnreadableMessage);
        }
    }
}

DeviceTrafficResult DeviceTrafficRecorder::record(const std::vector<DeviceTrafficInput> &batch)
{
    loadIfNeeded();
    bool force = false;
    for (const DeviceTrafficInput &input : batch) {
        if (const auto *sample = std::get_if<DeviceTrafficInput::Sample>(&input.value)) {
            // The stored token starts empty, so the first sample also breaks continuity and is not
            // joined to what was loaded from disk.
            if (m_token != sample->token) {
                // A new sampling generation: the time between the two generations is not counted.
                m_token = sample->token;
                m_accumulator.breakContinuity();
                m_trafficAccumulator.breakContinuity();
            }
            const DeviceInterfaceReading::Counters none;
            m_trafficAccumulator.ingest(sample->reading ? sample->reading->wifi : none,
                                        sample->reading ? sample->reading->ethernet : none, sample->date,
                                        sample->maximumGap);
            m_trafficWrites.markChanged();
            if (sample->selectionIsCurrent) {
                // The selection comes from the ledger as it stands now, so a Select earlier in the
                // batch already applies to this sample.
                const auto counters =
                    sample->reading ? sample->reading->selectedCounters(m_accumulator.ledger().selectedInterfaceIDs)
                                    : none;
                m_accumulator.ingest(counters, sample->date, sample->maximumGap,
                                     ZazovoruVoda::DeviceCalendar::current());
                m_networkWrites.markChanged();
            }
        } else if (const auto *select = std::get_if<DeviceTrafficInput::Select>(&input.value)) {
            m_accumulator.selectInterfaces(select->interfaceIDs);
            m_networkWrites.markChanged();
            // One user action forces the write for the whole batch, including the traffic document
            // if samples changed it.
            force = true;
        } else if (const auto *begin = std::get_if<DeviceTrafficInput::Begin>(&input.value)) {
            m_accumulator.beginRecording(begin->date);
            m_networkWrites.markChanged();
            force = true;
        }
    }
    // Runs once after the loop, so a batch of 20 samples costs at most one write per document, and
    // before the answer is built, so a save failure is in its error text.
    persist(force);
    return {m_accumulator.ledger(), m_trafficAccumulator.ledger(), joinedErrors()};
}

void DeviceTrafficRecorder::persist(bool force)
{
    const double now = m_clock.uptime();
    if (!m_trafficProtected && m_trafficWrites.dirty && m_trafficWrites.beginWrite(now, force)) {
        try {
            ZazovoruVoda::ProtectedAtomicFile::writeDocument(m_trafficAccumulator.ledger().encode(), m_trafficURL);
            // Reached only when the write did not throw. flush relies on this: a schedule still
            // dirty afterwards means failure.
            m_trafficWrites.didWrite();
            // Only an unprotected document gets here, so this clears an earlier save failure, not
            // the unreadable notice.
            m_trafficError.reset();
        } catch (const std::exception &error) {
            m_trafficError = "流量记录保存失败：" + std::string(error.what());
        }
    }
    if (!m_networkProtected && m_networkWrites.dirty && m_networkWrites.beginWrite(now, force)) {
        try {
            ZazovoruVoda::ProtectedAtomicFile::writeDocument(m_accumulator.ledger().encode(), m_ledgerURL);
            m_networkWrites.didWrite();
            // The unreadable-file text stays for the whole run; only a save failure is over.
            if (m_persistenceError && m_persistenceError->starts_with("网络记录保存失败"))
                m_persistenceError.reset();
        } catch (const std::exception &error) {
            m_persistenceError = "网络记录保存失败：" + std::string(error.what());
        }
    }
    scheduleFlush();
}

void DeviceTrafficRecorder::scheduleFlush()
{
    // Protected documents are left out: no write ever clears their dirty state, so they would
    // rearm the timer for the whole run.
    const bool pending =
        (m_trafficWrites.dirty && !m_trafficProtected) || (m_networkWrites.dirty && !m_networkProtected);
    if (!pending) {
        if (m_scheduledFlush) {
            m_scheduledFlush->cancel();
            m_scheduledFlush.reset();
        }
        return;
    }
    // A running timer is not pushed back: changes at 0, 10 and 20 s all go out at 30 s, whereas
    // restarting it would let steady samples postpone the write endlessly.
    if (m_scheduledFlush)
        return;
    // A weak pointer keeps the timer from holding the recorder alive. It would be empty without a
    // shared owner, and the deferred write would then do nothing.
    std::weak_ptr<DeviceTrafficRecorder> weak = weak_from_this();
    ZazovoruVoda::SerialExecutor *executor = &m_executor;
    m_scheduledFlush = m_clock.schedule(m_clock.continuousNow() + deferredFlushSeconds, [weak, executor] {
        if (!weak.lock())
            return;
        // The timer callback only queues a job, so the ledgers are still touched on the executor
        // alone.
        executor->submit([weak](const ZazovoruVoda::CancellationToken &) {
            if (const auto recorder = weak.lock()) {
                // Cleared first, because scheduleFlush returns early while a timer is set; a
                // failed write would otherwise get no further attempt.
                recorder->m_scheduledFlush.reset();
                recorder->persist(true);
            }
        });
    });
}

void DeviceTrafficRecorder::flush()
{
    if (!m_loaded)
        return;
    if (m_scheduledFlush) {
        m_scheduledFlush->cancel();
        m_scheduledFlush.reset();
    }
    persist(true);
    // persist keeps failures as text, so the dirty flags are what reveals them here. It has also
    // set a new timer by then, so the write is tried again even after this throws.
    if ((m_trafficWrites.dirty && !m_trafficProtected) || (m_networkWrites.dirty && !m_networkProtected))
        throw DeviceTrafficPersistenceError(joinedErrors().value_or(std::string()));
}

std::optional<std::string> DeviceTrafficRecorder::joinedErrors() const
{
    // One sentence of two parts: the first gives up its full stop to the semicolon.
    if (m_persistenceError && m_trafficError) {
        std::string first = *m_persistenceError;
        // The full stop takes several bytes in UTF-8, hence the measured length. "A。" and "B" join
        // as "A；B"; a save failure ending in the exception's own text may have no full stop to
        // drop.
        if (first.ends_with("。"))
            first.resize(first.size() - std::string_view("。").size());
        return first + "；" + *m_trafficError;
    }
    if (m_persistenceError)
        return m_persistenceError;
    return m_trafficError;
}

} // namespace QuorvelDarireri
