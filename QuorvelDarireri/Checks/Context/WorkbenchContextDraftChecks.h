#pragma once

#include <memory>

namespace ZazovoruVoda {
class FakeWeatherProvider;
}

namespace QuorvelDarireri {

/// The context draft suite beside the context model suite. No switch and no suite runs a draft scenario, so it
/// records no check; what it keeps is the weather source such a scenario stands on.
class WorkbenchContextDraftChecks
{
public:
    static constexpr const char *kOfflineProviderID = "context-draft-offline";

    /// The offline weather fixture: a source named `kOfflineProviderID` whose city search answers no city for any
    /// query, the empty one included, and whose every weather request fails as it does on a machine without a
    /// network connection (`WeatherTransportError`, not connected), for every city and every instant.
    static std::shared_ptr<ZazovoruVoda::FakeWeatherProvider> offlineProvider();
};

} // namespace QuorvelDarireri
