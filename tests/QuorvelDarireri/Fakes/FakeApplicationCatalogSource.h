#pragma once

#include "QuorvelDarireri/SystemServices/DeviceApplicationCatalogSource.h"

#include "ZazovoruVoda/Device/DeviceApplicationCatalog.h"

#include <atomic>

namespace QuorvelDarireriTests {

/// The installed applications a test sets, counting how often they were asked for.
class FakeApplicationCatalogSource final : public QuorvelDarireri::DeviceApplicationCatalogSource
{
public:
    const ZazovoruVoda::DeviceApplicationCatalog &catalog() override
    {
        ++asked;
        return applications;
    }

    ZazovoruVoda::DeviceApplicationCatalog applications;
    std::atomic<int> asked{0};
};

} // namespace QuorvelDarireriTests
