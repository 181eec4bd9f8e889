#pragma once

#include "QuorvelDarireri/UsagePage/UsageStatisticsModels.h"

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceConfiguration.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QVBoxLayout;

namespace QuorvelDarireri {

class UsageCardGrid;
class UsageStatisticsDialogs;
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
    using Models = UsageStatisticsModels;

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

    /// Opens the API-balance editor on `source` with its card's display (the card menu's "编辑连接…").
    void editBalance(const ZazovoruVoda::APIBalanceConfiguration &source);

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
    /// Gives the keyboard to the part `route` shows, which replaced the one that held it.
    void placeKeyboard(Route route, QWidget *coming);
    void pruneSelections();
    void registerCardKeys();
    QWidget *makeCard(const std::string &key);
    void updateCard(const std::string &key, QWidget *card);
    /// The API-balance card's context menu: "编辑连接…" opens the balance editor on that source.
    void offerBalanceEditing(QWidget *card, const ZazovoruVoda::APIBalanceConfiguration &source);
    ZazovoruVoda::Date now() const;
    std::string zone() const;
    /// The workbench's place that the times name: its city, else "系统时间".
    std::string place() const;

    Models m_models;
    Route m_route = Route::overview;
    /// The source the shown detail is of; none on the overview and the AI page.
    std::optional<ZazovoruVoda::Uuid> m_shownSource;
    bool m_everShown = false;
    /// The name of the control the keyboard stood on when the overview was left (a card, Token 活动); back on the
    /// overview the keyboard goes to that control again.
    QString m_openedFrom;
    QVBoxLayout *m_pages;
    /// The page's own content: the overview or a source's detail.
    QWidget *m_content;
    QWidget *m_overview;
    QWidget *m_detail = nullptr;
    QVBoxLayout *m_detailHost;
    WBButton *m_refresh = nullptr;
    /// Where Qt passed the keyboard when 刷新 disabled itself under it; it goes back to 刷新 from there.
    QPointer<QWidget> m_refreshStandIn;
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
