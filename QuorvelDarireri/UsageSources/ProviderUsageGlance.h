#pragma once

#include "ZazovoruVoda/ServiceUsage/ProviderUsageConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageSourceState.h"

#include <QObject>
#include <vector>

namespace QuorvelDarireri {

class ProviderUsageModel;

/// What the Mini shows of the traffic sources: each source, in the list's order, with its last reading.
struct ProviderUsageGlance
{
    struct Source
    {
        ZazovoruVoda::ProviderUsageConfiguration configuration;
        ZazovoruVoda::ProviderUsageSourceState state;
    };
    std::vector<Source> sources;
};

/// The traffic sources' glance, taken afresh on the first read after the sources or their readings changed.
class ProviderUsageGlanceSource final : public QObject
{
    Q_OBJECT

public:
    explicit ProviderUsageGlanceSource(ProviderUsageModel &model, QObject *parent = nullptr);

    const ProviderUsageGlance &glance() const;

Q_SIGNALS:
    void changed();

private:
    ProviderUsageModel &m_model;
    mutable ProviderUsageGlance m_glance;
    mutable bool m_stale = true;
};

} // namespace QuorvelDarireri
