/*
 * Connects the device page to the shell by filling a module registration with a page maker and a
 * list of look states. When the shell calls the page maker, it turns the app model into callbacks
 * for navigation and requested details, bundles the optional services into an environment, and
 * builds the view from both. The process explorer is made later still, by a factory that the
 * environment carries, and it writes its search and order back to the page model. Look states
 * drive that same page model through small steps, each state with a step that undoes it.
 */
#include "QuorvelDarireri/DevicePage/DevicePageRegistration.h"

#include "QuorvelDarireri/DevicePage/DeviceModulePageModel.h"
#include "QuorvelDarireri/DevicePage/DeviceModuleView.h"
#include "QuorvelDarireri/DevicePage/DeviceProcessExplorerView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceDetailKit.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QLineEdit>
#include <QPointer>

namespace QuorvelDarireri {
namespace {

/// Each card's detail page, the processes page and the page's sheets, opened through the page's own model.
std::vector<WorkbenchLookState> deviceLookStates()
{
    // Turns an operation on the page model into a step that takes a look state context. If the
    // context's page is null or of another type, the cast gives null and the step does nothing.
    const auto onPage = [](auto operation) {
        return [operation](const WorkbenchLookStateContext &context) {
            if (auto *page = qobject_cast<DeviceModuleView *>(context.page))
                operation(page->page());
        };
    };
    // The undo step for the card details and the processes page; sheets use dismissSheet instead.
    const auto closeDetail = onPage([](DeviceModulePageModel &page) { page.closeDetail(); });
    const auto dismissSheet = onPage([](DeviceModulePageModel &page) { page.dismissSheet(); });
    // The processes page has shown once the explorer's search field is there to read.
    const auto explorerShown = [](const WorkbenchLookStateContext &context) {
        // Looks through all descendants of the page by object name, so the name has to match the
        // one the explorer gives its search field.
        auto *search =
            context.page != nullptr ? context.page->findChild<QLineEdit *>(QStringLiteral("process-search")) : nullptr;
        // Existing is not enough: isVisible() is true only once the field and all its ancestors
        // are shown.
        return search != nullptr && search->isVisible();
    };
    std::vector<WorkbenchLookState> states;
    // Makes one state per card, named "detail-" plus the card's name, so a new enum case gets a
    // state without a change here. The processes card alone waits for explorerShown; the others
    // carry no readiness test.
    for (const auto &[card, name] : ZazovoruVoda::EnumCases<ZazovoruVoda::DeviceCardID>::values)
        states.push_back({"detail-" + std::string(name),
                          {{onPage([card = card](DeviceModulePageModel &page) { page.openCard(card); }),
                            card == ZazovoruVoda::DeviceCardID::processes
                                ? std::function<bool(const WorkbenchLookStateContext &)>(explorerShown)
                                : nullptr}},
                          closeDetail});
    // As a person gets there from the processor's page: its related processes card, pressed.
    states.push_back(
        {"processes",
         {{onPage([](DeviceModulePageModel &page) { page.openCard(ZazovoruVoda::DeviceCardID::cpu); }), {}},
          {[](const WorkbenchLookStateContext &context) {
               // The second of two steps: the first has opened the processor's detail, where this
               // linked card is looked up by object name.
               auto *card = context.page != nullptr ? context.page->findChild<DeviceLinkedDetailCard *>(
                                                          QStringLiteral("qz.device.detail.card.cpu-processes"))
                                                    : nullptr;
               // Activating the card takes the route a click would, rather than calling openCard
               // directly, so the link itself is exercised. Without the card the step does
               // nothing.
               if (card != nullptr)
                   card->activate();
           },
           explorerShown}},
         closeDetail});
    const std::pair<DeviceSheet::Kind, const char *> sheets[] = {
        {DeviceSheet::Kind::coverage, "sheet-coverage"},
        {DeviceSheet::Kind::sensors, "sheet-sensors"},
        {DeviceSheet::Kind::thresholds, "sheet-thresholds"},
        {DeviceSheet::Kind::networkOptions, "sheet-network-options"},
    };
    // Each sheet needs a single step and has no readiness test. The init-capture gives the lambda
    // its own copy of the kind, which has to outlast this loop.
    for (const auto &[kind, name] : sheets)
        states.push_back(
            {name, {{onPage([kind = kind](DeviceModulePageModel &page) { page.openSheet(kind); }), {}}}, dismissSheet});
    return states;
}

} // namespace

// The two modules are shared and kept alive by the page maker that captures them. The system
// reading, settings opener and clock are plain pointers that are not owned, so they must outlive
// the registration and the pages made from it.
WorkbenchModuleRegistration devicePageRegistration(std::shared_ptr<DeviceStatusModule> device,
                                                   std::shared_ptr<WorkbenchContextModule> context,
                                                   const DeviceSystemReading *system,
                                                   NotificationSettingsOpening *notificationSettings,
                                                   const ZazovoruVoda::WallClock *clock)
{
    // The descriptor comes from a static call, so the module is registered even when the device is
    // null.
    WorkbenchModuleRegistration registration =
        WorkbenchModuleRegistration::of(DeviceStatusModule::descriptor(), device);
    // Runs when the shell wants a page, not now. Inputs and environment are built afresh on each
    // call, so two pages share no callbacks.
    registration.makePage = [device, context, system, notificationSettings,
                             clock](WorkbenchAppModel &model) -> QWidget * {
        if (!device)
            return nullptr;
        DeviceModulePageInputs inputs;
        // This and the callbacks below hold the app model by reference, so it has to outlive the
        // page that stores them.
        inputs.onOpenNetwork = [&model] { model.navigate(ZazovoruVoda::WorkbenchRoute::network); };
        inputs.onOpenCleaning = [&model] { model.navigate(ZazovoruVoda::WorkbenchRoute::cleaning); };
        // Passed as a function, so the page can ask for the shell's current value at any time. The
        // return title further down is different: it is read once, when the page is made.
        inputs.requestedDetail = [&model] { return model.deviceDetail(); };
        inputs.setRequestedDetail = [&model](std::optional<ZazovoruVoda::DeviceCardID> card) {
            model.setDeviceDetail(card);
        };
        inputs.requestedDetailReturnTitle = model.readingReturnTitle();
        inputs.onCloseRequestedDetail = [&model] {
            // Returns to the earlier route only if the shell has one; otherwise closing the detail
            // leaves the route as it is.
            if (model.readingReturnRoute())
                model.returnFromReading();
        };
        DeviceModuleViewEnvironment environment;
        environment.system = system;
        environment.notificationSettings = notificationSettings;
        environment.clock = clock;
        if (context) {
            // A plain pointer into the context module, valid because the page maker's own capture
            // holds that module. Without a context the timeZone function stays empty.
            const WorkbenchContextModel *zones = &context->model();
            environment.timeZone = [zones] { return zones->timeZoneIdentifier(); };
        }
        environment.processExplorerFactory = [device](DeviceModulePageModel &page) -> QWidget * {
            // The explorer's callbacks may run after the page model is gone, so each one tests
            // this self-clearing pointer before using it.
            const QPointer<DeviceModulePageModel> guard(&page);
            // The last three arguments start the explorer with the search and order kept in the
            // page model. A query typed earlier was stored by setQuery and comes back here when
            // the factory next runs.
            auto *explorer = DeviceProcessExplorerView::forDeviceModel(
                device->model(), device->processActions(),
                [guard](const ZazovoruVoda::DeviceProcess &process) {
                    if (guard)
                        guard->openProcessSheet(process);
                },
                [guard] {
                    if (guard)
                        guard->closeDetail();
                },
                page.query(), page.processSort(), page.ascending());
            // The page keeps the search and the order for the next time the processes page opens.
            QObject::connect(explorer, &DeviceProcessExplorerView::queryChanged, &page, [guard](const QString &query) {
                if (guard)
                    guard->setQuery(query);
            });
            QObject::connect(explorer, &DeviceProcessExplorerView::sortChanged, &page,
                             [guard](ZazovoruVoda::DeviceProcessSort sort, bool ascending) {
                                 if (guard)
                                     guard->setProcessOrder(sort, ascending);
                             });
            return explorer;
        };
        // Inputs and environment are moved into the view and must not be used after this line.
        auto *page = new DeviceModuleView(device->model(), std::move(inputs), std::move(environment));
        // The shell's requested detail (a home card, a notification) reaches the page while it is shown.
        QObject::connect(&model, &WorkbenchAppModel::changed, page, [page] { page->page().requestedDetailChanged(); });
        return page;
    };
    // Without a device the page maker returns null, so there would be no page for the look states
    // to act on.
    if (device)
        registration.lookStates = deviceLookStates();
    return registration;
}

} // namespace QuorvelDarireri
