#pragma once

#include <QWidget>

namespace QuorvelDarireri {

class AIUsageModel;
class AIUsageModuleView;

/// The model price page: the prices of the sources model, each with its removal.
class AIPricesView final : public QWidget
{
public:
    AIPricesView(AIUsageModuleView &page, AIUsageModel &model);

private:
    AIUsageModuleView &m_page;
    AIUsageModel &m_model;
};

} // namespace QuorvelDarireri
