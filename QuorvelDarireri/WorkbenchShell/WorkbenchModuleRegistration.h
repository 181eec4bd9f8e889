#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleCapabilities.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleDescriptor.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchShellModule.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class QWidget;

namespace QuorvelDarireri {

class WorkbenchAppModel;

/// The small interfaces a registered module implements; each is null when it does not.
struct WorkbenchModuleCapabilities
{
    WorkbenchPageLeaving *pageLeaving = nullptr;
    WorkbenchEscapeHandling *escapeHandling = nullptr;
    WorkbenchDestinationOpening *destinations = nullptr;
    WorkbenchQuitFreezing *quitFreezing = nullptr;
    WorkbenchLocking *locking = nullptr;
    WorkbenchSampling *sampling = nullptr;
    WorkbenchDesktopCards *desktopCards = nullptr;
    WorkbenchNotificationSubject *notificationSubject = nullptr;
    WorkbenchPrivateFieldEditing *privateFieldEditing = nullptr;
    WorkbenchPrivateSpaceSettings *privateSpaceSettings = nullptr;

    /// The interfaces that `Module` implements, found from its type.
    template <class Module> static WorkbenchModuleCapabilities of(Module *module)
    {
        WorkbenchModuleCapabilities found;
        if (module == nullptr)
            return found;
        if constexpr (std::is_base_of_v<WorkbenchPageLeaving, Module>)
            found.pageLeaving = module;
        if constexpr (std::is_base_of_v<WorkbenchEscapeHandling, Module>)
            found.escapeHandling = module;
        if constexpr (std::is_base_of_v<WorkbenchDestinationOpening, Module>)
            found.destinations = module;
        if constexpr (std::is_base_of_v<WorkbenchQuitFreezing, Module>)
            found.quitFreezing = module;
        if constexpr (std::is_base_of_v<WorkbenchLocking, Module>)
            found.locking = module;
        if constexpr (std::is_base_of_v<WorkbenchSampling, Module>)
            found.sampling = module;
        if constexpr (std::is_base_of_v<WorkbenchDesktopCards, Module>)
            found.desktopCards = module;
        if constexpr (std::is_base_of_v<WorkbenchNotificationSubject, Module>)
            found.notificationSubject = module;
        if constexpr (std::is_base_of_v<WorkbenchPrivateFieldEditing, Module>)
            found.privateFieldEditing = module;
        if constexpr (std::is_base_of_v<WorkbenchPrivateSpaceSettings, Module>)
            found.privateSpaceSettings = module;
        return found;
    }
};

/// What a look state is driven over: the page the scene shows for the registration's route (none for a module
/// without a page of its own), the scene, the window's model (the settings page's tabs are its state), and a folder
/// the state may read (a folder to scan).
struct WorkbenchLookStateContext
{
    QWidget *page = nullptr;
    QWidget *scene = nullptr;
    WorkbenchAppModel *model = nullptr;
    std::filesystem::path folder;
};

/// One step into a look state: an operation of the module or its page (none: only a wait), and when it has shown
/// (work that runs on a worker takes a while; none: at once).
struct WorkbenchLookStep
{
    std::function<void(const WorkbenchLookStateContext &)> act;
    std::function<bool(const WorkbenchLookStateContext &)> reached;
};

/// A sub-page, dialog or sheet a person reaches on a module's page, named, so that a walk over the registrations
/// (every text read against what lies behind it, in every look) reaches it as well. `enter` is taken step by step
/// from the page as it first shows; `leave` returns the page there.
struct WorkbenchLookState
{
    std::string name;
    std::vector<WorkbenchLookStep> enter;
    std::function<void(const WorkbenchLookStateContext &)> leave;
};

/// One module of the workbench as the composition root registers it: its facts, the module object (none for a page
/// without a model of its own, such as home or settings), the interfaces it implements, and the factories of its
/// page and of the dialog layer it keeps above every page. The page and layer factories hold the module's own
/// types, so nothing in the shell turns a module back into its type.
struct WorkbenchModuleRegistration
{
    /// Builds the page over the application model; the scene takes ownership of the widget it returns (none: an
    /// empty page area).
    using PageFactory = std::function<QWidget *(WorkbenchAppModel &model)>;
    /// Builds a layer of the scene for the module's own dialogs, which every route shows (the context's and the
    /// calendar's dialogs); the widget is made a child of `scene`.
    using LayerFactory = std::function<void(WorkbenchAppModel &model, QWidget *scene)>;
    /// Builds the module's display in the top bar, which every route shows beside the round buttons (the context's
    /// date, time and weather); the bar places the widget, made a child of `bar`.
    using BarFactory = std::function<QWidget *(WorkbenchAppModel &model, QWidget *bar)>;

    WorkbenchModuleDescriptor descriptor;
    std::shared_ptr<WorkbenchShellModule> module;
    WorkbenchModuleCapabilities capabilities;
    PageFactory makePage;
    LayerFactory makeDialogLayer;
    BarFactory makeTopBarDisplay;
    /// The states beyond the page's first screen, in the order they are walked.
    std::vector<WorkbenchLookState> lookStates;

    /// A registration of `module` with the interfaces its type implements.
    template <class Module>
    static WorkbenchModuleRegistration of(WorkbenchModuleDescriptor descriptor, std::shared_ptr<Module> module)
    {
        WorkbenchModuleRegistration made;
        made.descriptor = std::move(descriptor);
        made.capabilities = WorkbenchModuleCapabilities::of(module.get());
        made.module = std::move(module);
        return made;
    }

    /// A page without a module of its own.
    static WorkbenchModuleRegistration page(WorkbenchModuleDescriptor descriptor, PageFactory makePage)
    {
        WorkbenchModuleRegistration made;
        made.descriptor = std::move(descriptor);
        made.makePage = std::move(makePage);
        return made;
    }
};

/// The registrations the composition root hands the workbench, one line per module.
using WorkbenchModuleList = std::vector<WorkbenchModuleRegistration>;

} // namespace QuorvelDarireri
