#pragma once

#include "ZazovoruVoda/Launcher/DarireriSettings.h"

#include <QByteArray>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace QuorvelDarireri {

class DarireriController;
class HotKeyRegistry;
class XcbHotKeyRegistry;

/// An isolated launcher controller for a self-check: its data folder is a new "<prefix><UUID>" in the temporary
/// folder (made by the first configuration save, not up front), its hot keys are real X grabs on a connection of
/// the fixture's own (or none at all), and its take-down releases every grab and removes the folder.
class LauncherShortcutCheckFixture
{
public:
    enum class Grabs { real, none };

    explicit LauncherShortcutCheckFixture(const std::string &directoryPrefix, Grabs grabs = Grabs::real);
    ~LauncherShortcutCheckFixture();
    LauncherShortcutCheckFixture(const LauncherShortcutCheckFixture &) = delete;
    LauncherShortcutCheckFixture &operator=(const LauncherShortcutCheckFixture &) = delete;

    const std::filesystem::path &directory() const { return m_directory; }
    DarireriController &controller() { return *m_controller; }
    /// The registry the controller's hot keys use; a second registration on it holds a combination as another
    /// program would.
    HotKeyRegistry &registry();

    /// Changes the settings in place (nothing committed), makes the hidden panel, stops application scans and
    /// saves the configuration; throws the store's error when the save fails.
    void prepare(const std::function<void(ZazovoruVoda::DarireriSettings &)> &settingsChange);

    /// configuration.json's bytes; throws when it cannot be read.
    QByteArray readConfigurationBytes() const;
    /// False when the file cannot be read or differs.
    bool configurationBytesEqual(const QByteArray &bytes) const;
    /// Replaces configuration.json's bytes; throws when it cannot be written.
    void writeConfigurationBytes(const QByteArray &bytes) const;

    /// Ends a recording, releases the controller's grabs, forgets a pending toast, hides the panel and removes
    /// the folder (errors ignored). Runs once; the destructor calls it too.
    void tearDown();

private:
    std::filesystem::path m_directory;
    std::unique_ptr<XcbHotKeyRegistry> m_registry;
    std::unique_ptr<DarireriController> m_controller;
    bool m_tornDown = false;
};

} // namespace QuorvelDarireri
