#pragma once

#include "QuorvelDarireri/Mini/WorkbenchMiniAIData.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniAgendaData.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniContextData.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniDeviceData.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniUsageData.h"

#include "ZazovoruVoda/Device/DeviceTemperatureRule.h"
#include "ZazovoruVoda/Device/DeviceThermalPresentation.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageKind.h"
#include "ZazovoruVoda/Workbench/WorkbenchMiniCardID.h"

#include <map>
#include <optional>
#include <unordered_set>
#include <vector>

namespace QuorvelDarireri {

class UsagePresentationGlanceSource;

/// Everything one Mini refresh built, as the panel draws it: the header, the agenda, the device readings, the two
/// AI cards, the usage sources and the thermal state.
struct WorkbenchMiniPanelData
{
    WorkbenchMiniContextData context;
    WorkbenchMiniAgendaData agenda;
    WorkbenchMiniDeviceData device;
    std::vector<WorkbenchMiniAIData> providers;
    std::vector<WorkbenchMiniExternalProviderData> externalProviders;
    std::vector<WorkbenchMiniAPIBalanceData> balances;
    std::map<ZazovoruVoda::Uuid, ZazovoruVoda::ProviderUsageKind> sourceKinds;
    /// The usage cards' display choices (names and icons), when that module exists.
    UsagePresentationGlanceSource *appearance = nullptr;
    ZazovoruVoda::DeviceThermalPresentation thermalStatus = unknownThermal();
    /// The instant against which the provider cards tell a reading's age: the refresh's, then each second's tick.
    ZazovoruVoda::Date now;

    /// The presentation of no temperatures and an unknown state, taken as current, under a rule that is off.
    static ZazovoruVoda::DeviceThermalPresentation unknownThermal();
    /// Built-ins, then "provider:" cards, then "balance:" cards, each in its list's order.
    std::vector<ZazovoruVoda::WorkbenchMiniCardID> availableCards() const;
    /// The provider cards of kind IPRoyal, which show only once opted in.
    std::unordered_set<ZazovoruVoda::WorkbenchMiniCardID> providerCards() const;

    const WorkbenchMiniAIData *provider(const ZazovoruVoda::WorkbenchMiniCardID &card) const;
    const WorkbenchMiniExternalProviderData *externalProvider(const ZazovoruVoda::WorkbenchMiniCardID &card) const;
    const WorkbenchMiniAPIBalanceData *balance(const ZazovoruVoda::WorkbenchMiniCardID &card) const;
};

} // namespace QuorvelDarireri
