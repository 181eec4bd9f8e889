#pragma once

#include "ZazovoruVoda/ServiceUsage/APIBalanceConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceSourceState.h"

#include <QObject>
#include <vector>

namespace QuorvelDarireri {

class APIBalanceModel;

/// What the Mini shows of the prepaid API accounts: each account, in the list's order, with its last reading.
struct APIBalanceGlance
{
    struct Source
    {
        ZazovoruVoda::APIBalanceConfiguration configuration;
        ZazovoruVoda::APIBalanceSourceState state;
    };
    std::vector<Source> sources;
};

/// The API balances' glance, taken afresh on the first read after the accounts or their readings changed.
class APIBalanceGlanceSource final : public QObject
{
    Q_OBJECT

public:
    explicit APIBalanceGlanceSource(APIBalanceModel &model, QObject *parent = nullptr);

    const APIBalanceGlance &glance() const;

Q_SIGNALS:
    void changed();

private:
    APIBalanceModel &m_model;
    mutable APIBalanceGlance m_glance;
    mutable bool m_stale = true;
};

} // namespace QuorvelDarireri
