#pragma once

#include "QuorvelDarireri/Platform/CalendarSystemProviderMaking.h"

#include <memory>

namespace QuorvelDarireriTests {

/// Hands every caller the one store the test set (none: the desktop has no calendar store).
class FakeCalendarSystemProviders final : public QuorvelDarireri::CalendarSystemProviderMaking
{
public:
    std::shared_ptr<ZazovoruVoda::CalendarSystemProviding> makeCalendarSystemProvider() override { return provider; }

    std::shared_ptr<ZazovoruVoda::CalendarSystemProviding> provider;
};

} // namespace QuorvelDarireriTests
