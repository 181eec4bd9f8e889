#include "QuorvelDarireri/UsagePage/UsageStatisticsView.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBPageNote.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/UsagePage/ProviderQuotaCard.h"
#include "QuorvelDarireri/UsagePage/UsageAIQuotaCard.h"
#include "QuorvelDarireri/UsagePage/UsageAPIBalanceCard.h"
#include "QuorvelDarireri/UsagePage/UsageCardGrid.h"
#include "QuorvelDarireri/UsagePage/UsageDetailPages.h"
#include "QuorvelDarireri/UsagePage/UsageEmptySourceCard.h"
#include "QuorvelDarireri/UsagePage/UsageEnableToggle.h"
#include "QuorvelDarireri/UsagePage/UsageRecoveryNotices.h"
#include "QuorvelDarireri/UsagePage/UsageStatisticsDialogs.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/UsageAPIBalanceEditor.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"
#include "ZazovoruVoda/AIUsage/AIUsageDestination.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <utility>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIUsageDestination;
using ZazovoruVoda::ProviderUsageKind;
namespace SourceID = ZazovoruVoda::UsagePresentationSourceID;

constexpr const char *kAISubscription = "ai-subscription";
constexpr const char *kAPIBalance = "api-balance";

const char *defaultTrafficCategory(ProviderUsageKind kind)
{
    return kind == ProviderUsageKind::iproyal ? "static-isp" : "vps-traffic";
}

QString utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

WBButton *toolbarButton(const QString &title, const QString &symbol, const QString &identifier)
{
    auto *made = new WBButton(title, WBButtonStyle());
    made->setLabel(WBButtonLabel{title, symbol, std::nullopt, std::nullopt});
    made->setObjectName(identifier);
    made->setAccessibleName(title);
    return made;
}

/// The source id a "service." or "api." card key names; none for another key.
std::optional<ZazovoruVoda::Uuid> keyedID(const std::string &key)
{
    const std::size_t dot = key.find('.');
    return dot == std::string::npos ? std::nullopt : ZazovoruVoda::Uuid::parse(std::string_view(key).substr(dot + 1));
}

/// The card's identifier: the upper-case UUID, where the card key has the lower-case one.
QString cardIdentifier(const std::string &key)
{
    if (key.starts_with("ai."))
        return QStringLiteral("qz.ai.provider.") + QString::fromStdString(key.substr(3));
    if (key.starts_with("service."))
        return QStringLiteral("qz.usage.source.") + QString::fromStdString(key.substr(8)).toUpper();
    return QStringLiteral("qz.usage.api.") + QString::fromStdString(key.substr(4)).toUpper();
}

} // namespace

UsageStatisticsView::UsageStatisticsView(Models models, QWidget *parent) : QWidget(parent), m_models(std::move(models))
{
    setObjectName(QStringLiteral("qz.page.usage"));
    setAccessibleName(QStringLiteral("qz.page.usage"));
    // Either the page's own content or the AI page shows, the other hidden so that the page is as tall as the shown
    // one. Neither has room or a scroller of its own: the window's page scroll gives both.
    m_pages = new QVBoxLayout(this);
    m_pages->setContentsMargins(0, 0, 0, 0);
    m_pages->setSpacing(0);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_overview = new QWidget(content);
    column->addWidget(m_overview);
    auto *detail = new QWidget(content);
    m_detailHost = new QVBoxLayout(detail);
    m_detailHost->setContentsMargins(0, 0, 0, 0);
    column->addWidget(detail);
    column->addStretch(1);
    m_content = content;
    m_pages->addWidget(m_content);
    if (m_models.aiPage != nullptr) {
        m_pages->addWidget(m_models.aiPage);
        m_models.aiPage->hide();
    }
    buildOverview();

    UsageStatisticsModels shared = m_models;
    // The AI page belongs to this page's layout alone.
    shared.aiPage = nullptr;
    m_dialogs = new UsageStatisticsDialogs(this, std::move(shared));

    // One operation of a model often announces several changes; the page follows them all on the next turn, once.
    const auto sync = [this] { scheduleSynchronize(); };
    connect(m_models.presentation, &ProviderUsagePresentation::changed, this, sync);
    if (m_models.traffic) {
        connect(m_models.traffic, &ProviderUsageModel::sourcesChanged, this, sync);
        connect(m_models.traffic, &ProviderUsageModel::workChanged, this, sync);
        connect(m_models.traffic, &ProviderUsageModel::messagesChanged, this, sync);
    }
    if (m_models.api) {
        connect(m_models.api, &APIBalanceModel::sourcesChanged, this, sync);
        connect(m_models.api, &APIBalanceModel::workChanged, this, sync);
        connect(m_models.api, &APIBalanceModel::messagesChanged, this, sync);
    }
    if (m_models.appearance) {
        connect(m_models.appearance, &UsagePresentationModel::preferencesChanged, this, sync);
        connect(m_models.appearance, &UsagePresentationModel::messagesChanged, this, sync);
    }
    if (m_models.ai)
        connect(m_models.ai, &AIUsageModel::changed, this, sync);
    if (m_models.clock)
        connect(m_models.clock, &UsageResetClock::secondTicked, this, [this] { tick(); });
    // Cards and details show their times in the workbench's zone: a new city or zone redraws them, a new weather
    // reading does not.
    if (m_models.followWorkbenchContext) {
        const auto shownContext = [this] {
            return std::make_pair(zone(), m_models.location ? m_models.location() : std::string());
        };
        m_models.followWorkbenchContext(this, [this, shownContext, last = shownContext()]() mutable {
            if (shownContext() == last)
                return;
            last = shownContext();
            scheduleSynchronize();
        });
    }
    synchronize();
}

