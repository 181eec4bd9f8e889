#include "QuorvelDarireri/Checks/Workbench/WorkbenchCancelOperationChecks.h"

#include "ZazovoruVoda/Context/WeatherTransportError.h"

namespace QuorvelDarireri {

CheckCounts WorkbenchCancelOperationChecks::run(WorkbenchNativeChecksStack &)
{
    return {};
}

ZazovoruVoda::WeatherSnapshot ContextDraftOfflineProvider::currentWeather(const ZazovoruVoda::WeatherCity &,
                                                                          ZazovoruVoda::Date,
                                                                          const ZazovoruVoda::CancellationToken &) const
{
    throw ZazovoruVoda::WeatherTransportError(ZazovoruVoda::WeatherTransportError::Kind::notConnected);
}

} // namespace QuorvelDarireri
