#include "ZazovoruVoda/Workbench/WorkbenchMiniCardID.h"

#include <algorithm>
#include <cctype>

namespace ZazovoruVoda {
namespace WorkbenchMiniCardIDDetail {

constexpr std::string_view kProviderPrefix = "provider:";
constexpr std::string_view kBalancePrefix = "balance:";

std::optional<Uuid> uuidAfter(const std::string &text, std::string_view prefix)
{
    if (!std::string_view(text).starts_with(prefix))
        return std::nullopt;
    return Uuid::parse(std::string_view(text).substr(prefix.size()));
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    return text;
}

std::vector<WorkbenchMiniCardID> ids(std::initializer_list<const char *> texts)
{
    std::vector<WorkbenchMiniCardID> result;
    for (const char *text : texts)
        result.emplace_back(text);
    return result;
}

} // namespace WorkbenchMiniCardIDDetail

using namespace WorkbenchMiniCardIDDetail;

const WorkbenchMiniCardID WorkbenchMiniCardID::network{"network"};
const WorkbenchMiniCardID WorkbenchMiniCardID::thermal{"thermal"};
const WorkbenchMiniCardID WorkbenchMiniCardID::capacity{"capacity"};
const WorkbenchMiniCardID WorkbenchMiniCardID::todo{"todo"};
const WorkbenchMiniCardID WorkbenchMiniCardID::codex{"codex"};
const WorkbenchMiniCardID WorkbenchMiniCardID::claude{"claude"};
const WorkbenchMiniCardID WorkbenchMiniCardID::cpu{"cpu"};
const WorkbenchMiniCardID WorkbenchMiniCardID::traffic{"traffic"};

const std::vector<WorkbenchMiniCardID> &WorkbenchMiniCardID::builtIn()
{
    static const std::vector<WorkbenchMiniCardID> list =
        ids({"network", "thermal", "capacity", "todo", "codex", "claude", "cpu", "traffic"});
    return list;
}

const std::vector<WorkbenchMiniCardID> &WorkbenchMiniCardID::defaultVisible()
{
    static const std::vector<WorkbenchMiniCardID> list =
        ids({"network", "thermal", "capacity", "todo", "codex", "claude", "cpu"});
    return list;
}

const std::vector<WorkbenchMiniCardID> &WorkbenchMiniCardID::legacyBuiltIn()
{
    static const std::vector<WorkbenchMiniCardID> list =
        ids({"codex", "claude", "traffic", "disk", "memory", "todo", "network", "thermal"});
    return list;
}

WorkbenchMiniCardID WorkbenchMiniCardID::provider(const Uuid &uuid)
{
    return WorkbenchMiniCardID(std::string(kProviderPrefix) + lowerCase(uuid.text()));
}

WorkbenchMiniCardID WorkbenchMiniCardID::apiBalance(const Uuid &uuid)
{
    return WorkbenchMiniCardID(std::string(kBalancePrefix) + lowerCase(uuid.text()));
}

std::optional<Uuid> WorkbenchMiniCardID::providerID() const
{
    return uuidAfter(rawValue, kProviderPrefix);
}

std::optional<Uuid> WorkbenchMiniCardID::apiBalanceID() const
{
    return uuidAfter(rawValue, kBalancePrefix);
}

bool WorkbenchMiniCardID::isCanonicalSource() const
{
    if (const auto uuid = providerID())
        return *this == provider(*uuid);
    if (const auto uuid = apiBalanceID())
        return *this == apiBalance(*uuid);
    return false;
}

bool WorkbenchMiniCardID::isBuiltIn() const
{
    const auto &list = builtIn();
    return std::find(list.begin(), list.end(), *this) != list.end();
}

bool WorkbenchMiniCardID::isRecognized() const
{
    return isBuiltIn() || isCanonicalSource();
}

WorkbenchMiniCardID WorkbenchMiniCardID::fromJson(const Json &json, const std::string &path)
{
    return WorkbenchMiniCardID(decodeJson<std::string>(json, path));
}

WorkbenchMiniSection sectionOf(const WorkbenchMiniCardID &card)
{
    if (card == WorkbenchMiniCardID::todo)
        return WorkbenchMiniSection::agenda;
    if (card == WorkbenchMiniCardID::codex || card == WorkbenchMiniCardID::claude || card.providerID())
        return WorkbenchMiniSection::ai;
    return WorkbenchMiniSection::device;
}

std::optional<WorkbenchDestination> WorkbenchMiniCardID::destination() const
{
    using Arrival = WorkbenchArrival;
    if (*this == network || *this == traffic)
        return WorkbenchDestination::page(WorkbenchRoute::network);
    if (*this == capacity)
        return WorkbenchDestination::page(WorkbenchRoute::device);
    if (*this == cpu)
        return WorkbenchDestination::deviceReading(DeviceCardID::cpu);
    // The temperatures open as a reading straight away, without the header's way to the device page.
    if (*this == thermal)
        return WorkbenchDestination::deviceReading(DeviceCardID::thermal).arriving(Arrival::keyOnly);
    if (*this == todo)
        return WorkbenchDestination::page(WorkbenchRoute::calendar);
    if (*this == codex)
        return WorkbenchDestination::aiProvider(AIProvider::codex).arriving(Arrival::pageRoot);
    if (*this == claude)
        return WorkbenchDestination::aiProvider(AIProvider::claude).arriving(Arrival::pageRoot);
    if (const std::optional<Uuid> source = providerID())
        return WorkbenchDestination::usageSource(*source).arriving(Arrival::pageSelection);
    if (const std::optional<Uuid> balance = apiBalanceID())
        return WorkbenchDestination::usageBalance(*balance).arriving(Arrival::pageRoot);
    return std::nullopt;
}

} // namespace ZazovoruVoda