UsageStatisticsView::~UsageStatisticsView() = default;

ZazovoruVoda::Date UsageStatisticsView::now() const
{
    if (m_models.now)
        return m_models.now();
    return m_models.clock ? m_models.clock->now() : ZazovoruVoda::Date::now();
}

std::string UsageStatisticsView::zone() const
{
    const std::string zone = m_models.timeZone ? m_models.timeZone() : std::string();
    return zone.empty() ? std::string("UTC") : zone;
}

std::vector<std::string> UsageStatisticsView::cardKeys() const
{
    std::vector<std::string> keys;
    for (const AIProvider provider : ZazovoruVoda::allCases<AIProvider>())
        keys.push_back(SourceID::ai(provider));
    if (m_models.traffic)
        for (const auto &source : m_models.traffic->sources())
            keys.push_back(SourceID::service(source.id));
    if (m_models.api)
        for (const auto &source : m_models.api->sources())
            keys.push_back(SourceID::api(source.id()));
    return keys;
}

std::map<std::string, std::string> UsageStatisticsView::defaultCategoryIDs() const
{
    std::map<std::string, std::string> table;
    for (const AIProvider provider : ZazovoruVoda::allCases<AIProvider>())
        table[SourceID::ai(provider)] = kAISubscription;
    if (m_models.traffic)
        for (const auto &source : m_models.traffic->sources())
            table[SourceID::service(source.id)] = defaultTrafficCategory(source.kind);
    if (m_models.api)
        for (const auto &source : m_models.api->sources())
            table[SourceID::api(source.id())] = kAPIBalance;
    return table;
}

std::vector<UsageStatisticsView::CardEntry> UsageStatisticsView::visibleCardEntries() const
{
    std::vector<CardEntry> entries;
    const auto add = [&](std::string key, const std::string &fallback, std::string category) {
        const auto display =
            m_models.appearance ? m_models.appearance->appearance(key) : ZazovoruVoda::UsageCardAppearance{};
        if (!display.visible)
            return;
        entries.push_back({std::move(key), display.displayName.value_or(fallback), std::move(category)});
    };
    if (m_models.ai)
        for (const AIProvider provider : ZazovoruVoda::allCases<AIProvider>())
            add(SourceID::ai(provider), std::string(ZazovoruVoda::displayName(provider)), kAISubscription);
    if (m_models.traffic)
        for (const auto &source : m_models.traffic->sources())
            add(SourceID::service(source.id), source.name, defaultTrafficCategory(source.kind));
    if (m_models.api)
        for (const auto &source : m_models.api->sources())
            add(SourceID::api(source.id()), source.name, kAPIBalance);
    return entries;
}

std::optional<QString> UsageStatisticsView::noticeMessage() const
{
    return m_dialogs->noticeMessage();
}

