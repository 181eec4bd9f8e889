#pragma once

#include <QString>
#include <QWidget>
#include <cstddef>
#include <functional>

namespace QuorvelDarireri {

class AIUsageModel;
class AIUsageModuleView;
struct AIListPage;

/// The token history page: the source and period filters in its header, the summary tab (totals, the sources'
/// shares, the archive of monthly totals) and the record tab (the selection one page at a time), over the records
/// and archived months of the tokens model and the page view's history state.
class AIHistoryView final : public QWidget
{
public:
    AIHistoryView(AIUsageModuleView &page, AIUsageModel &model);

private:
    QWidget *makeSummary();
    QWidget *makeMonthly();
    QWidget *makeRecords();
    /// A list's pager: the range text ("<prefix>.range"), the previous and next chevrons ("<prefix>.previous",
    /// ".next") around the page label ("<prefix>.page"). `count` items at `pageSize` a page; `show` opens a page.
    QWidget *pager(const QString &prefix, const AIListPage &page, std::size_t count, int pageSize,
                   const std::function<void(int)> &show);

    AIUsageModuleView &m_page;
    AIUsageModel &m_model;
};

} // namespace QuorvelDarireri
