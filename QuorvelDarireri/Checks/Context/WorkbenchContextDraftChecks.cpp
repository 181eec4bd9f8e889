#include "QuorvelDarireri/Checks/Context/WorkbenchContextDraftChecks.h"

#include "ZazovoruVoda/Context/WeatherTransportError.h"
#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"

namespace QuorvelDarireri {

std::shared_ptr<ZazovoruVoda::FakeWeatherProvider> WorkbenchContextDraftChecks::offlineProvider()
{
    using ZazovoruVoda::WeatherTransportError;
    // The shared scripted source, told to answer every search with no city and every reading with the failure.
    auto provider = std::make_shared<ZazovoruVoda::FakeWeatherProvider>(
        kOfflineProviderID, [](const ZazovoruVoda::WeatherCity &, ZazovoruVoda::Date) -> ZazovoruVoda::WeatherSnapshot {
            throw WeatherTransportError(WeatherTransportError::Kind::notConnected);
        });
    provider->setSearchAnswer({});
    return provider;
}

} // namespace QuorvelDarireri
