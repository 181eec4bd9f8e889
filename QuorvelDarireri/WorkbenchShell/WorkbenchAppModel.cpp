/*
 * Keeps the state the workbench shell shares, such as the settings tab, toast, message and window
 * visibility, and tells listeners and modules when it changes. Most setters compare first, store
 * the value, emit their own signal if they have one, and end in announce(), the general notice.
 * What decides whether a module is being looked at goes on to updateModuleVisibility(), which asks
 * each module's descriptor again. The constructor sorts the modules once, loads the preferences,
 * then wires the subscriptions and card handlers before applying the preferences.
 */
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "QuorvelDarireri/Platform/DesktopAppearance.h"
#include "QuorvelDarireri/Platform/FileChooser.h"
#include "QuorvelDarireri/Platform/FileManagerRevealing.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/Platform/UrlOpening.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"

#include <QMetaObject>
#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <exception>
#include <set>

namespace QuorvelDarireri {

namespace {

/// The registrations in the order the modules are built; pages without a module keep their registration order
/// after them.
WorkbenchModuleList workbenchModulesInConstructionOrder(WorkbenchModuleList modules)
{
    // Places 2, none, 1 come out as 1, 2, none. Two modules without a place compare as equal both
    // ways, which the sort requires, and its stability then keeps their registration order.
    std::stable_sort(modules.begin(), modules.end(),
                     [](const WorkbenchModuleRegistration &left, const WorkbenchModuleRegistration &right) {
                         const auto &a = left.descriptor.construction;
                         const auto &b = right.descriptor.construction;
                         return a.has_value() && (!b.has_value() || *a < *b);
                     });
    return modules;
}

} // namespace

// The order of the body matters: the data folder is set before the preference path is built from
// it, and the preferences are loaded before applyPreferences() uses them at the end. Members are
// written directly here rather than through the setters, as no outside listener can be connected
// yet.
WorkbenchAppModel::WorkbenchAppModel(WorkbenchLauncherOwner *owner, WorkbenchModuleList modules, bool startServices,
                                     WorkbenchAppModelEnvironment environment, QObject *parent)
    : QObject(parent), m_owner(owner), m_modules(workbenchModulesInConstructionOrder(std::move(modules))),
      m_startServices(startServices), m_environment(std::move(environment)),
      m_modals(std::make_unique<WorkbenchModalCoordinator>())
{
    if (m_owner)
        m_dataDirectory = m_owner->configurationFolder() / "Workbench";
    m_preferenceStore = ZazovoruVoda::WorkbenchPreferenceStore(m_dataDirectory / "preferences.json");
    if (m_owner)
        mirrorSettings(false);

    try {
        m_preferences = m_preferenceStore.load();
    } catch (const std::exception &error) {
        // The defaults stay in force and the file is left as it is, so the user can still repair or restore it.
        m_message = QString::fromUtf8(error.what());
    }

    if (m_environment.deviceAcceptance == true)
        m_route = ZazovoruVoda::WorkbenchRoute::device;

    // Each subscription reaches the model through a queued call bound to it, so a notice that arrives while the
    // model goes away does nothing, and none acts inside the poster's own commit.
    if (m_environment.notifications) {
        m_environment.notifications->observe(
            QString::fromUtf8(kConfigurationChangedNotification), this,
            [self = QPointer<WorkbenchAppModel>(this)](const QVariantMap &) {
                if (self)
                    QMetaObject::invokeMethod(self, &WorkbenchAppModel::configurationChanged, Qt::QueuedConnection);
            });
    }
    connect(m_modals.get(), &WorkbenchModalCoordinator::changed, this, &WorkbenchAppModel::announce);
    // A module that stands in several registrations (the device module behind its page and the network page) is
    // heard once.
    std::set<const WorkbenchShellModule *> heard;
    for (const WorkbenchModuleRegistration &registration : m_modules)
        if (registration.module && heard.insert(registration.module.get()).second)
            registration.module->observeAuditChanges(this, [this] { Q_EMIT auditChanged(); });
    if (m_environment.desktopAppearance) {
        connect(m_environment.desktopAppearance, &DesktopAppearance::changed, this,
                &WorkbenchAppModel::systemAppearanceChanged, Qt::QueuedConnection);
    }

    for (const WorkbenchModuleRegistration &registration : m_modules)
        if (registration.module && registration.capabilities.desktopCards) {
            // Both handlers hold the model through a QPointer, because the module keeps them and
            // may call one after the model has gone.
            DesktopCardHandlers handlers;
            handlers.changed =
                [self = QPointer<WorkbenchAppModel>(this)](const ZazovoruVoda::DesktopCardPreference &card) {
                    if (self)
                        self->updateDesktopCard(card);
                };
            handlers.open = [self = QPointer<WorkbenchAppModel>(this)](ZazovoruVoda::WorkbenchRoute route) {
                if (!self)
                    return;
                // The route changes before the window is revealed, so the window comes up on the
                // page the card asked for.
                self->navigate(route);
                self->revealWindowIfSet();
            };
            registration.capabilities.desktopCards->setDesktopCardHandlers(std::move(handlers));
        }

    if (m_startServices)
        refreshLoginItemStatus();
    // Comes last, when the modules already have their handlers and the subscriptions stand.
    applyPreferences();
}

WorkbenchAppModel::~WorkbenchAppModel() = default;

// Made on first use and kept, so later calls return the same chooser. Without a factory the answer
// is null, and callers must be ready for that.
FileChooser *WorkbenchAppModel::fileChooser()
{
    if (!m_fileChooser && m_environment.fileChoosers != nullptr)
        m_fileChooser = m_environment.fileChoosers->makeFileChooser();
    return m_fileChooser.get();
}

void WorkbenchAppModel::announce()
{
    Q_EMIT changed();
}

// The argument names the descriptor field to sort by, so one function serves every kind of
// placement. Places 3, none, 1 give the modules at 1 and 3; equal places stay in construction
// order. The pointers refer into m_modules and hold only as long as that list is unchanged.
std::vector<const WorkbenchModuleRegistration *>
WorkbenchAppModel::modulesIn(WorkbenchOrderPlace WorkbenchModuleDescriptor::*order) const
{
    std::vector<const WorkbenchModuleRegistration *> placed;
    for (const WorkbenchModuleRegistration &registration : m_modules)
        if (registration.module && (registration.descriptor.*order).has_value())
            placed.push_back(&registration);
    std::stable_sort(placed.begin(), placed.end(), [order](const auto *left, const auto *right) {
        return *(left->descriptor.*order) < *(right->descriptor.*order);
    });
    return placed;
}

// Returns the first registration with the route in construction order, or null. Unlike
// modulesIn(), it also finds a page without a module, so check `module` before using it.
const WorkbenchModuleRegistration *WorkbenchAppModel::registrationFor(ZazovoruVoda::WorkbenchRoute route) const
{
    for (const WorkbenchModuleRegistration &registration : m_modules)
        if (registration.descriptor.route == route)
            return &registration;
    return nullptr;
}

void WorkbenchAppModel::updateModuleVisibility()
{
    for (const WorkbenchModuleRegistration &registration : m_modules) {
        const WorkbenchModuleDescriptor &descriptor = registration.descriptor;
        if (!registration.module || !descriptor.visibility)
            continue;
        // Such a module is not told "hidden" when services are off; it is not called at all.
        if (descriptor.visibilityNeedsServices && !m_startServices)
            continue;
        registration.module->updateVisibility(descriptor.visibility(*this));
    }
}

// Listeners hear only of a real change, but the modules are told again on every call, since their
// visibility may depend on more than this flag.
void WorkbenchAppModel::setWindowVisible(bool visible)
{
    if (m_windowVisible != visible) {
        m_windowVisible = visible;
        announce();
    }
    updateModuleVisibility();
}

// Concerns the modules alone: changed() is not emitted, and an unchanged value stops here.
void WorkbenchAppModel::setMiniContextVisible(bool visible)
{
    if (m_miniContextVisible == visible)
        return;
    m_miniContextVisible = visible;
    updateModuleVisibility();
}

WorkbenchToastId WorkbenchAppModel::showToast(const QString &message, std::optional<QString> actionTitle,
                                              std::function<void()> action)
{
    // The action is written first, so whoever reacts to the new toast already finds its matching button.
    if (action)
        m_toastAction = WorkbenchToastAction{message, actionTitle.value_or(QStringLiteral("撤销")), std::move(action)};
    else
        m_toastAction.reset();
    // The branch above has also dropped the action of an earlier toast, so its button cannot end
    // up beside this message.
    m_toast = message;
    // Each post gets its own number, even for equal text. If a first post got 1 and a second 2,
    // dismissToast(1) from the first one's timer leaves the second standing.
    m_toastId = ++m_lastToastId;
    // Copied before the signals: a listener may post or clear a toast in response, which changes
    // m_toastId, yet the caller must get the id of its own post.
    const WorkbenchToastId posted = m_toastId;
    Q_EMIT toastChanged();
    announce();
    return posted;
}

void WorkbenchAppModel::dismissToast(WorkbenchToastId id)
{
    // Zero marks a toast written through setToast(). Without the first test, dismissToast(0) would
    // match it and take it down.
    if (id == 0 || id != m_toastId || !m_toast)
        return;
    clearToast();
}

void WorkbenchAppModel::openDataDirectory()
{
    if (m_environment.folderOpener == nullptr)
        return;
    // The answer may come after the model has gone, so the callback holds a QPointer and its own
    // copy of the folder for the message.
    m_environment.folderOpener->openThen(
        QUrl::fromLocalFile(QString::fromStdString(m_dataDirectory.string())),
        [model = QPointer<WorkbenchAppModel>(this), folder = m_dataDirectory](bool opened) {
            // The desktop's opener reports this on its own stderr only: the user would see a button that does nothing.
            if (model && !opened)
                model->showToast(
                    QString::fromStdString(FileManagerRevealing::dataFolderUnavailableMessage(folder.string())));
        });
}

// Takes both a module that can draw cards and at least one card set visible. Visible cards in the
// preferences count for nothing when no module draws them.
bool WorkbenchAppModel::hasShownDesktopWidgets() const
{
    const bool drawsWidgets = std::any_of(m_modules.begin(), m_modules.end(), [](const auto &registration) {
        return registration.module && registration.capabilities.desktopCards;
    });
    return drawsWidgets && std::any_of(m_preferences.cards.begin(), m_preferences.cards.end(),
                                       [](const ZazovoruVoda::DesktopCardPreference &card) { return card.visible; });
}

void WorkbenchAppModel::requestShowDesktop()
{
    if (!hasShownDesktopWidgets()) {
        // Hiding the window would uncover nothing of the program's and look like the window was lost.
        showToast(QStringLiteral("桌面上没有可查看的组件：请先开启一个桌面组件。"));
        return;
    }
    // The callback may be unset; the request then does nothing.
    if (showDesktop)
        showDesktop();
}

void WorkbenchAppModel::setDeviceDetail(std::optional<ZazovoruVoda::DeviceCardID> card)
{
    if (m_deviceDetail == card)
        return;
    m_deviceDetail = card;
    Q_EMIT navigationChanged();
    announce();
}

void WorkbenchAppModel::setSettingsTab(ZazovoruVoda::WorkbenchSettingsTab tab)
{
    if (m_settingsTab != tab) {
        m_settingsTab = tab;
        Q_EMIT navigationChanged();
        announce();
    }
    // The widgets tab feeds the device preview, so even an unchanged write re-tells the modules who looks.
    updateModuleVisibility();
}

void WorkbenchAppModel::setFullScreen(bool fullScreen)
{
    if (m_isFullScreen == fullScreen)
        return;
    m_isFullScreen = fullScreen;
    announce();
}

void WorkbenchAppModel::setDarireriSection(int section)
{
    if (m_darireriSection == section)
        return;
    m_darireriSection = section;
    announce();
}

void WorkbenchAppModel::setBrandMenuPresented(bool presented)
{
    if (m_brandMenuPresented == presented)
        return;
    m_brandMenuPresented = presented;
    announce();
}

// The signals go out only on a change, while quitStateChanged() runs on every call, even when the
// same answer is set again.
void WorkbenchAppModel::setConfirmingQuit(bool confirming)
{
    if (m_confirmingQuit != confirming) {
        m_confirmingQuit = confirming;
        Q_EMIT quitStateChangedSignal();
        announce();
    }
    quitStateChanged();
}

void WorkbenchAppModel::setMessage(std::optional<QString> message)
{
    if (m_message == message)
        return;
    m_message = std::move(message);
    Q_EMIT messageChanged();
    announce();
}

void WorkbenchAppModel::setToast(std::optional<QString> toast)
{
    // Only the text is compared. Writing the text already shown therefore leaves the id of its
    // post in force, and that post can still be dismissed.
    if (m_toast == toast)
        return;
    // Whatever is written here is no post of anyone's: no id takes it down.
    m_toastId = 0;
    m_toast = std::move(toast);
    Q_EMIT toastChanged();
    announce();
}

void WorkbenchAppModel::clearToast()
{
    // Tests the action too, so one left without a toast is also cleared. When both are empty, no
    // signal is sent.
    if (!m_toast && !m_toastAction)
        return;
    m_toastId = 0;
    m_toastAction.reset();
    m_toast.reset();
    Q_EMIT toastChanged();
    announce();
}

void WorkbenchAppModel::setHostWindow(QWidget *window)
{
    m_hostWindow = window;
    // The modal coordinator learns of the window before the modules are told, so anything they
    // open in response already finds the new host.
    m_modals->setHostWindow(window);
    // The modules' own dialogs belong to the window too.
    updateModuleVisibility();
}

bool WorkbenchAppModel::systemReducesMotion() const
{
    // Without a desktop appearance to ask, motion counts as not reduced.
    return m_environment.desktopAppearance != nullptr && m_environment.desktopAppearance->reducesMotion();
}

} // namespace QuorvelDarireri
