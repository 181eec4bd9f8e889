#pragma once

#include "QuorvelDarireri/Fakes/FakeApplicationFolders.h"
#include "QuorvelDarireri/Fakes/FakeFileChooser.h"
#include "QuorvelDarireri/Launcher/DarireriControllerCommitFixture.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/Platform/Linux/StatxFileCreationDates.h"
#include "QuorvelDarireri/SystemServices/ApplicationCatalog.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettingsModel.h"

#include <QSignalSpy>
#include <memory>
#include <string>

namespace QuorvelDarireriTests {

/// The settings model over a started launcher (`CommitFixture`: real commits into a temporary data folder, hot
/// keys on a fake service) with its dialogs answered by a fake chooser. Spies count every published field.
struct SettingsModelFixture : CommitFixture
{
    FakeApplicationFolders folders;
    QuorvelDarireri::StatxFileCreationDates creationDates;
    std::shared_ptr<FakeFileChooser::State> chooser;
    std::unique_ptr<QuorvelDarireri::WorkbenchDarireriSettingsModel> model;

    explicit SettingsModelFixture(const ZazovoruVoda::DarireriConfiguration &configuration = startingConfiguration())
        : CommitFixture(configuration)
    {
        makeModel();
    }

    ~SettingsModelFixture()
    {
        // The catalog holds the fixture's folders: the controller goes while they are still here.
        model.reset();
        controller.reset();
    }

    void makeModel()
    {
        auto fake = std::make_unique<FakeFileChooser>();
        chooser = fake->state();
        model = std::make_unique<QuorvelDarireri::WorkbenchDarireriSettingsModel>(controller.get(), std::move(fake));
    }

    /// A desktop entry in the fixture's applications folder, as the scan would list it.
    ZazovoruVoda::LaunchTarget application(const std::string &name, const std::string &file)
    {
        ZazovoruVoda::LaunchTarget target;
        target.kind = ZazovoruVoda::TargetKind::app;
        target.name = name;
        target.location = folder
                              .write("applications/" + file + ".desktop",
                                     "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/bin/true\n")
                              .string();
        return target;
    }

    /// Scans run for real over the fixture's applications folder.
    void scanForReal()
    {
        std::filesystem::create_directories(folder / "applications");
        folders.desktopEntries = {(folder / "applications").string()};
        controller->testing().setCatalog(std::make_unique<QuorvelDarireri::ApplicationCatalog>(folders, creationDates));
        controller->realScans = true;
        controller->testing().setApplicationKeywords([](const std::string &) { return std::string(); });
    }
};

/// Counts the signals of the model's published fields.
struct SettingsModelSpies
{
    explicit SettingsModelSpies(QuorvelDarireri::WorkbenchDarireriSettingsModel &model)
        : configuration(&model, &QuorvelDarireri::WorkbenchDarireriSettingsModel::configurationChanged),
          applications(&model, &QuorvelDarireri::WorkbenchDarireriSettingsModel::applicationsChanged),
          error(&model, &QuorvelDarireri::WorkbenchDarireriSettingsModel::errorChanged),
          status(&model, &QuorvelDarireri::WorkbenchDarireriSettingsModel::statusChanged),
          pickerBusy(&model, &QuorvelDarireri::WorkbenchDarireriSettingsModel::pickerBusyChanged),
          rescanning(&model, &QuorvelDarireri::WorkbenchDarireriSettingsModel::rescanningApplicationsChanged)
    {
    }

    int total() const
    {
        return int(configuration.count() + applications.count() + error.count() + status.count() + pickerBusy.count() +
                   rescanning.count());
    }

    QSignalSpy configuration;
    QSignalSpy applications;
    QSignalSpy error;
    QSignalSpy status;
    QSignalSpy pickerBusy;
    QSignalSpy rescanning;
};

} // namespace QuorvelDarireriTests