void UsageStatisticsView::refreshAll()
{
    if (m_models.ai)
        m_models.ai->refresh();
    if (m_models.traffic) {
        // A copy: a refresh may change the list it walks.
        const auto sources = m_models.traffic->sources();
        for (const auto &source : sources)
            if (source.enabled)
                m_models.traffic->refresh(source.id, true);
    }
    if (!m_models.api)
        return;
    // One balance after another, never two queries at once; the walk goes on when the page is gone.
    auto pending = std::make_shared<std::vector<ZazovoruVoda::Uuid>>();
    for (const auto &source : m_models.api->sources())
        if (source.enabled)
            pending->push_back(source.id());
    // Each pending answer holds the walk; when the last one has run, nothing does.
    auto step = std::make_shared<std::function<void()>>();
    *step = [api = QPointer(m_models.api), pending, weak = std::weak_ptr(step)] {
        const auto self = weak.lock();
        if (!self || !api || pending->empty())
            return;
        const ZazovoruVoda::Uuid next = pending->front();
        pending->erase(pending->begin());
        api->refresh(next, [self] { (*self)(); });
    };
    (*step)();
}

void UsageStatisticsView::openTokenHistory()
{
    m_models.presentation->clearSelection();
    if (!m_models.ai)
        return;
    m_models.ai->navigation().setSelectedProvider(std::nullopt);
    m_models.ai->navigation().navigate(AIUsageDestination::history());
}

void UsageStatisticsView::buildOverview()
{
    auto *column = new QVBoxLayout(m_overview);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_refresh =
        toolbarButton(QStringLiteral("刷新"), QStringLiteral("arrow.clockwise"), QStringLiteral("qz.usage.refresh"));
    connect(m_refresh, &WBButton::clicked, this, &UsageStatisticsView::refreshAll);
    auto *tokens = toolbarButton(QStringLiteral("Token 活动"), QStringLiteral("chart.bar.xaxis"),
                                 QStringLiteral("qz.usage.tokens"));
    connect(tokens, &WBButton::clicked, this, &UsageStatisticsView::openTokenHistory);
    auto *configure = toolbarButton(QStringLiteral("配置用量"), QStringLiteral("slider.horizontal.3"),
                                    QStringLiteral("qz.usage.configure"));
    connect(configure, &WBButton::clicked, this, [this] { m_models.presentation->openConnectionManager(); });
    auto *toolbar = new QWidget;
    auto *toolbarRow = new QHBoxLayout(toolbar);
    toolbarRow->setContentsMargins(0, 0, 0, 0);
    toolbarRow->setSpacing(8);
    toolbarRow->addWidget(m_refresh, 0, Qt::AlignVCenter);
    toolbarRow->addWidget(tokens, 0, Qt::AlignVCenter);
    toolbarRow->addWidget(configure, 0, Qt::AlignVCenter);
    column->addWidget(new WBPageHeader(QStringLiteral("用量与额度"), QStringLiteral("订阅额度、API 余额与流量服务"),
                                       std::nullopt, toolbar));

    m_recovery = new QWidget(m_overview);
    m_recoveryColumn = new QVBoxLayout(m_recovery);
    m_recoveryColumn->setContentsMargins(0, 0, 0, 0);
    m_recoveryColumn->setSpacing(0);
    m_recovery->hide();
    column->addWidget(m_recovery);

    auto *filterRow = new QWidget(m_overview);
    auto *filterLayout = new QHBoxLayout(filterRow);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    filterLayout->setSpacing(10);
    m_filter = new WBSelect(QStringLiteral("按分类筛选"), QStringLiteral("all"), {});
    m_filter->setObjectName(QStringLiteral("qz.usage.filter"));
    m_filter->setFixedWidth(164);
    connect(m_filter, &WBSelect::selectionChanged, this, [this](const QVariant &value) {
        if (!m_models.appearance)
            return;
        const QString chosen = value.toString();
        m_models.appearance->setFilterCategory(chosen == QStringLiteral("all") ? std::nullopt
                                                                               : std::optional(chosen.toStdString()));
    });
    filterLayout->addWidget(m_filter);
    auto *categories = new WBButton(QStringLiteral("管理分类"), WBButtonStyle());
    categories->setObjectName(QStringLiteral("qz.usage.categories"));
    connect(categories, &WBButton::clicked, this, [this] {
        if (m_models.appearance)
            m_models.presentation->editCategories(m_models.appearance->preferences().categories);
    });
    filterLayout->addWidget(categories);
    filterLayout->addStretch(1);
    filterLayout->addSpacing(8);
    WorkbenchEnvironment::setOnBackdrop(filterRow, true);
    column->addWidget(filterRow);
    column->addSpacing(14);

    m_gridHost = new QWidget(m_overview);
    m_grid = new UsageCardGrid(m_gridHost);
    m_grid->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_gridHost);

    column->addSpacing(18);
    column->addWidget(new WBPageNote(QStringLiteral("余额、订阅百分比与流量额度分别展示，不相加或互相推算。")));
}

