/*
 * Builds a workbench application model over fakes, so that a test can read what the model asked of
 * its surroundings, and in what order, from one shared list of strings. Members are initialised in
 * the order they stand, and later ones draw on earlier ones: the folder gives the launcher its
 * path, the log goes to the modules, and the environment points at the notification centre. A test
 * adjusts the environment or the slots, then calls makeModel, which builds the model, installs the
 * window closures and empties the records. The model is given pointers into the fixture, so it
 * must be destroyed first.
 */
#pragma once

#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchShellModule.h"
#include "QuorvelDarireri/Fakes/WorkbenchModuleSlots.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "Support/TemporaryFolder.h"

#include <QUuid>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QuorvelDarireriTests {

/// A workbench application model over a temporary configuration folder, a fake launcher and one fake module in
/// every slot, all recording into one call log (the window's own requests as "shell.<request>").
struct WorkbenchAppModelFixture
{
    using Module = std::shared_ptr<QuorvelDarireri::FakeWorkbenchShellModule>;
    using Destination = ZazovoruVoda::WorkbenchDestination;

    // Stands first because the owner and the environment take its path while they are being
    // constructed. Being first also makes it the last member destroyed.
    ZazovoruVodaTests::TemporaryFolder folder;
    QuorvelDarireri::FakeWorkbenchLauncherOwner owner{folder.path()};
    QuorvelDarireri::NotificationCenter notifications;
    // Must stand above the modules: their initialisers pass this pointer on, and would read it
    // before its construction if it came later.
    std::shared_ptr<QuorvelDarireri::WorkbenchShellCallLog> log =
        std::make_shared<QuorvelDarireri::WorkbenchShellCallLog>();

    // Each fake owns the destinations of the module it stands for.
    Module usagePresentation = module("usagePresentation", [](const Destination &destination) {
        return destination.usageSource() || destination.usageBalance() ||
               destination.names(Destination::usageOverview());
    });
    Module usageAppearance = module("usageAppearance");
    Module device = module("device");
    Module cleaning = module("cleaning");
    Module context = module(
        "context", [](const Destination &destination) { return destination.names(Destination::citySettings()); });
    Module calendar = module("calendar", [](const Destination &destination) {
        return destination.reminder() || destination.names(Destination::calendarAgenda()) ||
               destination.names(Destination::calendarSources()) ||
               destination.names(Destination::calendarSourcesFromPrivacy());
    });
    Module ai = module("ai", [](const Destination &destination) {
        return destination.aiProvider() || destination.names(Destination::aiOverview()) ||
               destination.names(Destination::aiSourcesFromSettings());
    });
    Module providerBrowser = module("providerBrowser");
    Module providerUsage = module("providerUsage");
    Module apiBalance = module("apiBalance");
    Module vault = module("vault");
    Module widgets = module("widgets");

    // makeModel hands this over at construction, so a test changes it before building the model.
    QuorvelDarireri::WorkbenchAppModelEnvironment environment = defaultEnvironment();
    /// The window's answer to "is a sheet attached".
    bool sheetAttached = false;

    Module module(std::string name, std::function<bool(const Destination &)> owns = {}) const
    {
        auto made = std::make_shared<QuorvelDarireri::FakeWorkbenchShellModule>(std::move(name), log);
        // Without a predicate `owns` stays an empty std::function, and calling an empty one
        // throws, so it has to be tested before use.
        made->owns = std::move(owns);
        return made;
    }

    QuorvelDarireri::WorkbenchAppModelEnvironment defaultEnvironment()
    {
        QuorvelDarireri::WorkbenchAppModelEnvironment made;
        made.notifications = &notifications;
        // Keeps paths built from the home directory inside the temporary folder. The path is
        // composed here, not created.
        made.homeDirectory = folder.path() / "home";
        return made;
    }

