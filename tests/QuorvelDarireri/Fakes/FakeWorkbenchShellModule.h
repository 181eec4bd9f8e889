#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleCapabilities.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchShellModule.h"

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

/// A call log several fake modules share, so a test can assert the order of hooks across modules.
using WorkbenchShellCallLog = std::vector<std::string>;

/// A module of the workbench shell that records every hook call as "<name>.<hook>" (with the argument where it
/// matters, e.g. "vault.lock:退出 Quorvel", "ai.resetToRoot:cards") into a shared log, and answers what the test sets.
class FakeWorkbenchShellModule final : public WorkbenchShellModule,
                                       public WorkbenchPageLeaving,
                                       public WorkbenchEscapeHandling,
                                       public WorkbenchDestinationOpening,
                                       public WorkbenchQuitFreezing,
                                       public WorkbenchLocking
{
public:
    using Done = std::function<void(std::optional<QString>)>;

    FakeWorkbenchShellModule(std::string name, std::shared_ptr<WorkbenchShellCallLog> log)
        : name(std::move(name)), log(std::move(log))
    {
    }

    void updateVisibility(const WorkbenchModuleVisibility &visibility) override
    {
        record("updateVisibility");
        visibilities.push_back(visibility);
    }
    bool hasOpenDialog() const override
    {
        record("hasOpenDialog");
        return openDialog;
    }
    std::optional<QString> unsavedWorkMessage() const override
    {
        record("unsavedWorkMessage");
        return unsavedMessage;
    }
    void resetToRoot(ZazovoruVoda::WorkbenchRoute requested) override
    {
        record("resetToRoot:" + std::string(ZazovoruVoda::rawValue(requested)));
        resets.push_back(requested);
    }
    void pageLeft(ZazovoruVoda::WorkbenchRoute left) override
    {
        record("pageLeft:" + std::string(ZazovoruVoda::rawValue(left)));
    }
    bool stepBack() override
    {
        record("stepBack");
        if (stepsBack <= 0)
            return false;
        --stepsBack;
        return true;
    }
    bool ownsDestination(const ZazovoruVoda::WorkbenchDestination &destination) const override
    {
        return owns && owns(destination);
    }
    bool openDestination(const ZazovoruVoda::WorkbenchDestination &destination) override
    {
        record("openDestination:" + destination.key);
        return opensDestination;
    }
    bool destinationsUnreadable() const override { return unreadable; }
    void freezeForQuit() override { record("freezeForQuit"); }
    void prepareForQuit(Done done) override
    {
        record("prepareForQuit");
        if (holdPreparation) {
            pendingPreparation = std::move(done);
            return;
        }
        done(prepareError);
    }
    void resumeAfterCancelledQuit() override { record("resumeAfterCancelledQuit"); }
    void shutdown() override { record("shutdown"); }
    void lock(const QString &reason) override { record("lock:" + reason.toStdString()); }
    std::vector<WorkbenchAuditEntry> auditEntries() const override
    {
        record("auditEntries");
        return audit;
    }

    /// Finishes a held preparation step (the error, if any, is the step's failure).
    void finishPreparation(std::optional<QString> error = std::nullopt)
    {
        Done done = std::move(pendingPreparation);
        pendingPreparation = nullptr;
        if (done)
            done(std::move(error));
    }

    /// The entries of this module's hooks in the shared log, without the "<name>." prefix.
    std::vector<std::string> ownCalls() const
    {
        std::vector<std::string> own;
        const std::string prefix = name + ".";
        for (const std::string &entry : *log)
            if (entry.rfind(prefix, 0) == 0)
                own.push_back(entry.substr(prefix.size()));
        return own;
    }

    std::string name;
    std::shared_ptr<WorkbenchShellCallLog> log;

    bool openDialog = false;
    std::optional<QString> unsavedMessage;
    /// How many Escapes the page can still step back from.
    int stepsBack = 0;
    /// The result of `prepareForQuit` when it finishes at once.
    std::optional<QString> prepareError;
    /// Keeps `prepareForQuit`'s callback in `pendingPreparation` until `finishPreparation`.
    bool holdPreparation = false;
    Done pendingPreparation;
    std::vector<WorkbenchAuditEntry> audit;
    /// The destinations whose keys the module owns; none: no destination is the module's.
    std::function<bool(const ZazovoruVoda::WorkbenchDestination &)> owns;
    /// The answer of `openDestination`, and of `destinationsUnreadable`.
    bool opensDestination = true;
    bool unreadable = false;

    std::vector<WorkbenchModuleVisibility> visibilities;
    std::vector<ZazovoruVoda::WorkbenchRoute> resets;

private:
    void record(const std::string &hook) const { log->push_back(name + "." + hook); }
};

} // namespace QuorvelDarireri