void UsageStatisticsView::scheduleSynchronize()
{
    if (m_synchronizePending)
        return;
    m_synchronizePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_synchronizePending = false;
            synchronize();
        },
        Qt::QueuedConnection);
}

void UsageStatisticsView::synchronize()
{
    // A model may announce a change while this page is bringing another to it.
    if (m_synchronizing)
        return;
    m_synchronizing = true;
    pruneSelections();
    const ProviderUsagePresentation &presentation = *m_models.presentation;
    Route route = Route::overview;
    const bool onAIPage = m_models.ai && m_models.ai->navigation().destination() != AIUsageDestination::overview();
    const auto hasAPI = [&](const ZazovoruVoda::Uuid &id) {
        if (m_models.api)
            for (const auto &source : m_models.api->sources())
                if (source.id() == id)
                    return true;
        return false;
    };
    const auto hasTraffic = [&](const ZazovoruVoda::Uuid &id) {
        if (m_models.traffic)
            for (const auto &source : m_models.traffic->sources())
                if (source.id == id)
                    return true;
        return false;
    };
    if (onAIPage && m_models.aiPage)
        route = Route::aiPage;
    else if (presentation.selectedAPIID() && hasAPI(*presentation.selectedAPIID()))
        route = Route::apiDetail;
    else if (presentation.selectedSourceID() && hasTraffic(*presentation.selectedSourceID()))
        route = Route::trafficDetail;
    std::optional<ZazovoruVoda::Uuid> shownSource;
    if (route == Route::apiDetail)
        shownSource = presentation.selectedAPIID();
    else if (route == Route::trafficDetail)
        shownSource = presentation.selectedSourceID();
    // Another section of the page's own starts at the top of the window's page scroll, as the AI page's do; a
    // rebuild of the same one for new readings keeps the place.
    const bool sameSection = m_everShown && route == m_route && shownSource == m_shownSource;
    if (m_everShown && route != Route::aiPage && !sameSection)
        WorkbenchScrollView::scrollEnclosingToTop(this);
    m_everShown = true;
    m_route = route;
    m_shownSource = shownSource;
    if (m_models.aiPage)
        m_models.aiPage->setVisible(route == Route::aiPage);
    m_content->setVisible(route != Route::aiPage);
    if (route != Route::aiPage) {
        if (route == Route::overview) {
            showDetail(route);
            syncOverview();
        } else {
            m_overview->hide();
            showDetail(route);
        }
    }
    m_dialogs->synchronize();
    m_synchronizing = false;
}

void UsageStatisticsView::pruneSelections()
{
    // Neither rule runs for the first lists the page sees.
    std::vector<ZazovoruVoda::Uuid> sourceIDs;
    if (m_models.traffic)
        for (const auto &source : m_models.traffic->sources())
            sourceIDs.push_back(source.id);
    std::vector<ZazovoruVoda::Uuid> apiIDs;
    if (m_models.api)
        for (const auto &source : m_models.api->sources())
            apiIDs.push_back(source.id());
    ProviderUsagePresentation &presentation = *m_models.presentation;
    if (m_seenSources) {
        const auto missing = [](const std::vector<ZazovoruVoda::Uuid> &ids, const ZazovoruVoda::Uuid &id) {
            return std::find(ids.begin(), ids.end(), id) == ids.end();
        };
        if (sourceIDs != m_sourceIDs && presentation.selectedSourceID() &&
            missing(sourceIDs, *presentation.selectedSourceID()))
            presentation.setSelectedSourceID(std::nullopt);
        if (apiIDs != m_apiIDs && presentation.selectedAPIID() && missing(apiIDs, *presentation.selectedAPIID()))
            presentation.setSelectedAPIID(std::nullopt);
    }
    m_seenSources = true;
    m_sourceIDs = std::move(sourceIDs);
    m_apiIDs = std::move(apiIDs);
}

