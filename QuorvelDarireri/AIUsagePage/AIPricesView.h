#pragma once

#include "ZazovoruVoda/AIUsage/AIPriceEditingDraft.h"
#include "ZazovoruVoda/AIUsage/AITokenPrice.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QVBoxLayout;

namespace QuorvelDarireri {

class AIUsageModel;
class AIUsageModuleView;
class WBButton;
class WBCard;
class WBSelect;
class WBText;
class WBTextField;

/// The model price page: the editor of the model's price draft (source, model, the four prices per million tokens,
/// the note and the model's line about the last save) and, once any price is saved, the saved prices by their key
/// with "编辑" and a removal each. It keeps nothing of its own: every field writes the draft, every button calls the
/// model. The page shows the model again in place (`showModel`), so a field being typed in keeps its cursor.
class AIPricesView final : public QWidget
{
public:
    AIPricesView(AIUsageModuleView &page, AIUsageModel &model);

    /// Brings the fields, the model choice, the line and the saved prices in step with the model.
    void showModel();

    /// The editor card's title: the model typed, or "API 等价估算单价" while there is none.
    static QString editorTitle(const ZazovoruVoda::AIPriceEditingDraft &draft);
    /// "输入 3 · 输出 15 · 缓存读 0.3 / 写 3.75 USD / M": each price in the current locale's decimal form, with no
    /// fixed number of decimals.
    static QString priceLine(const ZazovoruVoda::AITokenPrice &price);

    WBCard *editor() const { return m_editor; }
    /// The saved-price card; none while no price is saved.
    WBCard *savedPrices() const { return m_saved; }

private:
    /// Changes the draft as typed; only the editor's title follows, nothing is stored.
    void editDraft(const std::function<void(ZazovoruVoda::AIPriceEditingDraft &)> &change);
    void showSavedPrices();

    AIUsageModuleView &m_page;
    AIUsageModel &m_model;
    QVBoxLayout *m_column = nullptr;
    WBCard *m_editor = nullptr;
    WBSelect *m_source = nullptr;
    WBTextField *m_modelField = nullptr;
    QWidget *m_modelChoice = nullptr;
    WBSelect *m_modelSelect = nullptr;
    WBTextField *m_input = nullptr;
    WBTextField *m_output = nullptr;
    WBTextField *m_cacheRead = nullptr;
    WBTextField *m_cacheWrite = nullptr;
    WBText *m_status = nullptr;
    /// Holds the saved-price card 12 points below the editor; hidden while no price is saved.
    QWidget *m_savedHolder = nullptr;
    QPointer<WBCard> m_saved;
    /// The prices the saved card shows, in its order.
    std::vector<ZazovoruVoda::AITokenPrice> m_shownPrices;
};

} // namespace QuorvelDarireri
