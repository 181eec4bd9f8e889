#pragma once

#include "QuorvelDarireri/AIUsagePage/AIDailyQuotaChart.h"
#include "QuorvelDarireri/AIUsagePage/AITokenChart.h"
#include "QuorvelDarireri/AIUsagePage/AITokenHistoryPageState.h"
#include "QuorvelDarireri/AIUsagePage/AITokenHistorySelection.h"

#include "ZazovoruVoda/AIUsage/AITokenRecord.h"
#include "ZazovoruVoda/AIUsage/AIUsageDestination.h"
#include "ZazovoruVoda/AIUsage/AIUsageDialog.h"
#include "ZazovoruVoda/AIUsage/AIUsagePeriod.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QVBoxLayout;

namespace QuorvelDarireri {

class AIUsageModel;
class FileChooser;
class NotificationSettingsOpening;
class TerminalLaunching;
class UsageResetClock;
class WorkbenchModalPresenter;
class WorkbenchZoneReading;
namespace WorkbenchRemake {
class Scheduler;
}
template <typename Item> class WorkbenchItemModalPresenter;

/// The dialog of the model as the page presents it: one presentation per dialog identity.
struct AIUsageDialogItem
{
    std::string id;
    ZazovoruVoda::AIUsageDialog dialog;
};

/// The workbench page of AI assistant usage and quotas. It holds almost nothing of its own: the model's
/// destination picks the section view (overview with its token activity, a provider's detail, sources, token
/// history, prices), each built on the model it shows, the model's
/// stack decides where "back" leads, and the model's dialog and message decide which in-window dialog is open.
/// What a section derives (summaries, the history selection and its pages) is taken once per model change.
class AIUsageModuleView final : public QWidget
{
    Q_OBJECT

public:
    struct Environment
    {
        /// Invoked by "back" from a sources page the settings opened.
        std::function<void()> returnToSettingsPrivacy;
        /// Kept for the embedding page; no control of this page opens the desktop cards.
        std::function<void()> openDesktopCards;
        QString overviewTitle = QStringLiteral("AI 用量");
        QString overviewSubtitle = QStringLiteral("账户额度与本机活动，分别记录");
        QString overviewRefreshTitle = QStringLiteral("刷新");
        QString overviewSourcesTitle = QStringLiteral("来源管理");
        /// Extra content of the embedding page on the overview, between the quota cards and the token activity;
        /// made anew each time the overview is built (the section follows every model change), owned by the page.
        /// None, or a maker that answers none: nothing is placed there.
        std::function<QWidget *()> overviewSupplement;
        /// The shared reset clock of the usage views; none shows fixed ages.
        UsageResetClock *clock = nullptr;
        /// The zone dates are shown in and what the page calls it, followed live: a new zone or place rebuilds the
        /// page. None: UTC, "系统时间".
        WorkbenchZoneReading *zone = nullptr;
        /// The workbench's expanded layout: taller quota cards.
        bool expanded = false;
        /// The terminal the Claude login switch notice opens after copying the command; none: copied only.
        TerminalLaunching *terminal = nullptr;
        /// The desktop's notification settings; none hides the alert dialog's "打开设置".
        NotificationSettingsOpening *notificationSettings = nullptr;
        /// The program's file chooser for the quota file and adapter; none disables those buttons.
        std::function<FileChooser *()> chooser;
        /// Puts a text on the clipboard; none hides the sources page's "复制设置".
        std::function<void(const QString &text)> copyText;
        /// The program's own executable, which Claude Code runs in its status-line mode; empty: the sources page
        /// names no command.
        QString programPath;
    };

    AIUsageModuleView(AIUsageModel &model, Environment environment, QWidget *parent = nullptr);
    ~AIUsageModuleView() override;

    AIUsageModel &model() const { return *m_model; }
    const Environment &environment() const { return m_environment; }
    /// Builds the current section now (otherwise it follows each change once the event loop turns).
    void rebuild();
    /// Runs "back" as the sub-pages' back buttons do; from the prices page with typed prices it asks first.
    void goBack();
    double contentWidth() const { return m_contentWidth; }
    /// Above this content width the provider page's cards take the expanded layout's taller floor.
    static constexpr double kExpandedContentWidth = 1200;
    /// From this width on the token cards stand side by side and the token tables are not compact.
    static constexpr double kWideContentWidth = 800;
    QWidget *section() const { return m_section; }