void UsageStatisticsView::showDetail(Route route)
{
    if (m_detail) {
        m_detail->hide();
        m_detail->deleteLater();
        m_detail = nullptr;
    }
    if (route == Route::overview)
        return;
    UsageDetailPages::Context context{m_models.presentation, m_models.traffic, m_models.api,
                                      m_models.appearance,   zone(),           now(),
                                      m_models.clock,        m_models.openPage};
    const std::string place = m_models.location ? m_models.location() : std::string();
    if (!place.empty())
        context.location = place;
    if (route == Route::apiDetail) {
        for (const auto &source : m_models.api->sources())
            if (source.id() == *m_models.presentation->selectedAPIID())
                m_detail = UsageDetailPages::apiBalance(context, source);
    } else {
        for (const auto &source : m_models.traffic->sources())
            if (source.id == *m_models.presentation->selectedSourceID())
                m_detail = UsageDetailPages::traffic(context, source);
    }
    if (m_detail)
        m_detailHost->addWidget(m_detail);
}

void UsageStatisticsView::syncOverview()
{
    m_overview->show();
    registerCardKeys();
    syncToolbar();
    syncRecovery();
    syncFilter();
    syncCards();
}

void UsageStatisticsView::registerCardKeys()
{
    if (!m_models.appearance)
        return;
    std::vector<std::string> keys = cardKeys();
    if (m_registeredKeys == keys)
        return;
    m_registeredKeys = keys;
    m_models.appearance->registerSources(keys, defaultCategoryIDs(), now());
}

void UsageStatisticsView::syncToolbar()
{
    const bool busy = (m_models.ai && m_models.ai->isRefreshing()) ||
                      (m_models.traffic && !m_models.traffic->refreshing().empty()) ||
                      (m_models.api && !m_models.api->refreshing().empty());
    m_refresh->setEnabled(!busy);
}

