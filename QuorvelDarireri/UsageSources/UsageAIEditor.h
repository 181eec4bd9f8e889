#pragma once

#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"

#include "ZazovoruVoda/AIUsage/AIAccountPlan.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/UsageCardAppearance.h"

#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class UsagePresentationModel;

/// One opening of the AI card editor "编辑 AI 卡片": the card name, display (icon, visibility, category) and declared
/// plan being edited for the Codex or Claude card, against what it was opened with. Nothing is stored before
/// `save`, which writes the plan and the card display together or neither. Main thread only.
class UsageAIEditor final : public QObject, public UsageDraftEditing
{
    Q_OBJECT

public:
    UsageAIEditor(ZazovoruVoda::AIProvider provider, ZazovoruVoda::UsageCardAppearance original,
                  std::optional<ZazovoruVoda::AIAccountPlan> originalPlan, QObject *parent = nullptr);

    /// "Codex" or "Claude".
    static std::string providerName(ZazovoruVoda::AIProvider provider);
    /// The plans the select offers for the provider, after "由来源提供".
    static std::vector<ZazovoruVoda::AIAccountPlan> planChoices(ZazovoruVoda::AIProvider provider);

    const ZazovoruVoda::Uuid &id() const { return m_id; }
    ZazovoruVoda::AIProvider provider() const { return m_provider; }
    const ZazovoruVoda::UsageCardAppearance &original() const { return m_original; }
    const std::optional<ZazovoruVoda::AIAccountPlan> &originalPlan() const { return m_originalPlan; }
    const std::optional<ZazovoruVoda::AIAccountPlan> &declaredPlan() const { return m_declaredPlan; }
    const std::string &name() const { return m_name; }
    const ZazovoruVoda::UsageCardAppearance &display() const { return m_display; }

    void setDeclaredPlan(std::optional<ZazovoruVoda::AIAccountPlan> plan);
    void setName(std::string name);
    void setDisplay(ZazovoruVoda::UsageCardAppearance display);

    /// The name differs from the opened one (exactly), or the display, or the plan.
    bool hasChanges() const override;
    void showIn(UsageEditorShowing &showing) override { showing.showAIEditor(*this); }

    /// The declared plan stored in the provider's AI source, and its write (false: refused, the AI usage model
    /// holding the reason).
    struct PlanStore
    {
        std::function<std::optional<ZazovoruVoda::AIAccountPlan>()> read;
        std::function<bool(std::optional<ZazovoruVoda::AIAccountPlan>)> write;
    };

    /// Checks the card display with the typed name, writes the plan when it must change, then the display; a
    /// failed display write sets the plan back to what the source held when the save began. Answers whether both
    /// were stored; failures are in the models' `errorMessage`.
    bool save(const PlanStore &plans, UsagePresentationModel &appearance);

Q_SIGNALS:
    void changed();

private:
    ZazovoruVoda::Uuid m_id = ZazovoruVoda::Uuid::random();
    ZazovoruVoda::AIProvider m_provider;
    ZazovoruVoda::UsageCardAppearance m_original;
    std::optional<ZazovoruVoda::AIAccountPlan> m_originalPlan;
    std::optional<ZazovoruVoda::AIAccountPlan> m_declaredPlan;
    std::string m_name;
    ZazovoruVoda::UsageCardAppearance m_display;
};

} // namespace QuorvelDarireri
