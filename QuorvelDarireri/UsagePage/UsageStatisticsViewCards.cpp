/*
 * Turns the usage models into the cards of the overview grid. A pass starts in syncCards: it
 * orders the visible entries, drops widgets whose source is gone, makes or refreshes one widget
 * per key and lays the grid out again if needed. The card key joins the parts: its prefix picks
 * the model and card type, the rest names the provider or source. Clicks and switches write to the
 * models and the presentation, and updateCard carries the models' values back into the cards.
 * m_cards keeps the widgets between passes, so a filter change hides a card without losing it.
 */
#include "QuorvelDarireri/AIUsage/AIUsageStatisticsSource.h"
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
#include "QuorvelDarireri/UsagePage/UsageStatisticsView.h"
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

// The overview's cards: which keys show, in what order and category, and how each card is made and kept current.
namespace {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIUsageDestination;
using ZazovoruVoda::ProviderUsageKind;
namespace SourceID = ZazovoruVoda::UsagePresentationSourceID;

// These ids go to visibleCardEntries, defaultCategoryIDs and updateCard alike, so the category a
// card is sorted by and the one it displays start from the same default.
constexpr const char *kAISubscription = "ai-subscription";
constexpr const char *kAPIBalance = "api-balance";

// A kind other than iproyal falls into "vps-traffic", and that includes a kind added to the enum
// later, unless it gets its own case here.
const char *defaultTrafficCategory(ProviderUsageKind kind)
{
    return kind == ProviderUsageKind::iproyal ? "static-isp" : "vps-traffic";
}

QString utf8(std::string_view text)
{
    // The length is passed along because a string_view need not end in a null character.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

/// The source id a "service." or "api." card key names; none for another key.
std::optional<ZazovoruVoda::Uuid> keyedID(const std::string &key)
{
    // The cut is at the first dot, so "service.x" hands "x" to the parser. An "ai." key has a dot
    // too and its tail is parsed as well, but callers read the result just in their traffic and
    // balance branches.
    const std::size_t dot = key.find('.');
    return dot == std::string::npos ? std::nullopt : ZazovoruVoda::Uuid::parse(std::string_view(key).substr(dot + 1));
}

/// The card's identifier: the upper-case UUID, where the card key has the lower-case one.
QString cardIdentifier(const std::string &key)
{
    // The offsets 3, 8 and 4 are the lengths of "ai.", "service." and "api.". For example
    // "service.ab12" becomes "qz.usage.source.AB12", while a provider name keeps its case. A key
    // without the first two prefixes is taken to be an "api." key, so it must have at least four
    // characters.
    if (key.starts_with("ai."))
        return QStringLiteral("qz.ai.provider.") + QString::fromStdString(key.substr(3));
    if (key.starts_with("service."))
        return QStringLiteral("qz.usage.source.") + QString::fromStdString(key.substr(8)).toUpper();
    return QStringLiteral("qz.usage.api.") + QString::fromStdString(key.substr(4)).toUpper();
}

} // namespace

// Lists hidden cards too, and the AI providers even while there is no AI model. syncCards treats a
// key missing from this list as a removed source and deletes its widget, so leaving hidden keys
// out would destroy cards that are merely hidden.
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

// Covers the same keys as cardKeys, hidden ones included, and gives each the category that
// visibleCardEntries would give it. The two have to change together.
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

// Unlike cardKeys, this lists the AI providers only when there is an AI model, so syncCards asks
// for no AI card that makeCard could not build.
std::vector<UsageStatisticsView::CardEntry> UsageStatisticsView::visibleCardEntries() const
{
    std::vector<CardEntry> entries;
    const auto add = [&](std::string key, const std::string &fallback, std::string category) {
        const auto display =
            m_models.appearance ? m_models.appearance->appearance(key) : ZazovoruVoda::UsageCardAppearance{};
        if (!display.visible)
            return;
        // The key is moved here, after the appearance lookup above has read it. A display name
        // chosen by the user wins over the provider's or source's own name.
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

// Null means either that no card was made for the key or that its widget has been destroyed, since
// the map holds QPointers. syncCards answers both by making a new one.
QWidget *UsageStatisticsView::card(const std::string &key) const
{
    const auto found = m_cards.find(key);
    return found == m_cards.end() ? nullptr : found->second.data();
}

// The order of the steps matters: the keys are settled first, stale widgets and the empty card are
// dealt with next, then cards are made or refreshed, and the grid and visibility follow once the
// full list of widgets is known.
void UsageStatisticsView::syncCards()
{
    std::vector<std::string> keys;
    // With an appearance model its sortedEntries decides the final key list; without one the cards
    // stand in the order of the models, AI first, then traffic, then balances.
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
        // An entry whose widget is already gone is erased as well; deleting its null pointer does
        // nothing. erase returns the next iterator, which is why the step forward is in the other
        // branch.
        if (!it->second || std::find(all.begin(), all.end(), it->first) == all.end()) {
            delete it->second.data();
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    const bool filtered = m_models.appearance && m_models.appearance->preferences().filterCategoryID.has_value();
    // The empty card's texts and click action are fixed when it is built, so it is replaced when
    // the filter state changes. If a filter was on and is then cleared with still nothing to show,
    // m_emptyFiltered is true against false and the card is rebuilt with the setup texts.
    if (keys.empty() && (!m_empty || m_emptyFiltered != filtered)) {
        delete m_empty;
        m_emptyFiltered = filtered;
        auto *empty =
            new UsageEmptySourceCard(filtered ? QStringLiteral("此分类暂无卡片") : QStringLiteral("添加或显示来源"),
                                     QStringLiteral("连接来源或调整卡片分类，记录和凭据会保留。"),
                                     filtered ? QStringLiteral("显示全部分类") : QStringLiteral("配置用量"),
                                     QStringLiteral("square.grid.2x2"), m_gridHost);
        empty->setObjectName(QStringLiteral("qz.usage.empty"));
        // The slot captures the same `filtered` that chose the texts, so the action matches the
        // button's words. Clearing the filter leads to this card's deletion, which is why the pass
        // has to run on a later turn of the event loop and not inside the click.
        connect(empty, &UsageCardSurface::clicked, this, [this, filtered] {
            if (filtered && m_models.appearance)
                m_models.appearance->setFilterCategory(std::nullopt);
            else if (!filtered)
                m_models.presentation->openConnectionManager();
        });
        m_empty = empty;
    } else if (!keys.empty() && m_empty) {
        // m_empty is a plain pointer, so it must be reset with the deletion: the code below and
        // the next pass test it to learn whether the card exists.
        delete m_empty;
        m_empty = nullptr;
    }

    // From here m_empty is set exactly when keys is empty, so the grid holds either the empty card
    // alone or source cards.
    std::vector<QWidget *> shown;
    if (m_empty)
        shown.push_back(m_empty);
    for (const std::string &key : keys) {
        QWidget *made = card(key);
        if (!made) {
            // A key with no source behind it yields null and gets no place in the grid. makeCard
            // ends with updateCard itself, so a new card needs no second refresh in this pass.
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
    // Unequal counts skip the loop, so `shown` is not read past its end when the grid holds more
    // items. With equal counts the first difference ends it: a grid of B, A against a wanted A, B
    // already fails at index 0.
    for (int index = 0; same && index < m_grid->count(); ++index)
        same = m_grid->itemAt(index)->widget() == shown[std::size_t(index)];
    if (!same) {
        // takeAt hands the layout item to the caller, who must delete it. The widget in it is not
        // owned by the item and lives on, to be added again in the new order.
        while (QLayoutItem *item = m_grid->takeAt(0))
            delete item;
        for (QWidget *widget : shown)
            m_grid->addWidget(widget);
    }
    // Cards outside `keys` have left the grid but are still children of the grid's host, so they
    // must be hidden or they would stay painted where they last stood.
    for (auto &[key, widget] : m_cards)
        if (widget)
            widget->setVisible(std::find(keys.begin(), keys.end(), key) != keys.end());
    if (m_empty)
        m_empty->show();
    // Moved last, because the visibility loop above still searches `keys`.
    m_shownKeys = std::move(keys);
}

// The constructors get little more than the source's identity; updateCard at the end supplies
// state, category and names. Returns null when the prefix's model is absent or no source has the
// key's id, and the new widget belongs to the grid's host.
QWidget *UsageStatisticsView::makeCard(const std::string &key)
{
    UsageSourceIcon::ImageLookup images;
    // The lookup holds the model through a QPointer, so a call made after the model is destroyed
    // returns an empty pixmap.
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
    // The click slots capture this plain pointer, so the presentation must be set and outlive the
    // cards.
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
            // The switch gets the card as parent, and updateCard finds it again by type among the
            // card's direct children. Moving it into an inner widget would break that search.
            toggle = new UsageEnableToggle(QString(), QString::fromStdString(key), true, false, made);
            // The selection is cleared before the AI model navigates, so no source picked earlier
            // stays selected behind the provider's page.
            connect(made, &UsageCardSurface::clicked, this, [this, presentation, provider] {
                presentation->clearSelection();
                if (m_models.ai)
                    m_models.ai->navigate(AIUsageDestination::providerPage(provider));
            });
            connect(toggle, &UsageEnableToggle::switched, this, [this, provider](bool on) {
                if (m_models.ai)
                    m_models.ai->setSourceEnabled(provider, on);
            });
        }
    } else if (key.starts_with("service.") && m_models.traffic) {
        for (const auto &source : m_models.traffic->sources()) {
            // `keyed` is optional, and an empty optional is unequal to every id. A key whose tail
            // is no valid id therefore matches no source and the method returns null.
            if (source.id != keyed)
                continue;
            ProviderQuotaCard::Inputs first;
            first.source = source;
            made = new ProviderQuotaCard(first, now(), images, m_gridHost);
            made->setAccessibleDescription(QStringLiteral("查看服务流量详情"));
            toggle = new UsageEnableToggle(QString(), QString::fromStdString(key), source.enabled, false, made);
            // The slots keep a copy of the id, since the loop's reference into the model's list is
            // not theirs to hold until a click.
            const ZazovoruVoda::Uuid id = source.id;
            // The other selection is cleared before this one is set, so a traffic source and a
            // balance are not selected together. The balance card below does the same the other
            // way round.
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
    made->setCursor(Qt::PointingHandCursor);
    made->setProperty("qz.usage.key", QString::fromStdString(key));
    // The name, cursor and key property stay for the widget's life; everything that can change
    // with the models is written by updateCard.
    updateCard(key, made);
    return made;
}

void UsageStatisticsView::offerBalanceEditing(QWidget *card, const ZazovoruVoda::APIBalanceConfiguration &source)
{
    // The card's own menu edits the connection in place, without the whole connection manager.
    card->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal is emitted only under the custom policy set above. Its point is in the card's
    // coordinates, hence mapToGlobal. popup returns at once, so the menu lives on the heap and
    // deletes itself when closed.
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
    // The configuration is dismissed before the editor is set, so the two are not asked for
    // together. The presentation takes ownership of the editor, which starts from the source and
    // the card's current display.
    presentation->setShowingConfiguration(false);
    presentation->setAPIEditor(std::make_unique<UsageAPIBalanceEditor>(source, display));
}

// Chooses the branch by the widget's real type and rebuilds its inputs from the models. The
// branches use their model without a null check: makeCard has tested it, and syncCards gets its
// keys from visibleCardEntries, which lists sources of existing models.
void UsageStatisticsView::updateCard(const std::string &key, QWidget *widget)
{
    const ZazovoruVoda::Date at = now();
    const auto display =
        m_models.appearance ? m_models.appearance->appearance(key) : ZazovoruVoda::UsageCardAppearance{};
    // Returns the title first and the id second, the order the std::tie calls rely on. Without an
    // appearance model both are the fallback id, for example "api-balance" twice.
    const auto category = [&](const char *fallback) {
        if (!m_models.appearance)
            return std::pair{QString::fromUtf8(fallback), QString::fromUtf8(fallback)};
        return std::pair{QString::fromStdString(m_models.appearance->categoryTitle(key, fallback)),
                         QString::fromStdString(m_models.appearance->categoryID(key, fallback))};
    };
    // The empty name matches a child of any object name. The result may be null, so later uses
    // test it.
    auto *toggle = widget->findChild<UsageEnableToggle *>(QString(), Qt::FindDirectChildrenOnly);
    const std::optional<ZazovoruVoda::Uuid> keyed = keyedID(key);
    std::optional<QString> title;
    if (auto *aiCard = qobject_cast<UsageAIQuotaCard *>(widget)) {
        const AIProvider provider = aiCard->inputs().summary.provider;
        AIProvider matched = provider;
        for (const AIProvider candidate : ZazovoruVoda::allCases<AIProvider>())
            if (SourceID::ai(candidate) == key)
                matched = candidate;
        // The summary starts as unavailable and is replaced as a whole if the model has one for
        // this provider, so a provider not yet read still shows a defined state.
        UsageAIQuotaCard::Inputs inputs;
        inputs.summary.provider = matched;
        inputs.summary.state = ZazovoruVoda::AIUsageState::unavailable;
        inputs.summary.detail = "尚无有效额度读数。";
        for (const auto &summary : m_models.ai->providerSummaries())
            if (summary.provider == matched) {
                inputs.summary = summary;
                break;
            }
        inputs.display = display;
        inputs.enabled = m_models.ai->isEnabled(matched);
        inputs.timeZone = zone();
        inputs.location = place();
        std::tie(inputs.categoryTitle, inputs.categoryID) = category(kAISubscription);
        // The AI model has one refresh state for all providers, so their cards show reading
        // together; the other two card types look up their own source's id.
        inputs.reading = m_models.ai->isRefreshing();
        aiCard->setInputs(inputs, at);
        title = QString::fromStdString(display.displayName.value_or(std::string(ZazovoruVoda::displayName(matched))));
        if (toggle)
            toggle->setOn(inputs.enabled);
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
            // The time `at` is left out of the comparison, since it differs on each pass; the
            // one-second tick moves the ages. A field newly added to the inputs must be compared
            // here too, or a change in it alone would not reach the card.
            if (!(shown.source == inputs.source && shown.state == inputs.state &&
                  shown.refreshing == inputs.refreshing && shown.display == inputs.display &&
                  shown.categoryTitle == inputs.categoryTitle && shown.categoryID == inputs.categoryID &&
                  shown.timeZone == inputs.timeZone))
                trafficCard->setInputs(inputs, at);
            title = QString::fromStdString(display.displayName.value_or(source.name));
            if (toggle) {
                toggle->setOn(source.enabled);
                // The switch is locked while this source is being queried and is released by the
                // pass that finds the refresh over.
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
            inputs.timeZone = zone();
            inputs.location = place();
            const UsageAPIBalanceCard::Inputs &shown = balanceCard->inputs();
            // The location is compared here as well, because this card's inputs carry it; a
            // changed place with the same time zone must still reach the card.
            if (!(shown.source == inputs.source && shown.state == inputs.state &&
                  shown.refreshing == inputs.refreshing && shown.display == inputs.display &&
                  shown.categoryTitle == inputs.categoryTitle && shown.categoryID == inputs.categoryID &&
                  shown.timeZone == inputs.timeZone && shown.location == inputs.location))
                balanceCard->setInputs(inputs, at);
            title = QString::fromStdString(display.displayName.value_or(source.name));
            if (toggle) {
                toggle->setOn(source.enabled);
                toggle->setDisabled(inputs.refreshing);
            }
        }
    }
    // The card is one button to assistive technology, named by the card's title as the switch on it is; the
    // description says where it leads.
    if (!title)
        return;
    // No title means that no source matched the key, and the method has then returned with the old
    // names in place. The switch gets the same title as the card, so the two are announced alike.
    if (toggle)
        toggle->setSourceTitle(*title);
    if (widget->accessibleName() != *title)
        widget->setAccessibleName(*title);
}

} // namespace QuorvelDarireri
