/*
 * Owns a launcher controller over its own temporary folder, optionally with real key grabs, and
 * gives byte-level access to its configuration file. `prepare` comes first, because it creates the
 * panel and writes the file that the byte methods work on. The byte methods find the path through
 * the controller, so they must not be called after the take-down, which destroys it.
 */
#include "QuorvelDarireri/Checks/Launcher/LauncherShortcutCheckFixture.h"

#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/LauncherEventLoopServices.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/Platform/Linux/XcbHotKeyRegistry.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutRecorder.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <stdexcept>
#include <system_error>

namespace QuorvelDarireri {

LauncherShortcutCheckFixture::LauncherShortcutCheckFixture(const std::string &directoryPrefix, Grabs grabs)
    : m_directory(std::filesystem::path(QDir::tempPath().toStdString()) /
                  (directoryPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString()))
{
    // Without real grabs the registry stays null, and the controller's environment receives a null
    // pointer.
    if (grabs == Grabs::real)
        m_registry = std::make_unique<XcbHotKeyRegistry>();
    DarireriControllerEnvironment environment;
    environment.screens = &displayScreens();
    useEventLoopServices(environment);
    environment.arguments = {"quorvel", "--self-check"};
    environment.applicationSupport = m_directory;
    // A plain pointer without ownership: the registry must outlive the controller, which holds
    // because the take-down destroys the controller first.
    environment.hotKeyRegistry = m_registry.get();
    m_controller = std::make_unique<DarireriController>(environment, m_directory);
}

LauncherShortcutCheckFixture::~LauncherShortcutCheckFixture()
{
    // Does nothing if a suite has already taken the fixture down itself.
    tearDown();
}

HotKeyRegistry &LauncherShortcutCheckFixture::registry()
{
    // Throws instead of returning a reference to nothing when the fixture was made without grabs.
    if (!m_registry)
        throw std::logic_error("the fixture was made without hot keys");
    return *m_registry;
}

void LauncherShortcutCheckFixture::prepare(const std::function<void(ZazovoruVoda::DarireriSettings &)> &settingsChange)
{
    // The callback changes a copy that is then set as a whole. It must not be empty, since calling
    // an empty std::function throws.
    ZazovoruVoda::DarireriConfiguration configuration = m_controller->configuration();
    settingsChange(configuration.settings);
    m_controller->setConfiguration(std::move(configuration));
    m_controller->startupActions().makePanel();
    // No application scan may start while a suite runs.
    m_controller->state().beginScan();
    // Saved explicitly, so that a file with the prepared settings exists before a suite compares
    // bytes.
    m_controller->store().save(m_controller->configuration());
}

QByteArray LauncherShortcutCheckFixture::readConfigurationBytes() const
{
    QFile file(QString::fromStdString(m_controller->store().url().string()));
    // Throws when the file cannot be opened, so a missing file is not mistaken for an empty one.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(file.errorString().toStdString());
    return file.readAll();
}

bool LauncherShortcutCheckFixture::configurationBytesEqual(const QByteArray &bytes) const
{
    QFile file(QString::fromStdString(m_controller->store().url().string()));
    // Returns false instead of throwing when the file cannot be opened, so the result can be used
    // directly in a check, even when the expected bytes are empty.
    return file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
}

void LauncherShortcutCheckFixture::writeConfigurationBytes(const QByteArray &bytes) const
{
    QFile file(QString::fromStdString(m_controller->store().url().string()));
    // A short write counts as a failure, and the flush brings out errors that buffering would
    // otherwise hide until the file is closed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error(file.errorString().toStdString());
}

void LauncherShortcutCheckFixture::tearDown()
{
    if (m_tornDown)
        return;
    // Set before the work starts, so a second call, such as the one from the destructor, returns
    // at once.
    m_tornDown = true;
    if (m_controller) {
        // The recorder is dismissed while the hot key services are still registered, and may be
        // absent.
        if (m_controller->services().workbenchShortcutRecorder)
            m_controller->services().workbenchShortcutRecorder->dismiss();
        m_controller->services().bindingHotKeys->unregisterAll();
        m_controller->services().hotKey->unregister();
        // A toast's timer of an older generation removes nothing.
        m_controller->presentationActions().cancelToastExpiry();
        if (m_controller->views().panel)
            m_controller->views().panel->hide();
        // Destroyed before the folder is removed, so the controller can no longer write into it
        // afterwards.
        m_controller.reset();
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_directory, ignored);
}

} // namespace QuorvelDarireri
