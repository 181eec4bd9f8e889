#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "ZazovoruVoda/Context/WeatherProviding.h"

namespace QuorvelDarireri {

struct WorkbenchNativeChecksStack;

/// The cancel-operation suite nested in the workbench native run: it records nothing and adds 0 checks and
/// 0 failures, so the run's totals are the same with it as without it.
class WorkbenchCancelOperationChecks
{
public:
    static CheckCounts run(WorkbenchNativeChecksStack &stack);
};

/// The offline weather source of the context draft scenarios: every search answers an empty list, every weather
/// request fails as a machine without network would; it counts and remembers nothing.
class ContextDraftOfflineProvider final : public ZazovoruVoda::WeatherProviding
{
public:
    explicit ContextDraftOfflineProvider(std::string providerID = "context-draft-offline")
        : m_providerID(std::move(providerID))
    {
    }

    std::string providerID() const override { return m_providerID; }
    std::vector<ZazovoruVoda::WeatherCity> searchCities(const std::string &, const std::string &,
                                                        const ZazovoruVoda::CancellationToken &) const override
    {
        return {};
    }
    /// Always throws `WeatherTransportError` for a host that cannot be reached.
    ZazovoruVoda::WeatherSnapshot currentWeather(const ZazovoruVoda::WeatherCity &city, ZazovoruVoda::Date receivedAt,
                                                 const ZazovoruVoda::CancellationToken &) const override;

private:
    std::string m_providerID;
};

} // namespace QuorvelDarireri
