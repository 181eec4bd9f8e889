#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/UsageDatePresentation.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace QuorvelDarireri {

class APIBalanceModel;
class ProviderUsageModel;
class ProviderUsagePresentation;
class UsagePresentationModel;
class UrlOpening;
class UsageResetClock;

/// The detail pages of one traffic source (`qz.usage.detail`) and one API-balance source (`qz.usage.api.detail`):
/// a header back to the overview with the source's actions, the reading in large figures and its facts. Built
/// anew for every change of what they show; they act only through the presentation and the models.
namespace UsageDetailPages {

struct Context
{
    ProviderUsagePresentation *presentation = nullptr;
    ProviderUsageModel *traffic = nullptr;
    APIBalanceModel *api = nullptr;
    UsagePresentationModel *appearance = nullptr;
    std::string timeZone = "UTC";
    ZazovoruVoda::Date now;
    UsageResetClock *clock = nullptr;
    /// Opens an outside page in the browser; none opens nothing.
    UrlOpening *urlOpener = nullptr;
    /// What the page calls the place whose time it shows: the workbench's city, else "系统时间".
    std::string location = ZazovoruVoda::UsageDatePresentation::kDefaultLocation;
};

QWidget *traffic(const Context &context, const ZazovoruVoda::ProviderUsageConfiguration &source);
QWidget *apiBalance(const Context &context, const ZazovoruVoda::APIBalanceConfiguration &source);

/// One label-and-value line at 12 points: the label, at least 12 points of space, the value with even digits. The
/// value's tooltip is `help` when given, else the value itself; the line reads as one element.
QWidget *detailValueRow(const QString &label, const QString &value, const std::optional<QString> &help = std::nullopt);

} // namespace UsageDetailPages
} // namespace QuorvelDarireri
