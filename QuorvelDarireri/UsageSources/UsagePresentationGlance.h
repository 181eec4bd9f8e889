#pragma once

#include "ZazovoruVoda/ServiceUsage/UsageCardAppearance.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationPreferences.h"

#include <QImage>
#include <QObject>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class UsagePresentationModel;

/// What the Mini shows of the usage display choices: each card's name and icon.
struct UsagePresentationGlance
{
    ZazovoruVoda::UsagePresentationPreferences preferences;

    /// The card's chosen name and icon; the defaults when none was chosen.
    ZazovoruVoda::UsageCardAppearance appearance(const std::string &sourceID) const;
};

/// The usage display choices' glance, taken afresh on the first read after the choices changed.
class UsagePresentationGlanceSource final : public QObject
{
    Q_OBJECT

public:
    explicit UsagePresentationGlanceSource(UsagePresentationModel &model, QObject *parent = nullptr);

    const UsagePresentationGlance &glance() const;
    /// The decoded picture of a managed icon; none on any failure.
    std::optional<QImage> iconImage(const ZazovoruVoda::UsageCardIcon &icon) const;

Q_SIGNALS:
    void changed();

private:
    UsagePresentationModel &m_model;
    mutable UsagePresentationGlance m_glance;
    mutable bool m_stale = true;
};

} // namespace QuorvelDarireri
