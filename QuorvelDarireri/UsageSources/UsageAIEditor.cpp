/*
 * Holds the draft of an AI card's name, display and declared plan beside the values it started
 * from, and saves it to two places: the plan store and the card preferences. Setters change only
 * the draft and emit `changed()`; `save()` validates first, writes the plan next and the card
 * last.
 */
#include "QuorvelDarireri/UsageSources/UsageAIEditor.h"

#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

namespace QuorvelDarireri {

using ZazovoruVoda::AIAccountPlan;
using ZazovoruVoda::AIProvider;

// `m_name` and `m_display` are taken from `m_original` because `original` has been moved from, so
// `m_original` must be declared before them.
UsageAIEditor::UsageAIEditor(AIProvider provider, ZazovoruVoda::UsageCardAppearance original,
                             std::optional<AIAccountPlan> originalPlan, QObject *parent)
    : QObject(parent), m_provider(provider), m_original(std::move(original)), m_originalPlan(originalPlan),
      m_declaredPlan(originalPlan), m_name(m_original.displayName.value_or(providerName(provider))),
      m_display(m_original)
{
}

std::string UsageAIEditor::providerName(AIProvider provider)
{
    return provider == AIProvider::claude ? "Claude" : "Codex";
}

std::vector<AIAccountPlan> UsageAIEditor::planChoices(AIProvider provider)
{
    if (provider == AIProvider::claude)
        return {AIAccountPlan::pro, AIAccountPlan::max, AIAccountPlan::team, AIAccountPlan::enterprise};
    return {AIAccountPlan::free,     AIAccountPlan::go,         AIAccountPlan::plus,
            AIAccountPlan::prolite,  AIAccountPlan::pro,        AIAccountPlan::promax,
            AIAccountPlan::business, AIAccountPlan::enterprise, AIAccountPlan::edu};
}

void UsageAIEditor::setDeclaredPlan(std::optional<AIAccountPlan> plan)
{
    m_declaredPlan = plan;
    Q_EMIT changed();
}

void UsageAIEditor::setName(std::string name)
{
    m_name = std::move(name);
    Q_EMIT changed();
}

void UsageAIEditor::setDisplay(ZazovoruVoda::UsageCardAppearance display)
{
    m_display = std::move(display);
    Q_EMIT changed();
}

bool UsageAIEditor::hasChanges() const
{
    // A missing display name counts as the provider's: a Claude card without one starts as
    // "Claude" and is unchanged while the name reads so.
    return m_name != m_original.displayName.value_or(providerName(m_provider)) || !(m_display == m_original) ||
           m_declaredPlan != m_originalPlan;
}

bool UsageAIEditor::save(const PlanStore &plans, UsagePresentationModel &appearance)
{
    ZazovoruVoda::UsageCardAppearance display = m_display;
    display.displayName = m_name;
    const std::string cardID = ZazovoruVoda::UsagePresentationSourceID::ai(m_provider);
    // The whole document is checked with the name as typed before anything is written.
    ZazovoruVoda::UsagePresentationPreferences candidate = appearance.preferences();
    candidate.cards[cardID] = display;
    try {
        candidate.validate();
    } catch (const ZazovoruVoda::Error &error) {
        appearance.setErrorMessage(error.message());
        return false;
    }
    // The stored plan may have moved since the editor opened. With original `pro`, declared `max`
    // and a store already at `max`, nothing is written.
    const std::optional<AIAccountPlan> sourcePlan = plans.read ? plans.read() : m_originalPlan;
    const bool writesPlan = m_declaredPlan != m_originalPlan && m_declaredPlan != sourcePlan;
    // A needed write without a writer fails here, before the card is touched.
    if (writesPlan && !(plans.write && plans.write(m_declaredPlan)))
        return false;
    // The undo restores the plan read just before the write, not the one the editor opened with.
    if (!appearance.setAppearance(display, cardID)) {
        // The plan and the card display change together or not at all.
        if (writesPlan)
            plans.write(sourcePlan);
        return false;
    }
    return true;
}

} // namespace QuorvelDarireri
