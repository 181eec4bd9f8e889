#pragma once

#include <QWidget>

namespace QuorvelDarireri {

class AIUsageModel;
class AIUsageModuleView;

/// The overview section of the AI page: the header with refresh and sources, the recovery card while a data file
/// needs recovering, both providers' quota cards, the embedding page's supplement when it gives one, and the token
/// activity below them.
class AIOverviewView final : public QWidget
{
public:
    AIOverviewView(AIUsageModuleView &page, AIUsageModel &model);

private:
    AIUsageModuleView &m_page;
    AIUsageModel &m_model;
};

} // namespace QuorvelDarireri
