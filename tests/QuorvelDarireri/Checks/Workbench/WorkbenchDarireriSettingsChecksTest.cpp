/*
 * The settings suite is run as registered and then with dialog contents that misbehave on purpose,
 * and its helpers are tested one by one. A planted manager reaches the suite through a factory: it
 * holds the real binding manager and changes one aspect of it, and the printed lines are then
 * sorted into a map from title to verdict. The helper tests cover waiting for an application scan,
 * matching keys to addresses, finding the stacked dialogs and putting a configuration file back.
 * Controllers get their services from an environment that has to be filled in before they are
 * built.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchDarireriSettingsChecks.h"

#include "QuorvelDarireri/Checks/BuiltInCheckSuites.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/LauncherEventLoopServices.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingInspection.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingManager.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettingsModel.h"

#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QVBoxLayout>
#include <functional>
#include <sstream>

namespace QuorvelDarireri {
namespace WorkbenchDarireriSettingsChecksTestCases {

// The suite's folders in the temporary directory, as names. QDir sorts entries by name unless told
// otherwise, so two lists with the same folders compare equal.
std::vector<std::string> settingsCheckDirectories()
{
    std::vector<std::string> names;
    for (const QString &name : QDir(QDir::tempPath()).entryList({QStringLiteral("quorvel-launcher-settings-checks-*")}))
        names.push_back(name.toStdString());
    return names;
}

TEST(WorkbenchDarireriSettingsChecksTest, TheRegisteredSuiteRunsEveryCheckWithoutAFailureAndLeavesNoFolder)
{
    // The list is taken before the run and compared afterwards, since folders that were already
    // there are no fault of this run.
    const std::vector<std::string> before = settingsCheckDirectories();
    const CheckSuiteRegistry registry = builtInCheckSuites();
    const auto suite = registry.counted.find("WorkbenchDarireriSettingsChecks.run");
    ASSERT_NE(suite, registry.counted.end());
    const CheckCounts counts = suite->second({});
    // 14 of the settings model, the list view and the hot keys, and 17 of the binding manager's dialogs.
    constexpr std::int64_t kSettingsChecks = 31;
    EXPECT_EQ(counts.failures, 0);
    EXPECT_EQ(counts.checks, kSettingsChecks);
    EXPECT_EQ(settingsCheckDirectories(), before);
}

TEST(WorkbenchDarireriSettingsChecksTest, WaitingForAScanReturnsAtOnceWhenNoneRuns)
{
    DarireriControllerEnvironment environment;
    environment.screens = &displayScreens();
    useEventLoopServices(environment);
    // The replacement ignores its path and answers at once that there is no legacy data, so
    // building the controller here starts no real migration.
    environment.migrate = [](const std::filesystem::path &) {
        return ZazovoruVoda::LegacyIdentityMigration::Outcome::noLegacyData;
    };
    DarireriController controller(environment, std::filesystem::path(QDir::tempPath().toStdString()) / "unused");
    // The premise of the test: a newly built controller is not scanning. Otherwise the wait below
    // would be measuring a real scan.
    ASSERT_FALSE(controller.state().scanning());
    // True means that no scan is left running, not that one took place. With nothing to wait for,
    // even a limit of one millisecond is enough.
    EXPECT_TRUE(WorkbenchDarireriSettingsChecks::waitForApplicationScan(controller, std::chrono::milliseconds(1)));
}

TEST(WorkbenchDarireriSettingsChecksTest, WaitingForAScanEndsWithTheScanThatRuns)
{
    DarireriControllerEnvironment environment;
    environment.screens = &displayScreens();
    useEventLoopServices(environment);
    environment.migrate = [](const std::filesystem::path &) {
        return ZazovoruVoda::LegacyIdentityMigration::Outcome::noLegacyData;
    };
    DarireriController controller(environment, std::filesystem::path(QDir::tempPath().toStdString()) / "unused");
    // The scanning flag must already be set when this call returns; the assertion below relies on
    // it, or the wait would have nothing to prove.
    controller.scanApplications(true);
    ASSERT_TRUE(controller.state().scanning()) << "the scan runs on a worker, so it is still running here";
    // Thirty seconds is an upper limit and not a pause. The wait ends with the scan, and false
    // would mean that the time ran out.
    EXPECT_TRUE(WorkbenchDarireriSettingsChecks::waitForApplicationScan(controller, std::chrono::seconds(30)));
    EXPECT_FALSE(controller.state().scanning());
}

/// The result lines of one run, by title ("PASS" or "FAIL").
std::map<std::string, std::string> settingsCheckVerdicts(const std::string &output)
{
    std::map<std::string, std::string> verdicts;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. Both words have four letters and a space, so "PASS a title" is stored as "a title"
        // with the verdict "PASS". Other lines are skipped, and if a title is printed twice the
        // later verdict replaces the earlier one.
        if (line.rfind("PASS ", 0) == 0 || line.rfind("FAIL ", 0) == 0)
            verdicts[line.substr(5)] = line.substr(0, 4);
    }
    return verdicts;
}

/// The real manager inside a dialog content that a planted fault changes.
class SettingsChecksPlantedManager : public QWidget
{
public:
    SettingsChecksPlantedManager(WorkbenchDarireriSettingsModel &model, std::function<void()> dismiss,
                                 WorkbenchBindingInspection &inspection)
    {
        // Without margins the wrapper adds nothing to the size of the manager, so a difference in
        // size comes from the planted fault and not from the wrapping.
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        manager = new WorkbenchBindingManager(model, std::move(dismiss), &inspection);
        column->addWidget(manager);
    }

    // The layout makes the manager a child of this widget, but a subclass may delete it sooner.
    // The QPointer turns null when that happens and so never points at a destroyed manager.
    QPointer<WorkbenchBindingManager> manager;
};

/// Stretched to the window instead of following its content.
class SettingsChecksStretchedManager final : public SettingsChecksPlantedManager
{
public:
    using SettingsChecksPlantedManager::SettingsChecksPlantedManager;
    // Both overrides are needed for the fault: the height no longer depends on the width, and the
    // size hint stays at 470×660 whatever the manager contains.
    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override { return QSize(470, 660); }
};

/// Leaves a key hook behind when it goes, as a manager would that forgot to release what it installed.
class SettingsChecksLeakingManager final : public SettingsChecksPlantedManager
{
public:
    SettingsChecksLeakingManager(WorkbenchDarireriSettingsModel &model, std::function<void()> dismiss,
                                 WorkbenchBindingInspection &inspection)
        : SettingsChecksPlantedManager(model, std::move(dismiss), inspection), m_inspection(&inspection)
    {
    }
    // Child widgets normally go in the base class destructor, after this body has run. The manager
    // would then release its hooks last and could clear the stale one, so it is deleted here by
    // hand. Deleting it also takes it off the parent's list of children, so it is not deleted
    // twice.
    ~SettingsChecksLeakingManager() override
    {
        // The real manager releases its hooks as it goes; the stale one comes after.
        delete manager.data();
        // The function does nothing, yet a std::function that holds it is not empty, so the hook
        // counts as still installed.
        m_inspection->openKey = [](const std::string &) {};
    }

private:
    // Written to in the destructor, so the inspection has to outlive this widget.
    WorkbenchBindingInspection *m_inspection;
};

TEST(WorkbenchDarireriSettingsChecksTest, PlantedFaultsInTheManagerFailTheCheckThatCoversThem)
{
    // The failing title is used as a map key below and has to equal the printed title character
    // for character.
    struct Case
    {
        const char *name;
        DarireriBindingsManagerFactory makeManager;
        std::string failingTitle;
    };
    const Case cases[] = {
        {"a manager stretched to the window",
         [](WorkbenchDarireriSettingsModel &model, std::function<void()> dismiss,
            WorkbenchBindingInspection &inspection) -> QWidget * {
             return new SettingsChecksStretchedManager(model, std::move(dismiss), inspection);
         },
         "470-point binding manager material follows its content height without stretching to the viewport"},
        {"a manager that leaves its key hook behind",
         [](WorkbenchDarireriSettingsModel &model, std::function<void()> dismiss,
            WorkbenchBindingInspection &inspection) -> QWidget * {
             return new SettingsChecksLeakingManager(model, std::move(dismiss), inspection);
         },
         "closing the binding manager releases its nested UI inspection and modal state"},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        testing::internal::CaptureStdout();
        const CheckCounts counts = WorkbenchDarireriSettingsChecks::run(testCase.makeManager);
        const std::map<std::string, std::string> verdicts =
            settingsCheckVerdicts(testing::internal::GetCapturedStdout());
        EXPECT_EQ(counts.checks, 31) << "a fault changes verdicts, never the number of checks";
        // A lower bound is used because one fault in the dialog may upset more than one check. The
        // exact title is tested separately.
        EXPECT_GE(counts.failures, 1);
        // The map's at() throws for a title that is absent, so a renamed check is caught here and
        // reported as a plain failure.
        ASSERT_EQ(verdicts.count(testCase.failingTitle), 1u);
        EXPECT_EQ(verdicts.at(testCase.failingTitle), "FAIL");
        // The checks that do not look at the fault still hold.
        EXPECT_EQ(verdicts.at("binding manager opens its real nested editor for a physical key"), "PASS");
        EXPECT_EQ(verdicts.at("isolated launcher settings and modal checks never register a system shortcut"), "PASS");
    }
}

TEST(WorkbenchDarireriSettingsChecksTest, PhysicalKeyTargetsMatchOnlyWhenEveryKeyHasItsOwnAddress)
{
    const std::vector<std::string> &keys = ZazovoruVoda::KeyboardLayout::keys();
    // Kind and name are the same for all bindings made here. Only the address differs, so only the
    // address can decide a match.
    const auto web = [](const std::string &address) {
        ZazovoruVoda::LaunchTarget target;
        target.kind = ZazovoruVoda::TargetKind::web;
        target.name = "Key";
        target.location = address;
        return ZazovoruVoda::KeyBinding(target, "");
    };
    std::map<std::string, ZazovoruVoda::KeyBinding> every;
    // The position in the key list goes into the address, which ties a key to its place: the key
    // at index 10 gets the address ending in 10.
    for (std::size_t index = 0; index < keys.size(); ++index)
        every.emplace(keys[index], web(WorkbenchDarireriSettingsChecks::physicalKeyAddress(index)));
    EXPECT_EQ(WorkbenchDarireriSettingsChecks::physicalKeyAddress(10), "https://example.com/v5-physical-key-10");

    struct Case
    {
        const char *name;
        std::function<void(std::map<std::string, ZazovoruVoda::KeyBinding> &)> change;
        bool matches;
    };
    // The cases go wrong in different ways. Erasing leaves a key without a binding. Swapping keeps
    // the number of bindings and the set of addresses, so only a comparison key by key notices it.
    // The last case gives two keys the same address.
    const Case cases[] = {
        {"every key at its own address", [](auto &) {}, true},
        {"a key missing", [](auto &bindings) { bindings.erase("="); }, false},
        {"two keys swapped", [&](auto &bindings) { std::swap(bindings.at("-"), bindings.at("=")); }, false},
        {"the last key at the first key's address",
         [&](auto &bindings) {
             // "M" already has a binding, and emplace would leave that one in place, so the entry
             // has to be assigned.
             bindings.insert_or_assign("M", web(WorkbenchDarireriSettingsChecks::physicalKeyAddress(0)));
         },
         false},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A fresh copy for each case keeps one change from carrying over into the next.
        auto bindings = every;
        testCase.change(bindings);
        EXPECT_EQ(WorkbenchDarireriSettingsChecks::physicalKeyTargetsMatch(keys, bindings), testCase.matches);
    }
    // Two empty collections match, so a caller that needs proof of real keys has to check that
    // there are some.
    EXPECT_TRUE(WorkbenchDarireriSettingsChecks::physicalKeyTargetsMatch({}, {})) << "nothing to compare";
}

TEST(WorkbenchDarireriSettingsChecksTest, MaterialsAreTheStackedDialogsOf470PointsParentsFirst)
{
    // Declared before the root, the coordinator is destroyed after it, so the host inside the root
    // never refers to a coordinator that is gone.
    WorkbenchModalCoordinator coordinator;
    QWidget root;
    root.resize(700, 700);
    WorkbenchModalEnvironment::setCoordinator(&root, &coordinator);
    auto *host = new WorkbenchModalHost(coordinator, &root);
    host->setGeometry(root.rect());
    const auto present = [&](QWidget *content, double width) {
        WorkbenchModalCoordinator::Presentation presentation;
        presentation.id = QUuid::createUuid();
        presentation.width = width;
        presentation.content = content;
        // The answer is always yes, so no dialog drops off the stack because its owner lost
        // interest.
        presentation.isStillPresented = [] { return true; };
        coordinator.present(presentation);
    };
    auto *manager = new QWidget;
    manager->setMinimumHeight(480);
    auto *editor = new QWidget;
    editor->setMinimumHeight(300);
    auto *narrow = new QWidget;
    narrow->setMinimumHeight(100);
    present(manager, 470);
    present(editor, 470);
    // The dialog on top is 300 points wide and is left out of the result. That shows that width
    // decides, not the position in the stack.
    present(narrow, 300);
    // A view of 470 points that is no dialog of the host is no material.
    auto *loose = new QWidget(&root);
    loose->setGeometry(0, 0, 470, 50);

    // The loose widget is handed to the search together with the host. It has the right width and
    // is still not reported.
    const std::vector<QWidget *> materials = WorkbenchDarireriSettingsChecks::materialViews({host, loose});
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0], manager) << "the covered manager stays mounted beneath";
    EXPECT_EQ(materials[1], editor);
    // The heights are read from the widgets, because the minimum heights set above are only lower
    // bounds. A manager 480 points high would appear as 470.0×480.0.
    EXPECT_EQ(
        WorkbenchDarireriSettingsChecks::materialSizesDetail(materials),
        QStringLiteral("launcher modal sizes=470.0×%1.0,470.0×%2.0").arg(manager->height()).arg(editor->height()));
    EXPECT_EQ(WorkbenchDarireriSettingsChecks::materialSizesDetail({}), QStringLiteral("launcher modal sizes="));
    // The presentations are ended while the root, the host and the contents still exist; the
    // locals are destroyed only after this line.
    coordinator.invalidateAll();
}

TEST(WorkbenchDarireriSettingsChecksTest, RestoringTheConfigurationFileReplacesADirectoryInItsPlace)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    const std::filesystem::path location = folder / "configuration.json";
    std::filesystem::create_directory(location);
    // The nested entry makes the directory non-empty. std::filesystem::remove refuses such a
    // directory, so the restore has to remove it with its contents before it can write the file.
    std::filesystem::create_directory(location / "inside");
    WorkbenchDarireriSettingsChecks::restoreConfigurationFile(location, QByteArray("{\"bindings\":{}}"));
    ASSERT_TRUE(std::filesystem::is_regular_file(location));
    QFile file(QString::fromStdString(location.string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The bytes have to come back unchanged, with nothing added or reformatted.
    EXPECT_EQ(file.readAll(), QByteArray("{\"bindings\":{}}"));
}

} // namespace WorkbenchDarireriSettingsChecksTestCases
} // namespace QuorvelDarireri
