#pragma once

#include <mutex>

namespace ZazovoruVoda {
class DeviceApplicationCatalog;
}

namespace QuorvelDarireri {

/// Hands the installed applications, kept up to date as they are installed and removed, to the performance
/// sampler and to the cleaning scan. The program has one source, which both read on their own workers: they read
/// it through `read`, one reader at a time.
class DeviceApplicationCatalogSource
{
public:
    virtual ~DeviceApplicationCatalogSource() = default;

    /// The applications as they are now; the reference stays valid until the next call.
    virtual const ZazovoruVoda::DeviceApplicationCatalog &catalog() = 0;

    /// Runs `reader` over `catalog()` while no other reader of this source runs, and answers what it answers.
    template <typename Reader> decltype(auto) read(Reader &&reader)
    {
        std::lock_guard lock(m_readers);
        return reader(catalog());
    }

private:
    std::mutex m_readers;
};

} // namespace QuorvelDarireri
