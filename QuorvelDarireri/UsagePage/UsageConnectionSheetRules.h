#pragma once

#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionDraft.h"

#include "ZazovoruVoda/AIUsage/AIProviderSummary.h"
#include "ZazovoruVoda/ServiceUsage/UsageConnectionService.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QuorvelDarireri {

/// What the connection sheet derives from its manager and models each time it draws: sizes, the refresh choice of
/// a traffic draft, the subscription status line, the footer's words and whether the save may be pressed. Pure
/// functions, so the rules are tested without a widget.
namespace UsageConnectionSheet {

inline constexpr double kWidth = 840;
/// Narrower than this the list column gives way to the compact picker row.
inline constexpr double kWideFrom = 650;
inline constexpr double kListWidth = 194;
inline constexpr double kRowHeight = 52;

/// The content area between the header and the footer: the offered height less 132, kept within 260–500; none
/// offered (0) gives 500.
double contentHeight(double availableHeight);
bool isWide(double width);

struct RefreshOption
{
    std::string_view id;
    std::string_view title;
};
/// "smart", "1", "6", "24", "custom" with their titles, in the select's order.
const std::vector<RefreshOption> &refreshOptions();
/// Derived from the two interval texts, compared exactly ("01" is not "1"); never stored.
std::string refreshChoice(const UsageConnectionDraft &draft);
/// The select's write: presets set both intervals, "custom" opens 1–12 unless already custom; the threshold stays.
void applyRefreshChoice(UsageConnectionDraft &draft, std::string_view choice);
/// The fixed refresh description of a service without a choice; none for the traffic services.
std::optional<std::string_view> refreshDescription(std::optional<ZazovoruVoda::UsageConnectionService> service);

/// What the subscription section's status line reads from the AI usage model.
struct SubscriptionReading
{
    ZazovoruVoda::AIProvider provider = ZazovoruVoda::AIProvider::codex;
    bool paused = false;
    bool refreshingClaude = false;
    bool refreshing = false;
    std::optional<ZazovoruVoda::AIProviderSummary> summary;
    /// The provider's last scan: none without an entry, else whether its local source could be read.
    std::optional<bool> sourceAvailable;
};
std::string subscriptionStatus(const SubscriptionReading &reading);
/// The plan the plan line names: the reading's own plan, else the declared one; none draws no line.
std::optional<ZazovoruVoda::AIAccountPlan> planOf(const std::optional<ZazovoruVoda::AIProviderSummary> &summary);

/// The footer's status text, the first rule that applies.
std::string_view footerStatus(bool claudeLoginWaiting, bool busy, bool unsavedChanges);

/// The save button may be pressed.
bool saveEnabled(bool busy, const UsageConnectionDraft &draft, bool newSubscription, bool appearanceProtected);

/// The first message of: the manager's error, the card display's storage error, the storage error of the model
/// that would store the draft's service, then the card display's own message (a picture refused as the card's icon
/// in the open sheet, told where it was chosen).
std::optional<std::string> displayedError(const std::optional<std::string> &managerError,
                                          const std::optional<std::string> &appearanceStorage,
                                          const std::optional<std::string> &serviceStorage,
                                          const std::optional<std::string> &appearanceMessage = std::nullopt);

} // namespace UsageConnectionSheet

} // namespace QuorvelDarireri
