#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleCapabilities.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleDescriptor.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchShellModule.h"

#include <memory>

namespace QuorvelDarireri {

class CalendarModel;
class CalendarGlanceSource;

/// The calendar model's place in the workbench shell: its page, the dialog that keeps a header navigation from
/// leaving, the freeze of notification work at a confirmed quit, its quit step and recovery, and the questions the
/// notification router asks about reminders, and its lines of the function audit.
class CalendarModule final : public WorkbenchShellModule,
                             public WorkbenchQuitFreezing,
                             public WorkbenchDestinationOpening
{
public:
    static WorkbenchModuleDescriptor descriptor();

    explicit CalendarModule(std::shared_ptr<CalendarModel> model);

    CalendarModel &model() const { return *m_model; }
    /// What the home, the Mini and the island show of this module.
    CalendarGlanceSource &glance() const;
    const std::shared_ptr<CalendarModel> &sharedModel() const { return m_model; }

    bool hasOpenDialog() const override;
    /// The header chose the calendar: its sources and reminder-list pages close; the day and the search stay.
    void resetToRoot(ZazovoruVoda::WorkbenchRoute requested) override;
    void freezeForQuit() override;
    void prepareForQuit(std::function<void(std::optional<QString> error)> done) override;
    void resumeAfterCancelledQuit() override;
    void shutdown() override;

    /// A local reminder's editor, the agenda, and the sources (from the privacy settings, with the way back there).
    bool ownsDestination(const ZazovoruVoda::WorkbenchDestination &destination) const override;
    /// A reminder's editor opens on the day of its agenda entry, without changing the reminder; false when no local
    /// reminder has exactly that id.
    bool openDestination(const ZazovoruVoda::WorkbenchDestination &destination) override;
    /// The reminders' storage failed to read.
    bool destinationsUnreadable() const override;

    /// The system calendar and reminder lines of the function audit, read from the model as it stands.
    std::vector<WorkbenchAuditEntry> auditEntries() const override;
    /// The same lines for any calendar model.
    static std::vector<WorkbenchAuditEntry> auditEntries(const CalendarModel &model);
    void observeAuditChanges(QObject *receiver, std::function<void()> changed) override;

private:
    std::shared_ptr<CalendarModel> m_model;
};

} // namespace QuorvelDarireri
