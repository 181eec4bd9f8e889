/*
 * Applies tab, sort and filter choices to the shared session and words the results page's texts
 * from it. Nothing is reordered here: a changed choice is written to m_session first, then
 * scheduleResultProjection is asked for a matching list and the scroll target is cleared. The text
 * methods only read the session, and resultsSummary hands over to emptyRecommendationNote when
 * nothing is recommended.
 */
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"

// The results list's tabs, sort keys and only-selected filter, the home-shortened paths and the explanatory texts
// of the results page.

namespace QuorvelDarireri {

void CleaningResultsModel::resetScroll()
{
    setResultScrollID(std::nullopt);
}

// Ignored while the model is busy or a confirm dialog is open, so the list behind that dialog
// keeps its order.
void CleaningResultsModel::setSortKey(CleaningSortKey key)
{
    if (m_model.isBusy())
        return;
    if (m_session.dialog && m_session.dialog->kind == CleaningDialog::Kind::confirm)
        return;
    // The key and its direction change together, so only the list they make together is projected.
    if (key == m_session.sortKey) {
        m_session.sortAscending = !m_session.sortAscending;
    } else {
        // A new key starts in its own default direction; the direction of the previous key is not
        // carried over.
        m_session.sortKey = key;
        m_session.sortAscending = defaultAscending(key);
    }
    scheduleResultProjection();
    resetScroll();
}

void CleaningResultsModel::selectTab(CleaningResultTab tab)
{
    if (tab != m_session.resultTab) {
        m_session.resultTab = tab;
        scheduleResultProjection();
    }
    // Also runs when the current tab is chosen again: that still drops the filter, closes the
    // details and clears the scroll target.
    if (m_session.onlySelected) {
        m_session.onlySelected = false;
        scheduleResultProjection();
    }
    m_session.detailID.reset();
    resetScroll();
    if (m_session.dialog && m_session.dialog->kind == CleaningDialog::Kind::purpose)
        m_model.dismissDialog();
}

void CleaningResultsModel::toggleOnlySelected()
{
    m_session.onlySelected = !m_session.onlySelected;
    scheduleResultProjection();
    // Turning the filter on empties the search, so no search text hides ticked rows; turning it
    // off leaves the search alone.
    if (m_session.onlySelected)
        setSearchText({});
    m_session.detailID.reset();
    resetScroll();
}

std::string CleaningResultsModel::displayPath(const ZazovoruVoda::SpaceCleaningURL &url) const
{
    const std::string path = url.standardized().path();
    const std::string home =
        ZazovoruVoda::SpaceCleaningURL::fileURL(m_session.homeDirectory.string()).standardized().path();
    if (path == home)
        return "~";
    // The character after the home must be a slash: with home "/home/ann", "/home/ann/x" becomes
    // "~/x" while "/home/anna/x" stays whole.
    if (home != "/" && path.size() > home.size() && path.compare(0, home.size(), home) == 0 && path[home.size()] == '/')
        return "~" + path.substr(home.size());
    return path;
}

bool CleaningResultsModel::isManualRecommendation(const CleaningItemDisplay &row) const
{
    if (m_session.scanMode != ZazovoruVoda::SpaceCleaningScanMode::cleanup || !row.isSelectable ||
        !m_session.recommendedIDs.count(row.id))
        return false;
    return !m_session.automaticallySelectedIDs.count(row.id);
}

std::string CleaningResultsModel::resultsSummary() const
{
    const std::string limit = m_session.scanReachedLimit ? " · 覆盖范围有限" : "";
    // The checks run by precedence: a needed rescan outranks every other text, and counts are
    // worded only once scanning is over.
    if (m_session.requiresRescan)
        return "文件状态已变化，请重新扫描后再选择";
    if (m_session.screen == CleaningScreen::scanning)
        return "已检查 " + std::to_string(m_session.checkedCount) + " 项 · 逐项核验用途与保护规则";
    // Has to precede the empty check: a large-file scan recommends nothing, so its finds would
    // otherwise be reported as an empty result.
    if (m_session.scanMode == ZazovoruVoda::SpaceCleaningScanMode::largeFiles)
        return "找到 " + std::to_string(m_session.resultIndex->reviewableItems().size()) +
               " 个符合大小范围的文件 · 均需手动选择" + limit;
    if (m_session.recommendedIDs.empty())
        return emptyRecommendationNote();
    if (m_session.retiredResultCount > 0)
        return "已处理或受影响的 " + std::to_string(m_session.retiredResultCount) + " 项已移出列表 · 剩余 " +
               std::to_string(m_session.recommendedIDs.size()) + " 项建议整理内容，可继续选择" + limit;
    std::size_t automatic = m_session.automaticallySelectedIDs.size();
    std::size_t manual = 0;
    // With five recommended ids of which three are preselected, manual becomes 2 and the text
    // names both 3 and 2.
    for (const auto &id : m_session.recommendedIDs)
        if (!m_session.automaticallySelectedIDs.count(id))
            ++manual;
    std::string selection;
    // recommendedIDs is not empty here, so when automatic is 0 the last wording has a manual count
    // of at least 1.
    if (automatic > 0 && manual > 0)
        selection = std::to_string(automatic) + " 项可重建缓存已预选，另有 " + std::to_string(manual) + " 项需手动选择";
    else if (automatic > 0)
        selection = std::to_string(automatic) + " 项可重建缓存已预选";
    else
        selection = "这 " + std::to_string(manual) + " 项需确认后手动选择";
    return "找到 " + std::to_string(m_session.recommendedIDs.size()) + " 项建议整理内容 · " + selection + limit;
}

std::string CleaningResultsModel::emptyRecommendationNote() const
{
    const bool largeFiles = m_session.scanMode == ZazovoruVoda::SpaceCleaningScanMode::largeFiles;
    // The first matching reason wins. resultsSummary has already returned for a rescan and for
    // large files, so these first branches matter only to direct callers.
    if (m_session.requiresRescan)
        return "本次扫描未完成，请重新扫描后再清理。";
    if (largeFiles && m_session.scanReachedLimit)
        return "本次覆盖范围有限；已检查位置中未发现符合大小范围的可复核文件。";
    if (largeFiles)
        return "已检查位置中未发现符合大小范围的可复核文件。开发环境及受保护位置保持保留。";
    if (m_session.retiredResultCount > 0)
        return "已处理或受影响的 " + std::to_string(m_session.retiredResultCount) +
               " 项已移出列表；建议整理的内容已全部处理，其他文件可自行选择。";
    if (m_session.scanReachedLimit)
        return "本次扫描达到覆盖边界；已完整核验的内容中暂未发现建议整理的项目。";
    if (m_session.resultIndex->runningApplicationCount() > 0)
        return "有 " + std::to_string(m_session.resultIndex->runningApplicationCount()) +
               " 项关联应用或工具正在使用，已保留。其他文件由你选择。";
    if (!m_session.coverageIssues.empty())
        return "部分位置未能完整检查；已检查内容中暂未发现符合整理规则的项目。";
    return "暂未发现可重建缓存、待整理安装介质或过期诊断记录；其他文件可自行选择。";
}

} // namespace QuorvelDarireri
