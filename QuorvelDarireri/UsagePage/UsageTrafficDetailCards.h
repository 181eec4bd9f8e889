#pragma once

#include "QuorvelDarireri/UsagePage/UsageDetailPages.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageConfiguration.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageSourceState.h"
#include "ZazovoruVoda/ServiceUsage/UsageCardAppearance.h"

class QWidget;

namespace QuorvelDarireri::UsageDetailPages {

/// The cards of a traffic source's detail page below its header, each drawn from the source, its card display
/// and its state alone. Their buttons act only through the context's presentation and traffic model.
namespace TrafficCards {

/// The whole column in its order: the figures, "重置时间" with a reading, "恢复连接" while the provider refuses the
/// stored sign-in, "周期与来源" and "自动更新".
QWidget *column(const Context &context, const ZazovoruVoda::ProviderUsageConfiguration &source,
                const ZazovoruVoda::UsageCardAppearance &display, const ZazovoruVoda::ProviderUsageSourceState &state);

/// The figures card: what is left and what was used of this cycle, or the empty text, then the last error.
QWidget *summary(const Context &context, const ZazovoruVoda::ProviderUsageSourceState &state);
/// "恢复连接": what to do, and "重新连接", which asks the model to read an IPRoyal order again and opens the
/// editor of a BandwagonHost server.
QWidget *reconnectNotice(const Context &context, const ZazovoruVoda::ProviderUsageConfiguration &source,
                         const ZazovoruVoda::UsageCardAppearance &display);
/// "周期与来源": where the figures come from, which gigabyte they count and how the program connects.
QWidget *cycleAndSource(const Context &context, const ZazovoruVoda::ProviderUsageConfiguration &source,
                        const ZazovoruVoda::ProviderUsageSourceState &state);
/// "自动更新": the source's refresh policy in words.
QWidget *refreshRules(const ZazovoruVoda::ProviderUsageConfiguration &source);
/// "周期变化记录": the pending cycle change, else the last confirmed one, else that none was seen.
QWidget *cycleHistory(const Context &context, const ZazovoruVoda::ProviderUsageSourceState &state);

} // namespace TrafficCards
} // namespace QuorvelDarireri::UsageDetailPages