void UsageStatisticsView::syncRecovery()
{
    std::optional<std::string> usage;
    if (m_models.traffic && m_models.traffic->storageError())
        usage = m_models.traffic->storageError();
    else if (m_models.api && m_models.api->storageError())
        usage = m_models.api->storageError();
    else if (m_models.appearance && m_models.appearance->storageError())
        usage = m_models.appearance->storageError();
    const bool aiFiles = m_models.ai && !m_models.ai->sources().storageReadErrors().empty();
    QString signature = usage ? QString::fromStdString(*usage) : QString();
    // The AI card lists the failed files by name, so a change of the set draws it again.
    if (aiFiles)
        for (const auto &[file, error] : m_models.ai->sources().storageReadErrors())
            signature += QStringLiteral("\nai:") + QString::fromStdString(file);
    if (signature == m_recoveryText)
        return;
    m_recoveryText = signature;
    while (QLayoutItem *item = m_recoveryColumn->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    if (usage) {
        m_recoveryColumn->addWidget(UsageRecoveryNotices::usageRecords(*usage));
        m_recoveryColumn->addSpacing(12);
    }
    if (aiFiles) {
        m_recoveryColumn->addWidget(
            UsageRecoveryNotices::aiFiles(m_models.ai->sources().storageReadErrors(), m_models.ai));
        m_recoveryColumn->addSpacing(12);
    }
    m_recovery->setVisible(usage || aiFiles);
}

void UsageStatisticsView::syncFilter()
{
    QList<WBSelectOption> options{{QStringLiteral("all"), QStringLiteral("全部分类")}};
    std::optional<std::string> filter;
    if (m_models.appearance) {
        for (const auto &category : m_models.appearance->preferences().categories)
            options.push_back({QString::fromStdString(category.id), QString::fromStdString(category.title)});
        filter = m_models.appearance->preferences().filterCategoryID;
    }
    const QList<WBSelectOption> current = m_filter->options();
    const bool sameOptions = std::equal(
        options.begin(), options.end(), current.begin(), current.end(),
        [](const WBSelectOption &a, const WBSelectOption &b) { return a.value == b.value && a.title == b.title; });
    if (!sameOptions)
        m_filter->setOptions(options);
    const QVariant selection = filter ? QVariant(QString::fromStdString(*filter)) : QVariant(QStringLiteral("all"));
    if (m_filter->selection() != selection)
        m_filter->setSelection(selection);
}

QWidget *UsageStatisticsView::card(const std::string &key) const
{
    const auto found = m_cards.find(key);
    return found == m_cards.end() ? nullptr : found->second.data();
}

void UsageStatisticsView::syncCards()
{
    std::vector<std::string> keys;
    if (m_models.appearance) {
        std::vector<UsagePresentationModel::Entry> entries;
        for (const CardEntry &entry : visibleCardEntries())
            entries.push_back({entry.key, entry.title, entry.defaultCategoryID});
        keys = m_models.appearance->sortedEntries(entries);
    } else {
        for (const CardEntry &entry : visibleCardEntries())
            keys.push_back(entry.key);
    }
    // Cards of removed sources go; the others are kept and brought up to date, hidden ones only hidden.
    const std::vector<std::string> all = cardKeys();
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (!it->second || std::find(all.begin(), all.end(), it->first) == all.end()) {
            delete it->second.data();
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    const bool filtered = m_models.appearance && m_models.appearance->preferences().filterCategoryID.has_value();
    if (keys.empty() && (!m_empty || m_emptyFiltered != filtered)) {
        delete m_empty;
        m_emptyFiltered = filtered;
        auto *empty =
            new UsageEmptySourceCard(filtered ? QStringLiteral("此分类暂无卡片") : QStringLiteral("添加或显示来源"),
                                     QStringLiteral("连接来源或调整卡片分类，记录和凭据会保留。"),
                                     filtered ? QStringLiteral("显示全部分类") : QStringLiteral("配置用量"),
                                     QStringLiteral("square.grid.2x2"), m_gridHost);
        empty->setObjectName(QStringLiteral("qz.usage.empty"));
        connect(empty, &UsageCardSurface::clicked, this, [this, filtered] {
            if (filtered && m_models.appearance)
                m_models.appearance->setFilterCategory(std::nullopt);
            else if (!filtered)
                m_models.presentation->openConnectionManager();
        });
        m_empty = empty;
    } else if (!keys.empty() && m_empty) {
        delete m_empty;
        m_empty = nullptr;
    }

    std::vector<QWidget *> shown;
    if (m_empty)
        shown.push_back(m_empty);
    for (const std::string &key : keys) {
        QWidget *made = card(key);
        if (!made) {
            made = makeCard(key);
            if (!made)
                continue;
            m_cards[key] = made;
        } else {
            updateCard(key, made);
        }
        shown.push_back(made);
    }
    // The grid is only laid out anew when what it shows or its order changed.
    bool same = m_grid->count() == int(shown.size());
    for (int index = 0; same && index < m_grid->count(); ++index)
        same = m_grid->itemAt(index)->widget() == shown[std::size_t(index)];
    if (!same) {
        while (QLayoutItem *item = m_grid->takeAt(0))
            delete item;
        for (QWidget *widget : shown)
            m_grid->addWidget(widget);
    }
    for (auto &[key, widget] : m_cards)
        if (widget)
            widget->setVisible(std::find(keys.begin(), keys.end(), key) != keys.end());
    if (m_empty)
        m_empty->show();
    m_shownKeys = std::move(keys);
}

QWidget *UsageStatisticsView::makeCard(const std::string &key)
{
    UsageSourceIcon::ImageLookup images;
    if (m_models.appearance)
        images = [appearance = QPointer(m_models.appearance)](const ZazovoruVoda::UsageCardIcon &icon) {
            if (!appearance)
                return QPixmap();
            const std::optional<QImage> image = appearance->iconImage(icon);
            return image ? QPixmap::fromImage(*image) : QPixmap();
        };
    UsageCardSurface *made = nullptr;
    UsageEnableToggle *toggle = nullptr;
    const QString identifier = cardIdentifier(key);
    ProviderUsagePresentation *presentation = m_models.presentation;
    const std::optional<ZazovoruVoda::Uuid> keyed = keyedID(key);
    if (key.starts_with("ai.") && m_models.ai) {
        for (const AIProvider provider : ZazovoruVoda::allCases<AIProvider>()) {
            if (SourceID::ai(provider) != key)
                continue;
            UsageAIQuotaCard::Inputs first;
            first.summary.provider = provider;
            first.display = m_models.appearance ? m_models.appearance->appearance(key) : first.display;
            auto *aiCard = new UsageAIQuotaCard(first, now(), m_models.clock, images, m_gridHost);
            made = aiCard;
            made->setAccessibleDescription(QStringLiteral("查看") + utf8(ZazovoruVoda::displayName(provider)) +
                                           QStringLiteral("额度详情"));
            toggle = new UsageEnableToggle(QString(), QString::fromStdString(key), true, false, made);
            connect(made, &UsageCardSurface::clicked, this, [this, presentation, provider] {
                presentation->clearSelection();
                if (m_models.ai)
                    m_models.ai->navigation().navigate(AIUsageDestination::providerPage(provider));
            });
            connect(toggle, &UsageEnableToggle::switched, this, [this, provider](bool on) {
                if (m_models.ai)
                    m_models.ai->connections().setSourceEnabled(provider, on);
            });
        }
    } else if (key.starts_with("service.") && m_models.traffic) {
        for (const auto &source : m_models.traffic->sources()) {
            if (source.id != keyed)
                continue;
            ProviderQuotaCard::Inputs first;
            first.source = source;
            made = new ProviderQuotaCard(first, now(), images, m_gridHost);
            made->setAccessibleDescription(QStringLiteral("查看服务流量详情"));
            toggle = new UsageEnableToggle(QString(), QString::fromStdString(key), source.enabled, false, made);
            const ZazovoruVoda::Uuid id = source.id;
            connect(made, &UsageCardSurface::clicked, this, [presentation, id] {
                presentation->setSelectedAPIID(std::nullopt);
                presentation->setSelectedSourceID(id);
            });
            connect(toggle, &UsageEnableToggle::switched, this, [this, id](bool on) {
                if (m_models.traffic)
                    m_models.traffic->setEnabled(on, id);
            });
        }
    } else if (key.starts_with("api.") && m_models.api) {
        for (const auto &source : m_models.api->sources()) {
            if (source.id() != keyed)
                continue;
            UsageAPIBalanceCard::Inputs first{source, {}, false, {}};
            made = new UsageAPIBalanceCard(first, now(), images, m_gridHost);
            made->setAccessibleDescription(QStringLiteral("查看 API 余额详情"));
            toggle = new UsageEnableToggle(QString(), QString::fromStdString(key), source.enabled, false, made);
            const ZazovoruVoda::Uuid id = source.id();
            connect(made, &UsageCardSurface::clicked, this, [presentation, id] {
                presentation->setSelectedSourceID(std::nullopt);
                presentation->setSelectedAPIID(id);
            });
            connect(toggle, &UsageEnableToggle::switched, this, [this, id](bool on) {
                if (m_models.api)
                    m_models.api->setEnabled(on, id);
            });
            offerBalanceEditing(made, source);
        }
    }
    if (!made)
        return nullptr;
    made->setObjectName(identifier);
    made->setAccessibleName(identifier);
    made->setCursor(Qt::PointingHandCursor);
    made->setProperty("qz.usage.key", QString::fromStdString(key));
    updateCard(key, made);
    return made;
}

void UsageStatisticsView::offerBalanceEditing(QWidget *card, const ZazovoruVoda::APIBalanceConfiguration &source)
{
    // The card's own menu edits the connection in place, without the whole connection manager.
    card->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(card, &QWidget::customContextMenuRequested, this, [this, card, source](const QPoint &at) {
        auto *menu = new QMenu(card);
        menu->setObjectName(QStringLiteral("qz.usage.api.menu"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        QAction *edit = menu->addAction(QStringLiteral("编辑连接…"));
        connect(edit, &QAction::triggered, this, [this, source] { editBalance(source); });
        menu->popup(card->mapToGlobal(at));
    });
}

void UsageStatisticsView::editBalance(const ZazovoruVoda::APIBalanceConfiguration &source)
{
    ProviderUsagePresentation *presentation = m_models.presentation;
    if (!presentation)
        return;
    const std::string key = ZazovoruVoda::UsagePresentationSourceID::api(source.id());
    const auto display =
        m_models.appearance ? m_models.appearance->appearance(key) : ZazovoruVoda::UsageCardAppearance{};
    presentation->setShowingConfiguration(false);
    presentation->setAPIEditor(std::make_unique<UsageAPIBalanceEditor>(source, display));
}

void UsageStatisticsView::updateCard(const std::string &key, QWidget *widget)
{
    const ZazovoruVoda::Date at = now();
    const auto display =
        m_models.appearance ? m_models.appearance->appearance(key) : ZazovoruVoda::UsageCardAppearance{};
    const auto category = [&](const char *fallback) {
        if (!m_models.appearance)
            return std::pair{QString::fromUtf8(fallback), QString::fromUtf8(fallback)};
        return std::pair{QString::fromStdString(m_models.appearance->categoryTitle(key, fallback)),
                         QString::fromStdString(m_models.appearance->categoryID(key, fallback))};
    };
    auto *toggle = widget->findChild<UsageEnableToggle *>(QString(), Qt::FindDirectChildrenOnly);
    const std::optional<ZazovoruVoda::Uuid> keyed = keyedID(key);
    if (auto *aiCard = qobject_cast<UsageAIQuotaCard *>(widget)) {
        const AIProvider provider = aiCard->inputs().summary.provider;
        AIProvider matched = provider;
        for (const AIProvider candidate : ZazovoruVoda::allCases<AIProvider>())
            if (SourceID::ai(candidate) == key)
                matched = candidate;
        UsageAIQuotaCard::Inputs inputs;
        inputs.summary.provider = matched;
        inputs.summary.state = ZazovoruVoda::AIUsageState::unavailable;
        inputs.summary.detail = "尚无有效额度读数。";
        for (const auto &summary : m_models.ai->quotas().providerSummaries())
            if (summary.provider == matched) {
                inputs.summary = summary;
                break;
            }
        inputs.display = display;
        inputs.enabled = m_models.ai->sources().configuration(matched).enabled;
        inputs.timeZone = zone();
        std::tie(inputs.categoryTitle, inputs.categoryID) = category(kAISubscription);
        inputs.reading = m_models.ai->isRefreshing();
        aiCard->setInputs(inputs, at);
        if (toggle) {
            toggle->setOn(inputs.enabled);
            toggle->setAccessibleName(
                QString::fromStdString(display.displayName.value_or(std::string(ZazovoruVoda::displayName(matched)))));
        }
    } else if (auto *trafficCard = qobject_cast<ProviderQuotaCard *>(widget)) {
        for (const auto &source : m_models.traffic->sources()) {
            if (source.id != keyed)
                continue;
            ProviderQuotaCard::Inputs inputs;
            inputs.source = source;
            inputs.state = m_models.traffic->state(source.id);
            inputs.refreshing = m_models.traffic->refreshing().contains(source.id);
            inputs.display = display;
            std::tie(inputs.categoryTitle, inputs.categoryID) = category(defaultTrafficCategory(source.kind));
            inputs.timeZone = zone();
            // A filter change or another card's news leaves this card as it is: nothing to lay out or repaint.
            const ProviderQuotaCard::Inputs &shown = trafficCard->inputs();
            if (!(shown.source == inputs.source && shown.state == inputs.state &&
                  shown.refreshing == inputs.refreshing && shown.display == inputs.display &&
                  shown.categoryTitle == inputs.categoryTitle && shown.categoryID == inputs.categoryID &&
                  shown.timeZone == inputs.timeZone))
                trafficCard->setInputs(inputs, at);
            if (toggle) {
                toggle->setOn(source.enabled);
                toggle->setDisabled(inputs.refreshing);
            }
        }
    } else if (auto *balanceCard = qobject_cast<UsageAPIBalanceCard *>(widget)) {
        for (const auto &source : m_models.api->sources()) {
            if (source.id() != keyed)
                continue;
            UsageAPIBalanceCard::Inputs inputs{source, m_models.api->state(source.id()), false, {}};
            inputs.refreshing = m_models.api->refreshing().contains(source.id());
            inputs.display = display;
            std::tie(inputs.categoryTitle, inputs.categoryID) = category(kAPIBalance);
            const UsageAPIBalanceCard::Inputs &shown = balanceCard->inputs();
            if (!(shown.source == inputs.source && shown.state == inputs.state &&
                  shown.refreshing == inputs.refreshing && shown.display == inputs.display &&
                  shown.categoryTitle == inputs.categoryTitle && shown.categoryID == inputs.categoryID))
                balanceCard->setInputs(inputs, at);
            if (toggle) {
                toggle->setOn(source.enabled);
                toggle->setDisabled(inputs.refreshing);
            }
        }
    }
}

void UsageStatisticsView::tick()
{
    if (m_route != Route::overview)
        return;
    const ZazovoruVoda::Date at = now();
    for (const std::string &key : m_shownKeys) {
        QWidget *widget = card(key);
        if (auto *aiCard = qobject_cast<UsageAIQuotaCard *>(widget))
            aiCard->tick(at);
        else if (auto *trafficCard = qobject_cast<ProviderQuotaCard *>(widget))
            trafficCard->tick(at);
        else if (auto *balanceCard = qobject_cast<UsageAPIBalanceCard *>(widget))
            balanceCard->tick(at);
    }
}

} // namespace QuorvelDarireri
