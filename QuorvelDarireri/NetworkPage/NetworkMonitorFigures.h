#pragma once

#include "ZazovoruVoda/Device/DeviceNetworkInterface.h"
#include "ZazovoruVoda/Device/DeviceSnapshot.h"
#include "ZazovoruVoda/Device/DeviceTrafficBudget.h"
#include "ZazovoruVoda/Device/DeviceTrafficSummary.h"
#include "ZazovoruVoda/ServiceUsage/UsageConsumptionLevel.h"

#include <QColor>
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class DeviceStatusModel;
class ThemePalette;

/// How much of the budget is used, by the fixed levels every usage display shares (70 % and 90 %), whatever
/// warning percentage the budget sets for its notifications.
using NetworkUsageLevel = ZazovoruVoda::UsageConsumptionLevel;

NetworkUsageLevel networkUsageLevel(std::optional<double> percent);
/// The palette's usage level colour.
QColor networkUsageLevelColor(NetworkUsageLevel level, const ThemePalette &palette);

/// Everything the network page shows, read from the device model once per update so that the cards, the tests and
/// the renders draw from one plain value.
struct NetworkMonitorReading
{
    ZazovoruVoda::DeviceTrafficSummary summary;
    ZazovoruVoda::DeviceTrafficSummary today;
    ZazovoruVoda::DeviceTrafficBudget budget;
    std::optional<double> usedPercent;
    std::optional<std::uint64_t> remainingBytes;
    std::uint64_t overBytes = 0;
    ZazovoruVoda::DeviceNetworkSnapshot network;
    std::optional<ZazovoruVoda::Date> sampledAt;
    std::vector<ZazovoruVoda::DeviceNetworkInterface> interfaces;
    std::optional<std::vector<std::string>> selectedInterfaceIDs;
    double samplingInterval = 2;
    std::optional<QString> lastError;
    std::optional<QString> monitoringError;

    static NetworkMonitorReading of(const DeviceStatusModel &model);

    friend bool operator==(const NetworkMonitorReading &, const NetworkMonitorReading &) = default;
};

/// The period card's derived figures and texts.
struct NetworkPeriodFigures
{
    enum class FooterEnd { singlePeriod, resetTime, setBudget };

    bool recorded = false;
    std::uint64_t used = 0;
    std::optional<double> percent;
    NetworkUsageLevel level = NetworkUsageLevel::unknown;
    QString header;
    QString status;
    QString total;
    /// Empty when no percent is shown.
    QString percentText;
    bool showsUsageBar = false;
    bool showsBudgetRow = false;
    QString budgetText;
    /// "超出 …" or "剩余 …"; empty when nothing is recorded.
    QString budgetTrailing;
    QString caption;
    QString coverage;
    FooterEnd footerEnd = FooterEnd::setBudget;

    static NetworkPeriodFigures make(const NetworkMonitorReading &reading);
};

/// The live card's texts and the interface choice.
namespace NetworkLiveFigures {

struct Option
{
    QString value;
    QString title;
};

/// The reading state beside the dot.
QString statusText(const ZazovoruVoda::DeviceNetworkSnapshot &network, std::optional<ZazovoruVoda::Date> sampledAt);
/// "automatic" for none, the id for exactly one, "custom" otherwise.
QString interfaceChoice(const std::optional<std::vector<std::string>> &selected);
std::vector<Option> interfaceOptions(const std::vector<ZazovoruVoda::DeviceNetworkInterface> &interfaces,
                                     const std::optional<std::vector<std::string>> &selected);
/// "每 2 秒采样": the whole seconds, cut.
QString samplingText(double interval);

} // namespace NetworkLiveFigures

/// The width-class values of both cards: compact below 800 points of content.
struct NetworkCardMetrics
{
    bool compact = false;
    double periodSpacing = 24;
    double figuresWidth = 222;
    double figuresInset = 24;
    double liveSpacing = 22;
    double ratesWidth = 138;
    double todayWidth = 182;
    double todayInset = 20;

    static NetworkCardMetrics forContentWidth(double width);

    friend bool operator==(const NetworkCardMetrics &, const NetworkCardMetrics &) = default;
};

} // namespace QuorvelDarireri
