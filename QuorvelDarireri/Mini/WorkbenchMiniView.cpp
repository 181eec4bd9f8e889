/*
 * Connects the module glances, the layout controller and a wall clock to the panel that draws the
 * Mini cards. A source's change signal starts a zero-length timer that gathers several changes
 * into one refresh(), while the clock calls tick(), which brings the agenda up to date before
 * refreshing. refresh() has build() assemble a complete data set and hands it to the panel. User
 * actions take the other way, from the panel model's callbacks to the controller, whose changed
 * signal brings the new preferences back.
 */
#include "QuorvelDarireri/Mini/WorkbenchMiniView.h"

#include "QuorvelDarireri/AIUsage/AIUsageGlance.h"
#include "QuorvelDarireri/Calendar/CalendarGlance.h"
#include "QuorvelDarireri/DeviceStatus/DeviceGlance.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniAgendaProjection.h"
#include "QuorvelDarireri/TopEntry/WorkbenchTopEntryController.h"
#include "QuorvelDarireri/UsageSources/APIBalanceGlance.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageGlance.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationGlance.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextGlance.h"

#include <QResizeEvent>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::Date;

// The order matters: the panel takes a reference to the model, so the model comes first, with its
// preferences already set. The signals are connected before the closing refresh(), which gives the
// panel its first data, and armClock() comes last.
WorkbenchMiniView::WorkbenchMiniView(Environment environment, QWidget *parent)
    : QWidget(parent), m_environment(std::move(environment))
{
    setObjectName(QStringLiteral("mini-view"));
    setAttribute(Qt::WA_TranslucentBackground);
    WorkbenchMiniPanelModel::Callbacks callbacks;
    // Without a controller there is nowhere to save, so the result is false; the other callbacks
    // then do nothing. They capture this view, which owns the model holding them.
    callbacks.saveLayout = [this](const ZazovoruVoda::WorkbenchTopEntryPreferences &draft) {
        return m_environment.controller && m_environment.controller->saveMiniLayout(draft);
    };
    callbacks.setVisible = [this](const ZazovoruVoda::WorkbenchMiniCardID &card, bool visible) {
        if (m_environment.controller)
            m_environment.controller->setCard(QString::fromStdString(card.rawValue), visible);
    };
    callbacks.reorder = [this](const ZazovoruVoda::WorkbenchMiniCardID &card,
                               const ZazovoruVoda::WorkbenchMiniCardID &relativeTo, bool after) {
        if (m_environment.controller)
            m_environment.controller->moveCard(card, relativeTo, after);
    };
    callbacks.setHeaderVisible = [this](bool showDate, bool showWeather) {
        if (m_environment.controller)
            m_environment.controller->setHeader(showDate, showWeather);
    };
    callbacks.setSeconds = [this](bool showSeconds) {
        if (m_environment.controller)
            m_environment.controller->setShowSeconds(showSeconds);
    };
    callbacks.finishConfiguration = [this] {
        if (m_environment.finishConfiguration)
            m_environment.finishConfiguration();
    };
    callbacks.open = [this](const ZazovoruVoda::WorkbenchMiniCardID &card) {
        if (m_environment.open)
            m_environment.open(card);
    };
    m_model = std::make_unique<WorkbenchMiniPanelModel>(std::move(callbacks));
    if (m_environment.controller)
        m_model->setPreferences(m_environment.controller->preferences());
    WorkbenchMiniPanelView::Inputs inputs;
    inputs.safeTop = m_environment.safeTop;
    inputs.notchWidth = m_environment.notchWidth;
    inputs.openHeader = m_environment.openHeader;
    inputs.reducesMotion = m_environment.reducesMotion;
    inputs.clock = m_environment.sources.usageClock;
    m_panel = new WorkbenchMiniPanelView(*m_model, std::move(inputs), this);

    // Read from the member, since the constructor argument has been moved from. The agenda
    // projection needs both calendar and context; without it build() falls back to other agenda
    // data.
    const WorkbenchMiniSources &sources = m_environment.sources;
    if (sources.calendar && sources.context)
        m_agenda = std::make_unique<WorkbenchMiniAgendaProjection>(*sources.calendar, *sources.context, currentTime());
    // A zero interval fires once control returns to the event loop, so if device, context and AI
    // all signal in one pass, the panel is rebuilt once and not three times.
    m_coalesce.setSingleShot(true);
    m_coalesce.setInterval(0);
    connect(&m_coalesce, &QTimer::timeout, this, &WorkbenchMiniView::refresh);
    if (m_agenda)
        connect(m_agenda.get(), &WorkbenchMiniAgendaProjection::changed, this, &WorkbenchMiniView::scheduleRefresh);
    if (sources.device)
        connect(sources.device, &DeviceGlanceSource::changed, this, &WorkbenchMiniView::scheduleRefresh);
    if (sources.context)
        connect(sources.context, &WorkbenchContextGlanceSource::changed, this, &WorkbenchMiniView::scheduleRefresh);
    if (sources.ai)
        connect(sources.ai, &AIUsageGlanceSource::changed, this, &WorkbenchMiniView::scheduleRefresh);
    if (sources.apiBalance)
        connect(sources.apiBalance, &APIBalanceGlanceSource::changed, this, &WorkbenchMiniView::scheduleRefresh);
    if (sources.appearance)
        connect(sources.appearance, &UsagePresentationGlanceSource::changed, this, &WorkbenchMiniView::scheduleRefresh);
    // The ids are recorded up front so that the first changed signal has a list to compare with
    // and does not ask for a new window by mistake.
    if (sources.providerUsage) {
        for (const auto &source : sources.providerUsage->glance().sources)
            m_sourceIDs.push_back(source.configuration.id);
        connect(sources.providerUsage, &ProviderUsageGlanceSource::changed, this, [this] {
            // A source added or removed changes the cards there are: the host puts up a fresh window, whose
            // layout and pages start from the new list. A new reading only redraws.
            std::vector<ZazovoruVoda::Uuid> ids;
            for (const auto &source : m_environment.sources.providerUsage->glance().sources)
                ids.push_back(source.configuration.id);
            // The comparison includes order, so A, B turning into B, A also counts as a change.
            if (ids != m_sourceIDs) {
                // Stored before the callback, so a further signal with the same list does not ask
                // for another window.
                m_sourceIDs = std::move(ids);
                // scheduleRefresh() still runs on this view afterwards, so the callback must not
                // destroy the view before it returns.
                if (m_environment.finishConfiguration)
                    m_environment.finishConfiguration();
            }
            scheduleRefresh();
        });
    }
    if (m_environment.controller)
        connect(m_environment.controller, &WorkbenchTopEntrySettingsController::changed, this, [this] {
            // The preferences must reach the model before armClock(), which reads its period from
            // there. Re-arming replaces the pending timeout: when seconds are switched on, the
            // header would otherwise wait up to a minute for its next tick.
            m_model->setPreferences(m_environment.controller->preferences());
            armClock();
            scheduleRefresh();
        });
    // Each tick arms the next one from the current time, so a late wake-up does not add up over
    // many ticks as a fixed delay would.
    m_clock.setSingleShot(true);
    // The header's minute changes on the minute: a coarse timer may wake up to 5 % of a minute, 3 s, late.
    m_clock.setTimerType(Qt::PreciseTimer);
    connect(&m_clock, &QTimer::timeout, this, [this] { tick(currentTime()); });
    refresh();
    armClock();
}

