#include "QuorvelDarireri/DeviceStatus/ReadingDeviceLiveSampler.h"

#include "QuorvelDarireri/DeviceStatus/DeviceSamplingClock.h"

#include <QLoggingCategory>
#include <algorithm>

namespace QuorvelDarireri {

namespace {

// Debug messages are off unless asked for (QT_LOGGING_RULES), as the system log keeps debug lines only on demand.
Q_LOGGING_CATEGORY(deviceSamplingLog, "local.quorvel.darireri.DeviceSampling", QtInfoMsg)

QString durationText(double seconds)
{
    return QString::number(seconds, 'f', 3) + QStringLiteral(" s");
}

/// Two readings further apart than this do not form one interval.
double liveSamplerGap(double interval)
{
    return std::max(2.5 * interval, 6.0);
}

/// Interface names in the order a file manager lists names: runs of digits by their value, so "enp2s0" comes before
/// "enp10s0"; the byte order decides between names that are otherwise equal ("eth01" and "eth1").
bool interfaceNameBefore(const std::string &left, const std::string &right)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < left.size() && j < right.size()) {
        if (digit(left[i]) && digit(right[j])) {
            std::size_t leftEnd = i;
            std::size_t rightEnd = j;
            while (leftEnd < left.size() && digit(left[leftEnd]))
                ++leftEnd;
            while (rightEnd < right.size() && digit(right[rightEnd]))
                ++rightEnd;
            std::size_t leftStart = i;
            std::size_t rightStart = j;
            while (leftStart + 1 < leftEnd && left[leftStart] == '0')
                ++leftStart;
            while (rightStart + 1 < rightEnd && right[rightStart] == '0')
                ++rightStart;
            const std::string_view leftRun(left.data() + leftStart, leftEnd - leftStart);
            const std::string_view rightRun(right.data() + rightStart, rightEnd - rightStart);
            if (leftRun.size() != rightRun.size())
                return leftRun.size() < rightRun.size();
            if (leftRun != rightRun)
                return leftRun < rightRun;
            i = leftEnd;
            j = rightEnd;
            continue;
        }
        if (left[i] != right[j])
            return static_cast<unsigned char>(left[i]) < static_cast<unsigned char>(right[j]);
        ++i;
        ++j;
    }
    if (i < left.size() || j < right.size())
        return j < right.size();
    return left < right;
}

bool liveSamplerWithin(double uptime, double previousUptime, double limit)
{
    const double seconds = uptime - previousUptime;
    return seconds > 0 && seconds <= limit;
}

} // namespace

ReadingDeviceLiveSampler::ReadingDeviceLiveSampler(const ZazovoruVoda::DeviceLiveReading &reader,
                                                   const DeviceSamplingClock &clock, DiagnosticSink diagnostics)
    : m_reader(reader), m_clock(clock), m_diagnostics(std::move(diagnostics))
{
    if (!m_diagnostics)
        m_diagnostics = [](const QString &line) { qCDebug(deviceSamplingLog).noquote() << line; };
}

QString ReadingDeviceLiveSampler::diagnosticLine(double delaySeconds, double durationSeconds,
                                                 const DeviceLiveSample &sample)
{
    QString network;
    switch (sample.selected.kind()) {
    case ZazovoruVoda::DeviceLiveNetworkRate::Reading::Kind::measured:
        network = QStringLiteral("measured");
        break;
    case ZazovoruVoda::DeviceLiveNetworkRate::Reading::Kind::establishingBaseline:
        network = QStringLiteral("正在建立采样基线");
        break;
    case ZazovoruVoda::DeviceLiveNetworkRate::Reading::Kind::noActiveInterface:
        network = QStringLiteral("无活动接口");
        break;
    case ZazovoruVoda::DeviceLiveNetworkRate::Reading::Kind::readFailed:
        network = QStringLiteral("网卡读数不可用");
        break;
    }
    const QString cpu = sample.cpuStatus ? QString::fromStdString(*sample.cpuStatus) : QStringLiteral("measured");
    return QStringLiteral("Device sample delay=%1, duration=%2, CPU=%3, network=%4")
        .arg(durationText(delaySeconds), durationText(durationSeconds), cpu, network);
}

void ReadingDeviceLiveSampler::diagnose(double start, double requestedAt, const DeviceLiveSample &sample)
{
    const double end = m_clock.continuousNow();
    const double delay = start - requestedAt;
    const double duration = end - start;
    const bool noteworthy = !sample.network || sample.cpuStatus == std::optional<std::string>("CPU 读数不可用") ||
                            delay > 1 || duration > 0.5;
    if (!noteworthy || (m_lastDiagnostic && start - *m_lastDiagnostic < 30))
        return;
    m_lastDiagnostic = start;
    m_diagnostics(diagnosticLine(delay, duration, sample));
}

