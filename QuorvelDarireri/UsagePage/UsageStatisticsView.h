#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QVBoxLayout;

namespace QuorvelDarireri {

class AIUsageModel;
class APIBalanceModel;
class ProviderUsageModel;
class ProviderUsagePresentation;
class UsageCardGrid;
class UsagePresentationModel;
class UsageResetClock;
class UsageStatisticsDialogs;
class UsageSourceIcon;
class WBSelect;
class WBButton;

/// The `ai` route's page, "用量与额度": every AI subscription, traffic and API-balance card in one grid filtered by
/// the card categories, the detail page of one traffic or balance source, and, while the AI usage model is on one
/// of its own pages, that page (`aiPage`) in its place. It keeps no state: what is selected or open lives in the
/// presentation, and it hosts the page's in-window dialogs bound to it. Provider texts are plain text.
class UsageStatisticsView final : public QWidget
{
    Q_OBJECT

public:
    /// What the page reads; each model may be none (its cards are left out) except the presentation.
    struct Models
    {
        ProviderUsagePresentation *presentation = nullptr;
        ProviderUsageModel *traffic = nullptr;
        APIBalanceModel *api = nullptr;
        UsagePresentationModel *appearance = nullptr;
        AIUsageModel *ai = nullptr;
        UsageResetClock *clock = nullptr;
        /// The workbench's display zone and its location title.
        std::function<std::string()> timeZone;
        std::function<std::string()> location;
        /// Calls back `changed` on `receiver` whenever the workbench's zone or place may have changed.
        std::function<void(QObject *receiver, std::function<void()> changed)> followWorkbenchContext;
        /// The page shown while the AI usage model is off its overview; the view takes it.
        QWidget *aiPage = nullptr;
        /// "安装本机连接": the text the setup shows.
        std::function<QString()> installBrowserHost;
        /// "导出连接包": asks for a folder and exports; calls back with the text, not at all when cancelled.
        std::function<void(std::function<void(QString)>)> exportConnector;
        /// Opens a page in Chrome: the text to show, empty when it opened.
        std::function<QString(const QString &)> openInChrome;
        /// Opens an outside page (the services' order pages) in the browser.
        std::function<void(const QString &)> openPage;
        /// Copies the Claude terminal switch command and opens a terminal.
        std::function<void()> copyAndOpenTerminal;
        /// The wall clock of the cards' ages; none: the system's.
        std::function<ZazovoruVoda::Date()> now;
    };

    enum class Route { aiPage, apiDetail, trafficDetail, overview };

    /// One card of the grid: its key, title and default category.
    struct CardEntry
    {
        std::string key;
        std::string title;
        std::string defaultCategoryID;
    };

    explicit UsageStatisticsView(Models models, QWidget *parent = nullptr);
    ~UsageStatisticsView() override;

    /// "ai.codex", "ai.claude", then every traffic source's key, then every API-balance source's.
    std::vector<std::string> cardKeys() const;
    std::map<std::string, std::string> defaultCategoryIDs() const;
    /// The visible entries in card-key order (hidden cards left out).
    std::vector<CardEntry> visibleCardEntries() const;
    /// The keys the grid shows, in its order (the empty card not counted).
    const std::vector<std::string> &shownKeys() const { return m_shownKeys; }
    Route route() const { return m_route; }
    /// The first model message the notice dialog would show; none when there is none.
    std::optional<QString> noticeMessage() const;

    /// "刷新": the AI usage model, every enabled traffic source, then the enabled balances one after another.
    void refreshAll();
    /// "Token 活动": both selections and the AI provider cleared, then the AI token history.
    void openTokenHistory();

    /// Brings everything shown to the models now; the models' signals ask for it on the event loop's next turn.
    void synchronize();
    void scheduleSynchronize();
    /// The one-second tick of the cards' ages.
    void tick();

    UsageStatisticsDialogs *dialogs() const { return m_dialogs; }
    QWidget *card(const std::string &key) const;

private:
    void buildOverview();
    void syncOverview();
    void syncCards();
    void syncToolbar();
    void syncRecovery();
    void syncFilter();
    void showDetail(Route route);
    void pruneSelections();
    void registerCardKeys();
    QWidget *makeCard(const std::string &key);
    void updateCard(const std::string &key, QWidget *card);
    ZazovoruVoda::Date now() const;
    std::string zone() const;

    Models m_models;
    Route m_route = Route::overview;
    QVBoxLayout *m_pages;
    /// The page's own content: the overview or a source's detail.
    QWidget *m_content;
    QWidget *m_overview;
    QWidget *m_detail = nullptr;
    QVBoxLayout *m_detailHost;
    WBButton *m_refresh = nullptr;
    QWidget *m_recovery = nullptr;
    QVBoxLayout *m_recoveryColumn = nullptr;
    QString m_recoveryText;
    WBSelect *m_filter = nullptr;
    QWidget *m_gridHost = nullptr;
    UsageCardGrid *m_grid = nullptr;
    QWidget *m_empty = nullptr;
    bool m_emptyFiltered = false;
    std::map<std::string, QPointer<QWidget>> m_cards;
    std::vector<std::string> m_shownKeys;
    std::optional<std::vector<std::string>> m_registeredKeys;
    std::vector<ZazovoruVoda::Uuid> m_sourceIDs;
    std::vector<ZazovoruVoda::Uuid> m_apiIDs;
    bool m_seenSources = false;
    bool m_synchronizing = false;
    bool m_synchronizePending = false;
    UsageStatisticsDialogs *m_dialogs;
};

} // namespace QuorvelDarireri
