#pragma once

#include "QuorvelDarireri/Mini/WorkbenchMiniPanelData.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniPanelModel.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniPanelView.h"

#include "ZazovoruVoda/Foundation/WallClock.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace QuorvelDarireri {

class AIUsageGlanceSource;
class APIBalanceGlanceSource;
class CalendarGlanceSource;
class DeviceGlanceSource;
class ProviderUsageGlanceSource;
class UsagePresentationGlanceSource;
class UsageResetClock;
class WorkbenchContextGlanceSource;
class WorkbenchMiniAgendaProjection;
class WorkbenchTopEntryController;

/// The module glances the Mini cards are built from; each may be absent (its cards then show their waiting or
/// no-entry state). Without usage-source glances no provider or balance card exists, and the cards keep their
/// default names and icons.
struct WorkbenchMiniSources
{
    DeviceGlanceSource *device = nullptr;
    WorkbenchContextGlanceSource *context = nullptr;
    CalendarGlanceSource *calendar = nullptr;
    AIUsageGlanceSource *ai = nullptr;
    ProviderUsageGlanceSource *providerUsage = nullptr;
    APIBalanceGlanceSource *apiBalance = nullptr;
    UsagePresentationGlanceSource *appearance = nullptr;
    /// The usage views' one clock: its second ticks move the provider cards' reading ages.
    UsageResetClock *usageClock = nullptr;
};

/// The root of the Mini window: a clock (whole seconds while the header shows seconds, else whole minutes) around
/// the panel. On every tick and every change of a model it builds the header, device, AI and usage data anew; the
/// agenda comes from its projection, rebuilt only by calendar and context changes and new minutes. The layout is
/// the top-edge entry's preferences, changed only through the controller.
class WorkbenchMiniView final : public QWidget
{
    Q_OBJECT

public:
    struct Environment
    {
        WorkbenchMiniSources sources;
        /// Owner of the Mini preferences and their save.
        WorkbenchTopEntryController *controller = nullptr;
        /// When the window opened: a device reading sampled before counts as still updating.
        ZazovoruVoda::Date openedAt = ZazovoruVoda::Date::now();
        double safeTop = 0;
        double notchWidth = 0;
        std::function<void(const ZazovoruVoda::WorkbenchMiniCardID &)> open;
        std::function<void(WorkbenchMiniHeaderTarget)> openHeader;
        /// Edit mode ended (saved or cancelled), or the list of usage sources changed: the host puts up a fresh
        /// Mini window.
        std::function<void()> finishConfiguration;
        /// The time of day (the root's); none: the system's.
        const ZazovoruVoda::WallClock *clock = nullptr;
        bool reducesMotion = false;
    };

    explicit WorkbenchMiniView(Environment environment, QWidget *parent = nullptr);
    ~WorkbenchMiniView() override;

    /// Every builder over the models at `now`, the agenda from `agenda` (built afresh when none).
    static WorkbenchMiniPanelData build(const WorkbenchMiniSources &sources, ZazovoruVoda::Date openedAt,
                                        ZazovoruVoda::Date now, bool showSeconds,
                                        const WorkbenchMiniAgendaProjection *agenda);

    WorkbenchMiniPanelView &panel() const { return *m_panel; }
    WorkbenchMiniPanelModel &panelModel() const { return *m_model; }
    const WorkbenchMiniAgendaProjection *agenda() const { return m_agenda.get(); }
    /// The clock's period: 1 s while date and seconds show, else 60 s.
    int clockIntervalMilliseconds() const;
    /// One refresh now (a clock tick or a model change).
    void refresh();
    /// The clock ticked at `now` (a stepped loop steps it directly).
    void tick(ZazovoruVoda::Date now);
    const QTimer &clock() const { return m_clock; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ZazovoruVoda::Date currentTime() const;
    void scheduleRefresh();
    void armClock();

    Environment m_environment;
    std::unique_ptr<WorkbenchMiniPanelModel> m_model;
    WorkbenchMiniPanelView *m_panel = nullptr;
    std::unique_ptr<WorkbenchMiniAgendaProjection> m_agenda;
    QTimer m_clock;
    QTimer m_coalesce;
    /// The usage-source ids at the last look, in order: a change asks for a fresh window.
    std::vector<ZazovoruVoda::Uuid> m_sourceIDs;
};

} // namespace QuorvelDarireri
