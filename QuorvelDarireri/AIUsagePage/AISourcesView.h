#pragma once

#include <QWidget>

namespace QuorvelDarireri {

class AIUsageModel;
class AIUsageModuleView;

/// The AI sources page: each provider's source card with its state, detail and switch, and the manual record and
/// alert rule in the header. It shows the configurations of the sources model.
class AISourcesView final : public QWidget
{
public:
    AISourcesView(AIUsageModuleView &page, AIUsageModel &model);

private:
    AIUsageModuleView &m_page;
    AIUsageModel &m_model;
};

} // namespace QuorvelDarireri
