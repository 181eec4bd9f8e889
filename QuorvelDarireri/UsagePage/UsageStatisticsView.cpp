#include "QuorvelDarireri/UsagePage/UsageStatisticsView.h"

#include "QuorvelDarireri/AIUsage/AIUsageStatisticsSource.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBPageNote.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusKeeper.h"
#include "QuorvelDarireri/DesignKit/WorkbenchRemake.h"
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
#include "QuorvelDarireri/WorkbenchContext/WorkbenchZoneReading.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchFocusTakeOver.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"
#include "ZazovoruVoda/AIUsage/AIUsageDestination.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

#include <QApplication>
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

WBButton *toolbarButton(const QString &title, const QString &symbol, const QString &identifier)
{
    auto *made = new WBButton(title, WBButtonStyle());
    made->setLabel(WBButtonLabel{title, symbol, std::nullopt, std::nullopt});
    made->setObjectName(identifier);
    made->setAccessibleName(title);
    return made;
}

} // namespace

UsageStatisticsView::UsageStatisticsView(Models models, QWidget *parent) : QWidget(parent), m_models(std::move(models))
{
    setObjectName(QStringLiteral("qz.page.usage"));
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
        connect(m_models.ai, &AIUsageStatisticsSource::changed, this, [this] {
            // Out of the AI page the page follows at once: the AI page, made for its own overview on the next turn,
            // would otherwise give the keyboard to that section's first control while it is still shown (its 刷新),
            // and a screen reader would announce it. Into it the page follows on the next turn, once the AI page has
            // asked to be made for its new section (which the page then makes it at once).
            const bool onAIPage = m_models.ai->destination() != AIUsageDestination::overview();
            if (m_models.aiPage != nullptr && !m_synchronizing && !onAIPage && m_route == Route::aiPage)
                synchronize();
            else
                scheduleSynchronize();
        });
    if (m_models.clock)
        connect(m_models.clock, &UsageResetClock::secondTicked, this, [this] { tick(); });
    // Cards and details show their times in the workbench's zone: a new city or zone redraws them, a new weather
    // reading does not.
    if (m_models.zone != nullptr) {
        const auto shownContext = [this] { return std::make_pair(zone(), m_models.zone->locationTitle()); };
        connect(m_models.zone, &WorkbenchZoneReading::changed, this,
                [this, shownContext, last = shownContext()]() mutable {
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
    return m_models.clock ? m_models.clock->now() : ZazovoruVoda::Date::now();
}

std::string UsageStatisticsView::zone() const
{
    const std::string zone = m_models.zone ? m_models.zone->timeZoneIdentifier() : std::string();
    return zone.empty() ? std::string("UTC") : zone;
}

std::string UsageStatisticsView::place() const
{
    const std::string place = m_models.zone ? m_models.zone->locationTitle() : std::string();
    return place.empty() ? std::string(ZazovoruVoda::UsageDatePresentation::kDefaultLocation) : place;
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
    m_models.ai->setSelectedProvider(std::nullopt);
    m_models.ai->navigate(AIUsageDestination::history());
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
        // A refused choice (a damaged or protected display file) leaves the box on the filter that holds.
        if (!m_models.appearance->setFilterCategory(
                chosen == QStringLiteral("all") ? std::nullopt : std::optional(chosen.toStdString())))
            syncFilter();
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
    const bool onAIPage = m_models.ai && m_models.ai->destination() != AIUsageDestination::overview();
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
    const bool changesSection = m_everShown && !sameSection;
    const Route previous = m_route;
    if (m_everShown && route != Route::aiPage && !sameSection)
        WorkbenchScrollView::scrollEnclosingToTop(this);
    m_everShown = true;
    m_route = route;
    m_shownSource = shownSource;
    // Between the page's own content and the AI page the focus goes with what is shown ("Token 活动" opens the
    // AI page's records and starts there), not to the header's first button, where Qt passes a hidden one's.
    QWidget *focus = QApplication::focusWidget();
    QWidget *leaving = route == Route::aiPage ? m_content : m_models.aiPage;
    QWidget *coming = route == Route::aiPage ? m_models.aiPage : m_content;
    const bool handsFocus = leaving != nullptr && coming != nullptr && leaving->isVisible() && focus != nullptr &&
                            leaving->isAncestorOf(focus);
    // Within the page's own content the shown part changes under the keyboard too: a card's page starts on its
    // back button, and the overview comes back on the card that was opened.
    const bool focusInContent = focus != nullptr && m_content->isAncestorOf(focus);
    if (changesSection && previous == Route::overview && (focusInContent || handsFocus))
        m_openedFrom = m_overview->isAncestorOf(focus) ? focus->objectName() : QString();
    // The keyboard goes with the section shown (placed below). The AI page still holds the section it showed last:
    // it is made for its new place now, so the keyboard goes straight to the new section's control. And the control
    // leaving lets go first: hidden with the keyboard, it would pass it on to the next one in the window, which a
    // screen reader announces before the page takes it.
    const bool movesKeyboard = changesSection && (handsFocus || focusInContent);
    if (movesKeyboard) {
        if (route == Route::aiPage)
            WorkbenchRemake::flushWithin(m_models.aiPage);
        focus->clearFocus();
    }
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
    if (movesKeyboard)
        placeKeyboard(route, coming);
    m_dialogs->synchronize();
    m_synchronizing = false;
}

void UsageStatisticsView::placeKeyboard(Route route, QWidget *coming)
{
    if (route == Route::trafficDetail || route == Route::apiDetail) {
        WorkbenchFocusTakeOver::takeOver(m_detail, route == Route::apiDetail ? QStringLiteral("qz.usage.api.back")
                                                                             : QStringLiteral("qz.usage.detail.back"));
        return;
    }
    const QString opener = route == Route::overview ? std::exchange(m_openedFrom, QString()) : QString();
    QWidget *part = route == Route::overview ? m_overview : coming;
    WorkbenchFocusTakeOver::takeOver(part, opener);
    // Back on the card that opened the AI page, on purpose: the window's keeper, looking a turn after the AI page
    // closed, leaves it there instead of taking it for the toolkit's guess.
    if (QWidget *focus = QApplication::focusWidget();
        route == Route::overview && focus != nullptr && part != nullptr && part->isAncestorOf(focus))
        WorkbenchFocusKeeper::placed(focus);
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
    // The detail is made anew with each change of the models; the control the keyboard stood on in it (编辑, just
    // pressed) is found again in the new one, so the focus neither falls to the page scroll around it nor is a
    // dialog that control opens left to give the focus back there.
    QString focusedName;
    if (QWidget *focused = QApplication::focusWidget(); m_detail && focused && m_detail->isAncestorOf(focused))
        focusedName = focused->objectName();
    if (m_detail) {
        // Let go of the keyboard first: Qt would hand it on to the next control and scroll the page to it.
        WorkbenchRemake::retire(m_detail);
        m_detail = nullptr;
    }
    if (route == Route::overview)
        return;
    UsageDetailPages::Context context{
        m_models.presentation, m_models.traffic,  m_models.api, m_models.appearance, zone(), now(),
        m_models.clock,        m_models.urlOpener};
    context.location = place();
    if (route == Route::apiDetail) {
        for (const auto &source : m_models.api->sources())
            if (source.id() == *m_models.presentation->selectedAPIID())
                m_detail = UsageDetailPages::apiBalance(context, source);
    } else {
        for (const auto &source : m_models.traffic->sources())
            if (source.id == *m_models.presentation->selectedSourceID())
                m_detail = UsageDetailPages::traffic(context, source);
    }
    if (m_detail == nullptr)
        return;
    m_detailHost->addWidget(m_detail);
    // Shown at once, not on the layout's next turn: a dialog that closes meanwhile gives the focus back to its
    // opener's counterpart in it, which a hidden detail could not take.
    m_detail->show();
    if (!focusedName.isEmpty())
        WorkbenchFocusTakeOver::takeOver(m_detail, focusedName);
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
    if (busy == !m_refresh->isEnabled())
        return;
    // 刷新 pressed from the keyboard disables itself for the refresh, and Qt hands the keyboard on to the next
    // button; once the refresh ends it comes back, unless the person has moved it meanwhile.
    const bool held = busy && m_refresh->hasFocus();
    m_refresh->setEnabled(!busy);
    if (held) {
        m_refreshStandIn = QApplication::focusWidget();
    } else if (!busy && m_refreshStandIn) {
        const bool untouched = QApplication::focusWidget() == m_refreshStandIn.data();
        m_refreshStandIn = nullptr;
        if (untouched && m_refresh->isVisible())
            m_refresh->setFocus(Qt::OtherFocusReason);
    }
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
    const bool aiFiles = m_models.ai && !m_models.ai->storageReadErrors().empty();
    QString signature = usage ? QString::fromStdString(*usage) : QString();
    // The AI card lists the failed files by name, so a change of the set draws it again.
    if (aiFiles)
        for (const auto &[file, error] : m_models.ai->storageReadErrors())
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
        m_recoveryColumn->addWidget(UsageRecoveryNotices::aiFiles(m_models.ai->storageReadErrors(), m_models.ai));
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
