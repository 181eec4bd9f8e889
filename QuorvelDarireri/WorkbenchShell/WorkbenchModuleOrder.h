#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleDescriptor.h"

namespace QuorvelDarireri {

/// A module's place in each of the shell's orders (the fields of `WorkbenchModuleDescriptor` of the same names);
/// none: the module takes no part in that order.
struct WorkbenchModulePlaces
{
    WorkbenchOrderPlace construction = std::nullopt;
    WorkbenchOrderPlace dialogGuard = std::nullopt;
    WorkbenchOrderPlace unsavedGuard = std::nullopt;
    WorkbenchOrderPlace reset = std::nullopt;
    WorkbenchOrderPlace quitPreparation = std::nullopt;
    WorkbenchOrderPlace quitRecovery = std::nullopt;
    WorkbenchOrderPlace shutdown = std::nullopt;

    friend bool operator==(const WorkbenchModulePlaces &, const WorkbenchModulePlaces &) = default;

    /// The places `descriptor` holds.
    static WorkbenchModulePlaces of(const WorkbenchModuleDescriptor &descriptor)
    {
        return WorkbenchModulePlaces{descriptor.construction, descriptor.dialogGuard,     descriptor.unsavedGuard,
                                     descriptor.reset,        descriptor.quitPreparation, descriptor.quitRecovery,
                                     descriptor.shutdown};
    }

    /// Gives `descriptor` these places in every order, leaving its other facts (the orders' routes and lock
    /// reasons among them) as they are.
    void applyTo(WorkbenchModuleDescriptor &descriptor) const
    {
        descriptor.construction = construction;
        descriptor.dialogGuard = dialogGuard;
        descriptor.unsavedGuard = unsavedGuard;
        descriptor.reset = reset;
        descriptor.quitPreparation = quitPreparation;
        descriptor.quitRecovery = quitRecovery;
        descriptor.shutdown = shutdown;
    }
};

/// Where every module of the workbench stands in the shell's orders, in one table: an order reads down its column,
/// from the lowest place up, and a place only compares with the others of its column (`{}`: no place). Each
/// module's descriptor takes its row; the rest of what the shell knows of a module (its page, the routes that reset
/// or leave it, its lock reasons, who looks at it) stays in the descriptor.
///
/// - construction: the application model builds the modules, lists their audit lines and stacks their dialog
///   layers in this order;
/// - dialogGuard: asked for an open dialog before a header navigation; unsavedGuard: asked for unsaved work when
///   their page is shown or chosen; reset: taken back to their root by a header navigation;
/// - quitPreparation and quitRecovery: the quit's steps, and their resumption after a failed quit;
/// - shutdown: stopped at termination; the shell invalidates its modal stack at `kWorkbenchShutdownModalsPlace`
///   (20), so the API balance stops before that and every other module after it.
///
/// The Mini window takes part in none of these orders: it has no module of its own, and the context module (whose
/// visibility follows the Mini window) holds the context's places.
namespace WorkbenchModuleOrder {

// clang-format off
//                                                       construction   reset     quitRecovery
//                                                            dialogGuard    quitPreparation
//                                                                 unsavedGuard        shutdown
inline constexpr WorkbenchModulePlaces usagePresentation{10,  10,  {},  40,  {},  {},  {}};
inline constexpr WorkbenchModulePlaces usageAppearance  {30,  {},  {},  {},  {},  {},  {}};
inline constexpr WorkbenchModulePlaces device           {40,  {},  {},  50,  30,  30,  60};
inline constexpr WorkbenchModulePlaces cleaning         {50,  50,  20,  10,  10,  20,  40};
inline constexpr WorkbenchModulePlaces context          {60,  {},  {},  {},  {},  {},  30};
inline constexpr WorkbenchModulePlaces calendar         {70,  20,  {},  20,  20,  10,  {}};
inline constexpr WorkbenchModulePlaces ai               {80,  30,  10,  30,  40,  40,  {}};
inline constexpr WorkbenchModulePlaces providerBrowser  {90,  {},  {},  {},  {},  {},  {}};
inline constexpr WorkbenchModulePlaces providerUsage    {91,  {},  {},  {},  50,  50,  {}};
inline constexpr WorkbenchModulePlaces apiBalance       {100, {},  {},  {},  60,  60,  10};
inline constexpr WorkbenchModulePlaces vault            {101, 40,  {},  60,  {},  {},  50};
inline constexpr WorkbenchModulePlaces widgets          {140, {},  {},  {},  {},  {},  70};
// clang-format on

} // namespace WorkbenchModuleOrder

} // namespace QuorvelDarireri