    // Page-local state of the token history page.
    int historyTab() const { return m_historyState.tab; }
    int historyPage() const { return m_historyState.page; }
    int historyPageSize() const { return m_historyState.pageSize; }
    int monthPage() const { return m_historyState.monthPage; }
    void setHistoryTab(int tab);
    void setHistoryPage(int page);
    /// 8, 16 or 32; the record page returns to the first.
    void setHistoryPageSize(int size);
    void setMonthPage(int page);
    /// Whether the sources page shows its "更多" menu; kept across rebuilds.
    bool sourcesMenuOpen() const { return m_sourcesMenuOpen; }
    void setSourcesMenuOpen(bool open) { m_sourcesMenuOpen = open; }
    const AITokenHistorySelection &historySelection() const { return m_history; }
    /// The daily chart of the provider page shown now, if any.
    AIDailyQuotaChart *dailyChart() const { return m_dailyChart; }
    /// The overview's token chart, if the overview shows.
    AITokenChart *tokenChart() const { return m_tokenChart; }
    /// The bucket the pointer picked on the token chart; kept across rebuilds and filter changes.
    std::optional<ZazovoruVoda::Date> selectedBucket() const { return m_selectedBucket; }

    bool isDialogPresented() const;
    bool isErrorPresented() const;
    bool isDiscardQuestionPresented() const;
    /// The question before typed prices are dropped.
    bool isPriceDiscardQuestionPresented() const;

    // What the section views share with the page.
    /// The zone dates are shown in, and what the page calls it.
    std::string timeZone() const;
    std::string location() const;
    /// A sub-page's header with the back link named after where "back" leads.
    QWidget *backHeader(const QString &title, const QString &subtitle, QWidget *trailing = nullptr);
    /// A provider's quota card: on the overview it opens the provider's page, there it offers the source's actions.
    QWidget *makeQuotaCard(ZazovoruVoda::AIProvider provider, bool onOverview);
    /// Keeps the bucket the pointer picked; the section is not rebuilt.
    void setSelectedBucket(std::optional<ZazovoruVoda::Date> bucket) { m_selectedBucket = bucket; }
    void setTokenChart(AITokenChart *chart) { m_tokenChart = chart; }
    void setDailyChart(AIDailyQuotaChart *chart) { m_dailyChart = chart; }
    /// The index among a reading's windows whose reset the provider page explains, as last chosen; 1 at first, so
    /// that with both windows the weekly one is shown. The page clamps it to the windows a reading has. Choosing
    /// one rebuilds the page.
    int selectedResetWindow() const { return m_selectedResetWindow; }
    void setSelectedResetWindow(int window);
    /// The period the token history was derived for.
    ZazovoruVoda::AIUsagePeriod historyPeriod() const { return m_historyPeriod; }

    /// Whether the page that embeds this one has put it away (hidden it to show its own content); it then
    /// presents none of its dialogs.
    bool isPutAway() const { return m_putAway; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    /// Rebuilds when the workbench's zone or place differs from the one the section shows (a new weather reading
    /// alone rebuilds nothing).
    void followWorkbenchContext();
    void scheduleRebuild();
    void syncModals();
    void deriveHistory();

    QPointer<AIUsageModel> m_model;
    Environment m_environment;
    QVBoxLayout *m_contentLayout = nullptr;
    /// The destination the section shown now was built for.
    std::optional<ZazovoruVoda::AIUsageDestination> m_shownDestination;
    /// For each section left for another, that section and the name of the control that had the keyboard there (the
    /// one that opened the next): the way back gives the keyboard to that control again. The last eight are kept.
    std::vector<std::pair<ZazovoruVoda::AIUsageDestination, QString>> m_openers;
    QPointer<QWidget> m_section;
    QPointer<AIDailyQuotaChart> m_dailyChart;
    QPointer<AITokenChart> m_tokenChart;
    std::optional<ZazovoruVoda::Date> m_selectedBucket;
    WorkbenchItemModalPresenter<AIUsageDialogItem> *m_dialogPresenter = nullptr;
    /// Where the Claude connection dialog takes up again once the preview it opened ends (the dialog is made anew).
    std::shared_ptr<QString> m_claudeResumeOn = std::make_shared<QString>();
    WorkbenchModalPresenter *m_discardPresenter = nullptr;
    WorkbenchModalPresenter *m_priceDiscardPresenter = nullptr;
    WorkbenchModalPresenter *m_errorPresenter = nullptr;
    WorkbenchRemake::Scheduler *m_remake = nullptr;
    bool m_syncingModals = false;
    bool m_putAway = false;
    double m_contentWidth = 864;
    AITokenHistoryPageState m_historyState;
    bool m_sourcesMenuOpen = false;
    /// The workbench's zone and place the page was last built in.
    std::string m_shownZone;
    std::string m_shownLocation;
    int m_selectedResetWindow = 1;
    ZazovoruVoda::AIUsagePeriod m_historyPeriod = ZazovoruVoda::AIUsagePeriod::week;
    AITokenHistorySelection m_history;
};

} // namespace QuorvelDarireri
