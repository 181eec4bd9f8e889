// The offline weather fixture of the context draft suite: no city for any search, and every reading fails as on a
// machine without a network connection, the same way each time.

#include "QuorvelDarireri/Checks/Context/WorkbenchContextDraftChecks.h"

#include "ZazovoruVoda/Context/WeatherTransportError.h"
#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <gtest/gtest.h>

#include <optional>

namespace QuorvelDarireri {
namespace WorkbenchContextDraftChecksTestCases {

using ZazovoruVoda::WeatherTransportError;

// Searches must return normally with an empty list, while readings must throw; the two are tested
// separately because the fixture signals them differently.
TEST(WorkbenchContextDraftChecksTest, TheOfflineFixtureFindsNoCityAndEveryReadingFailsAsNotConnected)
{
    const auto provider = WorkbenchContextDraftChecks::offlineProvider();
    EXPECT_EQ(provider->providerID(), WorkbenchContextDraftChecks::kOfflineProviderID);
    // Never cancelled in this test, so a failed reading cannot be put down to cancellation.
    const ZazovoruVoda::CancellationToken token;
    for (const char *query : {"", "上海", "Berlin"})
        EXPECT_TRUE(provider->searchCities(query, "zh-Hans", token).empty()) << query;

    const ZazovoruVoda::WeatherCity cities[] = {
        {"fixture:shanghai", "上海", std::nullopt, std::nullopt, 31.23, 121.47, "Asia/Shanghai"},
        {"fixture:berlin", "Berlin", std::nullopt, std::nullopt, 52.5, 13.4, "Europe/Berlin"},
    };
    // The present and the Unix epoch, crossed with the two cities, give four readings that must
    // all fail alike.
    const ZazovoruVoda::Date instants[] = {ZazovoruVoda::Date::now(), ZazovoruVoda::Date::fromUnixSeconds(0)};
    for (const auto &city : cities) {
        for (const ZazovoruVoda::Date instant : instants) {
            SCOPED_TRACE(city.name);
            // Declared inside the loop, so a failure seen in one reading cannot stand in for the
            // next.
            std::optional<WeatherTransportError::Kind> failure;
            // Only the transport error is caught. Any other exception leaves the test and fails
            // it, and a reading that returns leaves failure empty, which the comparison below
            // rejects.
            try {
                (void)provider->currentWeather(city, instant, token);
            } catch (const WeatherTransportError &error) {
                failure = error.kind();
            }
            EXPECT_EQ(failure, WeatherTransportError::Kind::notConnected) << "a reading came back";
        }
    }
}

} // namespace WorkbenchContextDraftChecksTestCases
} // namespace QuorvelDarireri