WorkbenchMiniView::~WorkbenchMiniView() = default;

Date WorkbenchMiniView::currentTime() const
{
    return ZazovoruVoda::nowOn(m_environment.clock);
}

int WorkbenchMiniView::clockIntervalMilliseconds() const
{
    const auto &prefs = m_model->preferences();
    return prefs.showDate && prefs.showSeconds ? 1000 : 60000;
}

void WorkbenchMiniView::armClock()
{
    // Ticks fall on whole seconds or minutes counted from 2001-01-01 00:00:00 UTC.
    const double period = clockIntervalMilliseconds() / 1000.0;
    const double seconds = currentTime().secondsSinceReferenceDate;
    // Gives the next boundary strictly after now. At 125.5 s with a 60 s period, floor gives 2 and
    // the target is 180, a wait of 54.5 s; at exactly 120 the target is also 180, never the moment
    // just reached.
    const double next = (std::floor(seconds / period) + 1) * period;
    // Rounding up keeps the requested wait from ending before the boundary, where the header would
    // still show the old minute. The lower limit of 1 ms rules out a zero wait.
    m_clock.start(std::max(1, int(std::ceil((next - seconds) * 1000))));
}

// The agenda goes first because build() reads the projection's data as it stands. The given time
// reaches only the agenda; refresh() and armClock() read the clock themselves.
void WorkbenchMiniView::tick(Date now)
{
    if (m_agenda)
        m_agenda->refresh(now);
    refresh();
    armClock();
}