    // Returns a set that shares the fixture's fakes. A test can clear or replace a slot in it and
    // pass it to the other makeModel; a cleared slot gets no registration from list().
    QuorvelDarireri::WorkbenchModuleSlots slots() const
    {
        QuorvelDarireri::WorkbenchModuleSlots made;
        made.usagePresentation = usagePresentation;
        made.usageAppearance = usageAppearance;
        made.device = device;
        made.cleaning = cleaning;
        made.context = context;
        made.calendar = calendar;
        made.ai = ai;
        made.providerBrowser = providerBrowser;
        made.providerUsage = providerUsage;
        made.apiBalance = apiBalance;
        made.vault = vault;
        made.widgets = widgets;
        return made;
    }

    /// A model over the fake modules with the window's closures installed as the window controller would.
    std::unique_ptr<QuorvelDarireri::WorkbenchAppModel> makeModel(bool startServices = true)
    {
        return makeModel(slots(), startServices);
    }

    std::unique_ptr<QuorvelDarireri::WorkbenchAppModel> makeModel(QuorvelDarireri::WorkbenchModuleSlots modules,
                                                                  bool startServices = true)
    {
        auto model = std::make_unique<QuorvelDarireri::WorkbenchAppModel>(&owner, std::move(modules), startServices,
                                                                          environment);
        model->revealWindow = [log = log] { log->push_back("shell.revealWindow"); };
        // Captures the fixture rather than a copy of the flag, so a test can change
        // `sheetAttached` after the model is built and the next call sees it.
        model->hostWindowHasSheet = [this] { return sheetAttached; };
        model->frontSheet = [log = log] { log->push_back("shell.frontSheet"); };
        // The tests look at what follows construction (which applies the preferences through the owner and the
        // modules); construction's own calls are checked on the model's state.
        owner.calls.clear();
        // Emptied in place, because the closures above hold this same list; putting a new one in
        // `log` would leave them writing to the old. Building a second model therefore also wipes
        // the first one's entries.
        log->clear();
        return model;
    }

    /// The log entries whose hook (the part after "<module>.") starts with one of `hooks`.
    std::vector<std::string> callsOf(std::initializer_list<std::string_view> hooks) const
    {
        std::vector<std::string> kept;
        for (const std::string &entry : *log) {
            // "shell.revealWindow" gives the hook "revealWindow". With no dot in the entry, find
            // returns npos, adding 1 wraps to 0, and the whole entry is the hook.
            const std::string_view hook = std::string_view(entry).substr(entry.find('.') + 1);
            for (std::string_view wanted : hooks) {
                if (hook.substr(0, wanted.size()) == wanted) {
                    kept.push_back(entry);
                    // Keeps an entry once even when several of the wanted prefixes match it.
                    break;
                }
            }
        }
        return kept;
    }

    int count(std::string_view entry) const
    {
        // Compares whole entries, module name included: "shell.frontSheet" can be counted, while
        // "frontSheet" alone finds nothing that closure logged.
        int found = 0;
        for (const std::string &logged : *log)
            found += logged == entry ? 1 : 0;
        return found;
    }

    /// Presents an in-window dialog that closes when asked, or declines to; its invalidation is logged.
    QUuid presentDialog(QuorvelDarireri::WorkbenchAppModel &model, bool closesWhenAsked)
    {
        // Shared by the three closures below, which live on after this function returns.
        auto open = std::make_shared<bool>(true);
        const QUuid id = QUuid::createUuid();
        QuorvelDarireri::WorkbenchModalCoordinator *modals = &model.modals();
        QuorvelDarireri::WorkbenchModalCoordinator::Presentation presentation;
        presentation.id = id;
        presentation.requestDismiss = [open, closesWhenAsked, modals, id, log = log] {
            // Logged before the refusal is decided, so a dialog that declines still shows that it
            // was asked.
            log->push_back("dialog.requestDismiss");
            if (!closesWhenAsked)
                return;
            *open = false;
            // `open` is already false here, so the dialog answers that it is gone if the
            // coordinator asks during the dismissal.
            modals->dismiss(id);
        };
        presentation.isStillPresented = [open] { return *open; };
        presentation.invalidate = [open, log = log] {
            log->push_back("dialog.invalidate");
            *open = false;
        };
        modals->present(std::move(presentation));
        return id;
    }
};

} // namespace QuorvelDarireriTests
