#pragma once

#include "QuorvelDarireri/AIUsage/AIUsageSession.h"

#include "ZazovoruVoda/AIUsage/AIPriceEditingDraft.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"

#include <QObject>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

class AIUsageModel;

/// The prices page's form: the price being edited with the draft it was loaded or saved as, the line under the
/// form, and the question whether to discard unsaved edits before another model or the way back. Part of an
/// `AIUsageModel`, on the GUI thread; the table itself is `AIUsageSourcesModel::prices`.
class AIUsagePriceEditingModel final : public QObject
{
    Q_OBJECT

public:
    AIUsagePriceEditingModel(AIUsageModel &owner, AIUsageSession &session);

    const ZazovoruVoda::AIPriceEditingDraft &priceDraft() const { return m_priceDraft; }
    const ZazovoruVoda::AIPriceEditingDraft &priceBaseline() const { return m_priceBaseline; }
    const std::optional<std::string> &priceMessage() const { return m_priceMessage; }
    /// The price draft differs from the draft as last loaded or saved.
    bool hasUnsavedPriceChanges() const { return !(m_priceDraft == m_priceBaseline); }
    /// The question whether to discard unsaved price edits is shown.
    bool confirmDiscardPrice() const { return m_confirmDiscardPrice; }
    void editPrice(const ZazovoruVoda::AIPriceEditingDraft &draft) { m_priceDraft = draft; }

    /// The model names of the provider's records and prices, once each, in code-point order.
    std::vector<std::string> modelNames(ZazovoruVoda::AIProvider provider) const;
    /// The stored price of the model in the form (empty texts when it has none), as draft and baseline.
    void loadPriceDraft(ZazovoruVoda::AIProvider provider, const std::string &model);
    /// Opens the model for editing, asking first when unsaved edits would be lost.
    void selectPrice(ZazovoruVoda::AIProvider provider, const std::string &model);
    /// Asks whether to discard the edits before leaving the prices page.
    void requestPriceBack();
    /// The answer "discard": opens the model asked for, or restores the baseline and goes back.
    void confirmPriceDiscard();
    /// The answer "keep editing": the question goes, the edits stay.
    void keepEditingPrice();
    /// Adds or replaces the price of the draft; false with `priceMessage` set on a refusal.
    bool savePrice();
    bool deletePrice(const std::string &id);

Q_SIGNALS:
    /// A published value of the AI model changed.
    void changed();

private:
    AIUsageModel &m_owner;
    AIUsageSession &m_session;
    ZazovoruVoda::AIPriceEditingDraft m_priceDraft;
    ZazovoruVoda::AIPriceEditingDraft m_priceBaseline;
    std::optional<std::string> m_priceMessage;
    bool m_confirmDiscardPrice = false;
    std::optional<std::pair<ZazovoruVoda::AIProvider, std::string>> m_pendingPriceChoice;
    bool m_pendingPriceBack = false;
};

} // namespace QuorvelDarireri
