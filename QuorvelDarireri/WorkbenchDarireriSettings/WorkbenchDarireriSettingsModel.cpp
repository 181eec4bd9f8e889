/*
 * Keeps the launcher settings' state for its views and signals when it is written. reload copies
 * the configuration and the application targets from the controller, while the setters store a
 * value first and emit afterwards, so a slot that reads back gets the new one. They do not
 * compare, so storing an equal value still emits.
 */
#include "QuorvelDarireri/WorkbenchDarireriSettings/WorkbenchDarireriSettingsModel.h"

#include "QuorvelDarireri/Launcher/DarireriController.h"

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

const std::array<std::optional<KeyShortcutPrefix>, 15> &WorkbenchDarireriSettingsModel::prefixChoices()
{
    static const std::array<std::optional<KeyShortcutPrefix>, 15> choices{};
    return choices;
}

const std::vector<std::string> &WorkbenchDarireriSettingsModel::systemApplicationDirectories()
{
    static const std::vector<std::string> directories;
    return directories;
}

WorkbenchDarireriSettingsModel::WorkbenchDarireriSettingsModel(DarireriController *owner,
                                                               std::unique_ptr<FileChooser> chooser, QObject *parent)
    : QObject(parent), m_owner(owner), m_chooser(std::move(chooser))
{
    // Nothing can be connected to this object yet, so the signals of this first load reach no one;
    // a view has to read the initial values itself.
    reload();
}

WorkbenchDarireriSettingsModel::~WorkbenchDarireriSettingsModel() = default;

void WorkbenchDarireriSettingsModel::setError(std::optional<std::string> error)
{
    // An empty optional clears the message and is announced like any other value.
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

void WorkbenchDarireriSettingsModel::setStatus(std::optional<std::string> status)
{
    m_status = std::move(status);
    Q_EMIT statusChanged();
}

void WorkbenchDarireriSettingsModel::requestEditorClose()
{
    // Counting up makes each request a new value, so a second request in a row can still be told
    // from the first, which a flag already set could not show.
    ++m_editorCloseRequest;
    Q_EMIT editorCloseRequestChanged();
}

void WorkbenchDarireriSettingsModel::setPickerBusy(bool busy)
{
    m_pickerBusy = busy;
    Q_EMIT pickerBusyChanged();
}

void WorkbenchDarireriSettingsModel::setRescanningApplications(bool rescanning)
{
    m_rescanningApplications = rescanning;
    Q_EMIT rescanningApplicationsChanged();
}

void WorkbenchDarireriSettingsModel::reload()
{
    // Without a controller the stored values stay as they are and no signal goes out.
    if (!m_owner)
        return;
    m_configuration = m_owner->currentConfiguration();
    // A slot connected directly to this signal runs before the next assignment, so it sees the new
    // configuration beside the previous applications. Work that needs both belongs on
    // applicationsChanged, which comes last.
    Q_EMIT configurationChanged();
    m_applications = m_owner->applicationTargets();
    Q_EMIT applicationsChanged();
}

// Placeholder bodies: the real operations land with the model.
bool WorkbenchDarireriSettingsModel::applySettings(const std::function<void(DarireriSettings &)> &) { return false; }
int WorkbenchDarireriSettingsModel::selectedPrefixIndex() const { return 0; }
void WorkbenchDarireriSettingsModel::selectPrefix(int) {}
bool WorkbenchDarireriSettingsModel::saveBinding(const std::optional<KeyBinding> &, const std::string &, bool)
{
    return false;
}
void WorkbenchDarireriSettingsModel::undoLastRemoval() {}
void WorkbenchDarireriSettingsModel::restoreLastValidConfiguration() {}
std::vector<LaunchTarget> WorkbenchDarireriSettingsModel::matchingApplications(const std::string &) const
{
    return m_applications;
}
void WorkbenchDarireriSettingsModel::refreshApplications(bool, std::shared_ptr<WorkbenchTaskCancellation>,
                                                         std::function<void()> done)
{
    // The callback runs before this method returns, so the caller must have its own state ready
    // before calling. The check lets a caller pass no callback, since invoking an empty
    // std::function throws.
    if (done)
        done();
}
void WorkbenchDarireriSettingsModel::rescanApplications(std::shared_ptr<WorkbenchTaskCancellation>,
                                                        std::function<void()> done)
{
    if (done)
        done();
}
void WorkbenchDarireriSettingsModel::loadShortcuts(std::function<void(std::vector<LaunchTarget>)> completion,
                                                   std::shared_ptr<WorkbenchTaskCancellation>)
{
    // The completion gets an empty list, again before the method returns.
    if (completion)
        completion({});
}
void WorkbenchDarireriSettingsModel::chooseTarget(TargetKind, std::function<void(LaunchTarget)>, QWidget *) {}
void WorkbenchDarireriSettingsModel::cancelPicker() {}
void WorkbenchDarireriSettingsModel::addScanDirectories(QWidget *) {}
void WorkbenchDarireriSettingsModel::removeScanDirectory(const std::string &) {}

} // namespace QuorvelDarireri
