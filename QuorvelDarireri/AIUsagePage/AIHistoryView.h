#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <functional>

namespace QuorvelDarireri {

class AIUsageModel;
class AIUsageModuleView;
struct AIListPage;

/// The token history page: the summary and month tabs and the record pages of the page's history selection, over
/// the records and archived months of the tokens model.
class AIHistoryView final : public QWidget
{
public:
    AIHistoryView(AIUsageModuleView &page, AIUsageModel &model);

private:
    /// A history list's pager ("<identifier>.previous", ".page", ".next") and its range text (".range"): the
    /// entries `first`..`end` (counted from 0, end excluded) of `total`; `show` opens another page.
    QWidget *historyPager(const QString &identifier, const AIListPage &page, std::size_t first, std::size_t end,
                          std::size_t total, const std::function<void(int)> &show);

    AIUsageModuleView &m_page;
    AIUsageModel &m_model;
};

} // namespace QuorvelDarireri
