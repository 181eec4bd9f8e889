/*
 * Tells listeners whether the machine has a usable network path, from Qt's reachability where a
 * backend offers it and otherwise from kernel files read on a timer. start() settles on one of
 * these sources, and both end in report(), which emits pathChanged only when the answer differs
 * from the last one. As m_last starts empty, the first answer is announced whether it is true or
 * false.
 */
#include "QuorvelDarireri/Platform/Linux/NetworkPathMonitor.h"

#include <QNetworkInformation>
#include <fstream>
#include <sstream>
#include <string>

namespace QuorvelDarireri {

namespace {

constexpr int kPollMilliseconds = 2000;

// An unreadable or empty file gives an empty string, which matches none of the states the caller
// compares with.
std::string firstLine(const std::filesystem::path &file)
{
    std::ifstream input(file);
    std::string line;
    std::getline(input, line);
    return line;
}

bool hasDefaultIPv4Route(const std::filesystem::path &file)
{
    std::ifstream input(file);
    std::string line;
    std::getline(input, line); // the header
    while (std::getline(input, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway, flags, references, use, metric, mask;
        if (!(fields >> name >> destination >> gateway >> flags >> references >> use >> metric >> mask))
            continue;
        // RTF_UP is bit 0; a default route has destination and mask 0.
        const unsigned long flagBits = std::strtoul(flags.c_str(), nullptr, 16);
        // The flags column is hexadecimal without a prefix: "0003" becomes 3, whose bit 0 is set,
        // so such a route counts.
        if (destination == "00000000" && mask == "00000000" && (flagBits & 0x1))
            return true;
    }
    return false;
}

bool hasDefaultIPv6Route(const std::filesystem::path &file)
{
    std::ifstream input(file);
    std::string line;
    while (std::getline(input, line)) {
        std::istringstream fields(line);
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, references, use, flags, device;
        if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> references >> use >>
              flags >> device))
            continue;
        // Flags of "00000003" pass the test below, while "00200200" fails it twice: bit 0 is clear
        // and 0x200 is set.
        const unsigned long flagBits = std::strtoul(flags.c_str(), nullptr, 16);
        // The kernel lists unreachable placeholders on the loopback with RTF_REJECT (0x200).
        if (destination == std::string(32, '0') && prefix == "00" && device != "lo" && (flagBits & 0x1) &&
            !(flagBits & 0x200))
            return true;
    }
    return false;
}

} // namespace

bool SysfsNetworkPath::isSatisfied() const
{
    std::error_code error;
    bool interfaceUp = false;
    // The error_code forms keep a missing or unreadable directory from throwing; the loop just
    // ends, and the path counts as down.
    for (std::filesystem::directory_iterator it(interfaces, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name == "lo")
            continue;
        const std::string state = firstLine(it->path() / "operstate");
        if (state == "up" || (state == "unknown" && firstLine(it->path() / "carrier") == "1")) {
            interfaceUp = true;
            break;
        }
    }
    // Neither half is enough alone: an interface can be up without a route out. One address family
    // with a default route suffices.
    return interfaceUp && (hasDefaultIPv4Route(ipv4Routes) || hasDefaultIPv6Route(ipv6Routes));
}

NetworkPathMonitor::NetworkPathMonitor(SysfsNetworkPath files, QObject *parent)
    : NetworkPathMonitoring(parent), m_files(std::move(files))
{
    m_poll.setInterval(kPollMilliseconds);
    connect(&m_poll, &QTimer::timeout, this, &NetworkPathMonitor::poll);
}

void NetworkPathMonitor::start()
{
    if (m_started)
        return;
    m_started = true;
    // Qt keeps one network information object a process; it knows reachability only with a backend that reports it.
    if (QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        if (auto *information = QNetworkInformation::instance()) {
            const auto satisfied = [](QNetworkInformation::Reachability reachability) {
                return reachability == QNetworkInformation::Reachability::Online ||
                       reachability == QNetworkInformation::Reachability::Site;
            };
            connect(
                information, &QNetworkInformation::reachabilityChanged, this,
                [this, satisfied](QNetworkInformation::Reachability reachability) { report(satisfied(reachability)); });
            // The present state is reported from the event loop, since reachabilityChanged tells
            // only of later changes. start() thus returns before the first pathChanged, and a
            // caller can still connect after it.
            QTimer::singleShot(0, this,
                               [this, information, satisfied] { report(satisfied(information->reachability())); });
            return;
        }
    }
    QTimer::singleShot(0, this, &NetworkPathMonitor::poll);
    m_poll.start();
}

void NetworkPathMonitor::poll()
{
    report(m_files.isSatisfied());
}

void NetworkPathMonitor::report(bool satisfied)
{
    if (m_last == satisfied)
        return;
    m_last = satisfied;
    Q_EMIT pathChanged(satisfied);
}

} // namespace QuorvelDarireri
