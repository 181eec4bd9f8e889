#pragma once

#include "QuorvelDarireri/Calendar/CalendarGlance.h"
#include "QuorvelDarireri/Launcher/MiniWindowControlling.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniView.h"

#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

class DesktopAppearance;
class WorkbenchAppModel;

/// The Mini window sibling: it makes the Mini view the island hosts, over the program's one set of modules and the
/// top-edge entry's preferences, and tells the modules what the open island needs: the device model samples for
/// the quick summary, the context stays active while the weather shows, and one agenda read runs while the to-do
/// card shows (cancelled when it goes).
class WorkbenchMiniWindow final : public MiniWindowControlling
{
public:
    struct Environment
    {
        WorkbenchMiniSources sources;
        /// The top-edge entry, once it exists (it makes the island that asks for the view).
        std::function<WorkbenchTopEntryController *()> controller;
        /// The workbench's application model, once the workbench exists.
        std::function<WorkbenchAppModel *()> appModel;
        /// Opens the workbench on the card's page.
        std::function<void(const ZazovoruVoda::WorkbenchMiniCardID &)> openCard;
        /// Opens the workbench at a header destination.
        std::function<void(WorkbenchMiniHeaderTarget)> openHeader;
        /// The desktop's Reduce Motion setting, read when a view is made (cards then move without sliding);
        /// none: motion on.
        const DesktopAppearance *desktopAppearance = nullptr;
        /// The time of day (the root's); none: the system's.
        const ZazovoruVoda::WallClock *clock = nullptr;
    };

    explicit WorkbenchMiniWindow(Environment environment);
    ~WorkbenchMiniWindow() override;

    void show() override {}
    void hide(bool) override {}
    bool isShown() const override;
    QWidget *makeView(QWidget *parent, std::function<void()> finishConfiguration) override;
    std::vector<ZazovoruVoda::WorkbenchMiniCardID> availableCards() const override;
    std::unordered_set<ZazovoruVoda::WorkbenchMiniCardID> providerCards() const override;
    void setConsumers(const MiniConsumers &consumers) override;
    bool openCard(const ZazovoruVoda::WorkbenchMiniCardID &card) override;

    const MiniConsumers &consumers() const { return m_consumers; }
    /// The agenda read the open island holds; none while the to-do card is not shown.
    const std::optional<CalendarGlanceRead> &agendaRead() const { return m_agendaRead; }
    /// The views made and still alive.
    std::vector<WorkbenchMiniView *> views() const;

private:
    Environment m_environment;
    MiniConsumers m_consumers;
    std::optional<CalendarGlanceRead> m_agendaRead;
    std::vector<QPointer<WorkbenchMiniView>> m_views;
};

} // namespace QuorvelDarireri