DeviceInterfaceReading ReadingDeviceLiveSampler::interfaceReading(
    const std::map<std::string, ZazovoruVoda::DeviceInterfaceCounterReading> &counters,
    const std::map<std::string, ZazovoruVoda::DeviceInterfaceMetadata> &metadata)
{
    DeviceInterfaceReading reading;
    for (const auto &[id, counter] : counters) {
        ZazovoruVoda::DeviceNetworkInterface interface;
        interface.id = id;
        interface.isActive = counter.isActive;
        const auto described = metadata.find(id);
        if (described != metadata.end()) {
            interface.name = described->second.name.empty() ? id : described->second.name;
            interface.isVirtual = !described->second.physical;
        } else {
            interface.name = id;
            interface.isVirtual = !id.starts_with("en");
        }
        interface.isDefault = !interface.isVirtual;
        reading.interfaces.push_back(interface);
        if (!counter.isActive)
            continue;
        reading.activeCounters.emplace(id, counter.counter);
        if (described != metadata.end() && described->second.scope == ZazovoruVoda::DeviceTrafficScope::wifi)
            reading.wifi.emplace(id, counter.counter);
        else if (described != metadata.end() && described->second.scope == ZazovoruVoda::DeviceTrafficScope::ethernet)
            reading.ethernet.emplace(id, counter.counter);
    }
    std::sort(reading.interfaces.begin(), reading.interfaces.end(),
              [](const ZazovoruVoda::DeviceNetworkInterface &left, const ZazovoruVoda::DeviceNetworkInterface &right) {
                  return interfaceNameBefore(left.id, right.id);
              });
    return reading;
}

DeviceLiveSample ReadingDeviceLiveSampler::sample(const ZazovoruVoda::Uuid &token,
                                                  const std::optional<std::vector<std::string>> &selection,
                                                  double requestedAt, double intervalSeconds)
{
    const double start = m_clock.continuousNow();
    DeviceLiveSample sample;
    sample.date = m_clock.now();
    sample.uptime = m_clock.uptime();
    const double gap = liveSamplerGap(intervalSeconds);
    if (m_token != token) {
        m_token = token;
        m_previousMaximumGap.reset();
        m_previousCPU.reset();
        m_previousMemory.reset();
        m_cpuSegment = ZazovoruVoda::Uuid::random();
        m_memorySegment = ZazovoruVoda::Uuid::random();
        m_selectedNetwork.breakContinuity();
        m_allNetwork.breakContinuity();
    }
    // Comparing the nested optional with the selection itself would read an automatic choice (an empty inner
    // value) as different from the automatic choice stored before, and start the line over on every call.
    if (!m_selection || *m_selection != selection) {
        m_selection.emplace(selection);
        m_selectedNetwork.breakContinuity();
    }
    // A slower previous interval still joins its line once the interval is shortened, but only within a generation:
    // a new one has no previous reading to join.
    sample.maximumGap = std::max(gap, m_previousMaximumGap.value_or(0));

    if (const auto ticks = m_reader.cpuTicks()) {
        // Against a baseline in reach: the shares, or none when no tick passed. A baseline out of reach, or one
        // whose counters went back (they started over), begins a new line.
        std::optional<ZazovoruVoda::DeviceCPUTickIncrease> increase;
        if (m_previousCPU &&
            liveSamplerWithin(sample.uptime, m_previousCPU->uptime, std::max(gap, m_previousCPU->maximumGap)))
            increase = ticks->increaseSince(m_previousCPU->ticks);
        if (increase) {
            if (const auto shares = increase->percentages())
                sample.cpu = DeviceCPUUsage{shares->user, shares->system, shares->total};
            else
                sample.cpuStatus = "CPU 读数不可用";
        } else {
            if (m_previousCPU)
                m_cpuSegment = ZazovoruVoda::Uuid::random();
            sample.cpuStatus = "正在建立采样基线";
        }
        m_previousCPU = TimedTicks{sample.uptime, gap, *ticks};
    } else {
        // A failed read keeps the baseline and the line: the next reading in reach measures across it.
        sample.cpuStatus = "CPU 读数不可用";
    }
    sample.cpuSegment = m_cpuSegment;

    // The memory line follows the calls, read or not: only a gap between them begins a new one.
    sample.memory = m_reader.memory();
    if (m_previousMemory &&
        !liveSamplerWithin(sample.uptime, m_previousMemory->uptime, std::max(gap, m_previousMemory->maximumGap)))
        m_memorySegment = ZazovoruVoda::Uuid::random();
    m_previousMemory = Timed{sample.uptime, gap};
    sample.memorySegment = m_memorySegment;

    auto counters = m_reader.interfaceCounters();
    if (!counters)
        counters = m_reader.interfaceCounters();
    std::optional<DeviceInterfaceReading::Counters> selectedCounters;
    std::optional<DeviceInterfaceReading::Counters> allCounters;
    if (counters) {
        // Which adapters are Wi-Fi, wired or virtual changes rarely: asked at most every 30 s of uptime, and a
        // failed answer keeps the last good one.
        if (!m_lastMetadataUptime || *m_lastMetadataUptime > sample.uptime ||
            sample.uptime - *m_lastMetadataUptime >= 30) {
            if (auto metadata = m_reader.interfaceMetadata())
                m_interfaceMetadata = std::move(*metadata);
            m_lastMetadataUptime = sample.uptime;
        }
        sample.network = interfaceReading(*counters, m_interfaceMetadata);
        selectedCounters = sample.network->selectedCounters(selection);
        allCounters = sample.network->wifi;
        allCounters->insert(sample.network->ethernet.begin(), sample.network->ethernet.end());
    }
    sample.selected = m_selectedNetwork.ingest(selectedCounters, sample.uptime, gap);
    sample.all = m_allNetwork.ingest(allCounters, sample.uptime, gap);
    sample.selectedSegment = m_selectedNetwork.segment();
    sample.allSegment = m_allNetwork.segment();
    m_previousMaximumGap = gap;
    diagnose(start, requestedAt, sample);
    return sample;
}

} // namespace QuorvelDarireri
