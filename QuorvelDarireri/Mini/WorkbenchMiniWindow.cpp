/*
 * Makes the Mini views for a host, keeps track of those still alive, and switches the data sources
 * on and off as cards need them. Each view gets the shared sources, the current controller and a
 * callback into openCard(). The views belong to their Qt parent and are followed here through
 * QPointer, so a view the host deletes simply turns null. setConsumers() compares the new needs
 * with the last ones and acts only on differences.
 */
#include "QuorvelDarireri/Mini/WorkbenchMiniWindow.h"

#include "QuorvelDarireri/DeviceStatus/DeviceGlance.h"
#include "QuorvelDarireri/Platform/DesktopAppearance.h"
#include "QuorvelDarireri/UsageSources/APIBalanceGlance.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageGlance.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextGlance.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

namespace QuorvelDarireri {

WorkbenchMiniWindow::WorkbenchMiniWindow(Environment environment) : m_environment(std::move(environment)) {}

// Deleting a view also detaches it from its Qt parent, so the host will not delete it again.
// Entries whose view is already gone hold null, and deleting null does nothing.
WorkbenchMiniWindow::~WorkbenchMiniWindow()
{
    if (m_agendaRead)
        m_agendaRead->cancel();
    // The island that hosts the views outlives this window; a view must not call back into it once it is gone.
    for (const auto &view : m_views)
        delete view.data();
}

// isVisible() also needs the parents to be shown, so a view inside a hidden host does not count.
bool WorkbenchMiniWindow::isShown() const
{
    for (const auto &view : m_views)
        if (view && view->isVisible())
            return true;
    return false;
}

// The pointers are borrowed and come in order of creation; each is good only until its view is
// deleted.
std::vector<WorkbenchMiniView *> WorkbenchMiniWindow::views() const
{
    std::vector<WorkbenchMiniView *> alive;
    for (const auto &view : m_views)
        if (view)
            alive.push_back(view.data());
    return alive;
}

// Can be called repeatedly, for example when the host replaces a view after finishConfiguration.
// The caller's parent owns the result.
QWidget *WorkbenchMiniWindow::makeView(QWidget *parent, std::function<void()> finishConfiguration)
{
    WorkbenchMiniView::Environment environment;
    environment.sources = m_environment.sources;
    // The controller is looked up for each new view and may be null, in which case the view works
    // without saved preferences.
    environment.controller = m_environment.controller ? m_environment.controller() : nullptr;
    // Taken anew for each view, so device readings sampled before a replacement view opened count
    // as still updating there.
    environment.openedAt = ZazovoruVoda::nowOn(m_environment.clock);
    environment.clock = m_environment.clock;
    environment.open = [this](const ZazovoruVoda::WorkbenchMiniCardID &card) { openCard(card); };
    environment.openHeader = m_environment.openHeader;
    environment.finishConfiguration = std::move(finishConfiguration);
    environment.reducesMotion = m_environment.desktopAppearance && m_environment.desktopAppearance->reducesMotion();
    auto *view = new WorkbenchMiniView(std::move(environment), parent);
    // Dropping dead entries at each creation keeps the list from growing as views are replaced.
    std::erase_if(m_views, [](const QPointer<WorkbenchMiniView> &made) { return made.isNull(); });
    m_views.emplace_back(view);
    return view;
}

// The order is fixed: built-in cards, then providers, then balances. Two providers and one balance
// add three cards after the built-in ones.
std::vector<ZazovoruVoda::WorkbenchMiniCardID> WorkbenchMiniWindow::availableCards() const
{
    // Without usage-source glances only the built-in cards can be shown.
    std::vector<ZazovoruVoda::WorkbenchMiniCardID> cards = ZazovoruVoda::WorkbenchMiniCardID::builtIn();
    if (const ProviderUsageGlanceSource *usage = m_environment.sources.providerUsage)
        for (const auto &source : usage->glance().sources)
            cards.push_back(ZazovoruVoda::WorkbenchMiniCardID::provider(source.configuration.id));
    if (const APIBalanceGlanceSource *balances = m_environment.sources.apiBalance)
        for (const auto &source : balances->glance().sources)
            cards.push_back(ZazovoruVoda::WorkbenchMiniCardID::apiBalance(source.configuration.id()));
    return cards;
}

// Picks out one provider kind. The card ids are made just as in availableCards(), so the two
// results can be matched.
std::unordered_set<ZazovoruVoda::WorkbenchMiniCardID> WorkbenchMiniWindow::providerCards() const
{
    // An IPRoyal order shows on the Mini only once the user asks for it.
    std::unordered_set<ZazovoruVoda::WorkbenchMiniCardID> cards;
    if (const ProviderUsageGlanceSource *usage = m_environment.sources.providerUsage)
        for (const auto &source : usage->glance().sources)
            if (source.configuration.kind == ZazovoruVoda::ProviderUsageKind::iproyal)
                cards.insert(ZazovoruVoda::WorkbenchMiniCardID::provider(source.configuration.id));
    return cards;
}

void WorkbenchMiniWindow::setConsumers(const MiniConsumers &consumers)
{
    // The old needs are copied before being overwritten, as each block below compares against
    // them. Passing the same values twice therefore does nothing the second time.
    const MiniConsumers previous = m_consumers;
    m_consumers = consumers;
    const WorkbenchMiniSources &sources = m_environment.sources;
    if (sources.device && consumers.device != previous.device) {
        // A sample is requested only when the device cards come into use, so they need not wait
        // for the next regular one; switching off just reports the change.
        sources.device->setQuickSummaryVisible(consumers.device);
        if (consumers.device)
            sources.device->requestSample();
    }
    if (consumers.context != previous.context) {
        // The app model takes precedence when there is one; the context source is set directly
        // only without it, so one change is not reported twice.
        if (WorkbenchAppModel *model = m_environment.appModel ? m_environment.appModel() : nullptr)
            model->setMiniContextVisible(consumers.context);
        else if (sources.context)
            sources.context->setVisible(consumers.context);
    }
    // The old read is cancelled before its handle is dropped. A new one starts only if the agenda
    // is wanted and both sources exist, with the time zone in force at that moment.
    if (consumers.agenda != previous.agenda) {
        if (m_agendaRead)
            m_agendaRead->cancel();
        m_agendaRead.reset();
        if (consumers.agenda && sources.calendar && sources.context)
            m_agendaRead = sources.calendar->readMiniAgenda(sources.context->glance().timeZone.timeZoneIdentifier());
    }
}

// True means that the handler was called, not that a card was opened; views ignore the result.
bool WorkbenchMiniWindow::openCard(const ZazovoruVoda::WorkbenchMiniCardID &card)
{
    if (!m_environment.openCard)
        return false;
    m_environment.openCard(card);
    return true;
}

} // namespace QuorvelDarireri
