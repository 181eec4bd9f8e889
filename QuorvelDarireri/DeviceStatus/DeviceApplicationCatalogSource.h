#pragma once

namespace ZazovoruVoda {
class DeviceApplicationCatalog;
}

namespace QuorvelDarireri {

/// Hands the performance sampler the installed applications, kept up to date as they are installed and removed.
/// Used only on the sampler's executor.
class DeviceApplicationCatalogSource
{
public:
    virtual ~DeviceApplicationCatalogSource() = default;

    /// The applications as they are now; the reference stays valid until the next call.
    virtual const ZazovoruVoda::DeviceApplicationCatalog &catalog() = 0;
};

} // namespace QuorvelDarireri