// A pending timer is left alone, so further changes join the refresh already due instead of
// restarting it.
void WorkbenchMiniView::scheduleRefresh()
{
    if (!m_coalesce.isActive())
        m_coalesce.start();
}

void WorkbenchMiniView::refresh()
{
    // This refresh covers whatever a pending one would have shown, so the pending one is dropped.
    m_coalesce.stop();
    const bool seconds = m_model->preferences().showSeconds;
    m_panel->setData(build(m_environment.sources, m_environment.openedAt, currentTime(), seconds, m_agenda.get()));
    // Set on each refresh, so an error the controller no longer reports disappears from the panel
    // too.
    m_panel->setError(m_environment.controller ? m_environment.controller->error() : std::nullopt);
}

// Uses nothing but its arguments, so it can run without a view. One time value serves all cards,
// which keeps their ages and dates consistent with each other.
WorkbenchMiniPanelData WorkbenchMiniView::build(const WorkbenchMiniSources &sources, Date openedAt, Date now,
                                                bool showSeconds, const WorkbenchMiniAgendaProjection *agenda)
{
    WorkbenchMiniPanelData data;
    data.now = now;
    // Without a context there is no display time zone to follow, so card dates are given in UTC.
    const ZazovoruVoda::Calendar calendar =
        sources.context ? miniDisplayCalendar(*sources.context) : ZazovoruVoda::Calendar("UTC", 2);
    if (sources.context)
        data.context = WorkbenchMiniContextData::make(*sources.context, now, showSeconds);
    // Three cases: the projection's data if there is one, else an agenda built on the spot from
    // calendar and context, else an empty agenda marked as not connected. The last still carries a
    // calendar and a time.
    if (agenda)
        data.agenda = agenda->data();
    else if (sources.calendar && sources.context)
        data.agenda = WorkbenchMiniAgendaData::make(*sources.calendar, *sources.context, now);
    else {
        WorkbenchMiniAgendaInputs none;
        none.calendar = calendar;
        none.now = now;
        none.calendarConnected = false;
        data.agenda = WorkbenchMiniAgendaData::make(none);
    }
    if (sources.device) {
        const DeviceGlance &device = sources.device->glance();
        WorkbenchMiniDeviceData::Inputs in;
        in.snapshot = device.snapshot;
        in.openedAt = openedAt;
        in.history = device.history;
        in.trafficSummary = device.trafficSummary;
        in.budget = device.budget;
        // Without a context the temperature unit falls back to Celsius.
        in.unit = sources.context ? sources.context->glance().temperatureUnit()
                                  : ZazovoruVoda::WeatherTemperatureUnit::celsius;
        in.now = now;
        data.device = WorkbenchMiniDeviceData::make(in);
        const auto &snapshot = device.snapshot;
        // An old thermal sample leaves thermalStatus at its default, so a past temperature state
        // is not shown as the present one.
        if (WorkbenchMiniDeviceData::isFresh(snapshot.thermalSampledAt, now, WorkbenchMiniDeviceData::thermalMaxAge))
            data.thermalStatus = snapshot.thermalPresentation(device.temperatureRule);
    } else {
        data.device.networkWindowEnd = now;
    }
    // Cards are appended in the order of the glance, and each source's kind is filed under its id
    // beside them.
    if (sources.providerUsage)
        for (const auto &[source, state] : sources.providerUsage->glance().sources) {
            data.externalProviders.push_back(WorkbenchMiniExternalProviderData::make(source, state, now, calendar));
            data.sourceKinds.emplace(source.id, source.kind);
        }
    if (sources.apiBalance)
        for (const auto &[source, state] : sources.apiBalance->glance().sources)
            data.balances.push_back(WorkbenchMiniAPIBalanceData::make(source, state, now, calendar));
    // The source itself is handed on here, unlike the other entries, which are worked out for this
    // moment.
    data.appearance = sources.appearance;
    // Without the AI module both cards show their no-entry state.
    if (sources.ai) {
        // The predicate refers to this glance by reference and is meant for use during the
        // makeAll() call only.
        const AIUsageGlance &ai = sources.ai->glance();
        data.providers = WorkbenchMiniAIData::makeAll(
            ai.providerSummaries, [&ai](ZazovoruVoda::AIProvider provider) { return ai.isEnabled(provider); }, now,
            calendar);
    }
    return data;
}

// The panel is in no layout, so its size must follow the view by hand here.
void WorkbenchMiniView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_panel->setGeometry(rect());
}

} // namespace QuorvelDarireri
