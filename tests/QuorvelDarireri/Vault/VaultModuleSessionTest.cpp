// The private space locks for real when the system protects itself: python3-dbusmock's logind template on a
// private bus standing in for the system bus reaches `LogindSessionEvents`, and a vault module with a real model
// (under the workbench window for sleep and the session's lock) locks with the matching reason.
#include "QuorvelDarireri/Fakes/FakeFileChooser.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Fakes/WorkbenchModuleSlots.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopWindowFacts.h"
#include "QuorvelDarireri/Fixtures/FakeSessionEvents.h"
#include "QuorvelDarireri/Fixtures/FakeWindowActivation.h"
#include "QuorvelDarireri/Fixtures/HandVaultSchedule.h"
#include "QuorvelDarireri/Fixtures/InMemoryVaultClipboardBackend.h"
#include "QuorvelDarireri/Fixtures/VaultEnvironmentOnThisMachine.h"
#include "QuorvelDarireri/Platform/Linux/LogindSessionEvents.h"
#include "QuorvelDarireri/Support/LogindMock.h"
#include "QuorvelDarireri/Support/PrivateBus.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Vault/SharedTestVault.h"
#include "QuorvelDarireri/Vault/VaultModule.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <memory>

using namespace QuorvelDarireri;

namespace VaultModuleSessionTestCases {

namespace {

using QuorvelDarireri::TestSupport::LogindMock;
using QuorvelDarireri::TestSupport::PrivateBus;
using QuorvelDarireri::TestSupport::processUntil;

// Session events are driven into a vault module and the session model's lock state, reason and
// error text are read back. For the fixture tests a call or signal goes from the mock on the
// private bus to the real event source, which tells the module, so they turn the event loop until
// the model changes. The last test puts a fake event source in that place and sees the change at
// once. ModuleFixture builds the module for all of them; make() has to run before its other
// methods, which reach through the module.
const QString kPassword = QuorvelDarireriTests::kSharedVaultPassword;

/// A vault module over a temporary folder, its derivations run by hand, its clipboard in memory.
struct ModuleFixture
{
    // Members are destroyed in reverse order, so the module goes first, while the clipboard board,
    // the hand-driven clock, the held executor and the folder it was built on still exist.
    QTemporaryDir folder;
    HandVaultSchedule hand;
    HeldVaultBackground held;
    InMemoryVaultClipboardBackend::State board;
    std::shared_ptr<VaultModule> module;

    // The event source is passed as a raw pointer and stays owned by the caller, so declare it
    // before the fixture, as both users here do.
    void make(SessionEvents *events)
    {
        VaultModel::Environment environment;
        environment.clipboard =
            std::make_unique<VaultClipboard>(std::make_unique<InMemoryVaultClipboardBackend>(board), hand.schedule());
        environment.panels = std::make_unique<QuorvelDarireriTests::FakeFileChooser>();
        // Uptime and schedule come from the same hand-driven clock, so no timed clean-up fires by
        // itself during a test.
        environment.uptime = hand.uptime();
        environment.schedule = hand.schedule();
        // With idle watching off, a lock seen in these tests comes from the session events and not
        // from an idle timeout.
        environment.watchIdle = false;
        environment.executor = held.executor();
        const std::filesystem::path vaultFolder = std::filesystem::path(folder.path().toStdString()) / "Vault";
        // The files are planted before the module is constructed, so it starts on a folder that
        // already holds a vault.
        QuorvelDarireriTests::plantSharedTestVault(vaultFolder);
        module =
            std::make_shared<VaultModule>(vaultFolder, events, vaultEnvironmentOnThisMachine(std::move(environment)));
    }

    // Work given to the executor stays held until runAll(), and the loop is then turned until the
    // completion arrives. False means either that the operation failed or that no completion came,
    // so a test expecting false should also check the error message or the state.
    bool run(const std::function<void(VaultModel::Completion)> &operation)
    {
        std::optional<bool> result;
        operation([&](bool done) { result = done; });
        held.runAll();
        processUntil([&] { return result.has_value(); });
        return result.value_or(false);
    }

    /// The shared test vault planted and opened with its key.
    bool create()
    {
        // The prepared vault is applied directly, without the password; only unlock() takes the
        // password path.
        module->model().sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
        return module->model().sessionModel().isUnlocked();
    }
    bool unlock()
    {
        return run([this](auto done) { module->model().sessionModel().unlock(kPassword, done); });
    }
};

// A fatal assertion in a helper leaves only the helper, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE to stop the test as well. The reply shows that the mock took the call,
// not that the event source has heard of the change.
void setLockedHint(PrivateBus &bus, bool locked)
{
    QDBusMessage call =
        QDBusMessage::createMethodCall(LogindSessionEvents::logindService, LogindMock::sessionPrefix + "c7",
                                       LogindSessionEvents::sessionInterface, "SetLockedHint");
    call << locked;
    ASSERT_EQ(bus.connection().call(call).type(), QDBusMessage::ReplyMessage);
}

class VaultModuleSessionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr)
            << "This test needs a session bus: run it through scripts/with-desktop-session.sh";
        ASSERT_NO_FATAL_FAILURE(bus.start());
        ASSERT_NO_FATAL_FAILURE(logind.start(bus));
        // The session and its link to this process's id are registered before the event source is
        // built, because its session path is checked right after construction.
        logind.addSession("c7");
        logind.answerSessionByPid(uint(::getpid()), "c7");
        events = std::make_unique<LogindSessionEvents>(bus.connection(), QDBusConnection::sessionBus());
        ASSERT_FALSE(events->sessionPath().isEmpty());
        vault.make(events.get());
        ASSERT_TRUE(vault.create());
    }

    PrivateBus bus;
    LogindMock logind;
    // Declared after the bus and the mock and before the vault, so the module is gone before its
    // event source, and the event source before the bus it uses.
    std::unique_ptr<LogindSessionEvents> events;
    ModuleFixture vault;
};

} // namespace

TEST_F(VaultModuleSessionTest, TheLockedHintLocksAndKeepsTheSpaceLockedUntilItClears)
{
    VaultModel &model = vault.module->model();
    ASSERT_TRUE(model.sessionModel().isUnlocked());
    ASSERT_NO_FATAL_FAILURE(setLockedHint(bus, true));
    EXPECT_TRUE(processUntil([&] { return !model.sessionModel().isUnlocked(); }));
    EXPECT_EQ(model.sessionModel().lockReason(), QStringLiteral("系统保护数据不可用，资料已锁定"));
    EXPECT_FALSE(model.sessionModel().keyHeld());

    EXPECT_FALSE(vault.unlock());
    // This text shows that the unlock was refused because of the locked session, which the false
    // result alone would not tell.
    EXPECT_EQ(model.sessionModel().errorMessage(), QStringLiteral("系统保护数据不可用，请解锁这台电脑后再试。"));

    ASSERT_NO_FATAL_FAILURE(setLockedHint(bus, false));
    // The cleared hint arrives through the event loop; an unlock tried before that would still
    // meet the locked state.
    EXPECT_TRUE(processUntil([&] { return !events->sessionLocked(); }));
    EXPECT_TRUE(vault.unlock());
}

TEST_F(VaultModuleSessionTest, SleepAndTheSessionsLockLockARealModelUnderTheWindow)
{
    QTemporaryDir data;
    auto owner = std::make_shared<FakeWorkbenchLauncherOwner>(data.path().toStdString());
    FakeWindowActivation activation;
    WorkbenchModuleSlots modules;
    // The window works on the fixture's own module, so the model checked below is the one it
    // shows.
    modules.vault = vault.module;
    auto appModel = std::make_unique<WorkbenchAppModel>(owner.get(), modules, false, WorkbenchAppModelEnvironment{});
    WorkbenchWindowEnvironment environment;
    environment.screens = &displayScreens();
    environment.windowActivation = &activation;
    environment.sessionEvents = events.get();
    environment.windowFacts = &withoutCompositor;
    auto controller =
        std::make_unique<WorkbenchWindowController>(owner, std::move(appModel), std::move(environment), false);
    controller->show(std::nullopt, std::nullopt);
    QCoreApplication::processEvents();

    VaultModel &model = vault.module->model();
    const std::function<void()> signals[] = {
        [this] { logind.emitPrepareForSleep(true); },
        [this] { logind.emitSessionSignal("c7", "Lock"); },
    };
    for (const auto &send : signals) {
        // The first signal leaves the vault locked, so the second round opens it again; otherwise
        // the Lock signal would pass on the lock that sleep had caused.
        if (!model.sessionModel().isUnlocked())
            model.sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
        ASSERT_TRUE(model.sessionModel().isUnlocked());
        send();
        EXPECT_TRUE(processUntil([&] { return !model.sessionModel().isUnlocked(); }));
        EXPECT_EQ(model.sessionModel().lockReason(), QStringLiteral("系统保护事件"));
    }

    // The quit learns what the private space still holds: a revision whose write fails makes it ask.
    model.sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    // With nothing waiting to be written, saving reports success.
    EXPECT_TRUE(controller->saveLockedModules());
    const std::filesystem::path folder = model.sessionModel().vaultDataURL().parent_path();
    const std::filesystem::path aside = folder.parent_path() / "Vault-aside";
    std::filesystem::rename(folder, aside);
    {
        // A plain file now stands where the folder was, so any write to a path beneath it fails,
        // whatever the user's permissions.
        std::ofstream(folder) << "not a folder";
    }
    ASSERT_TRUE(model.documentsModel().newDocument());
    model.documentsModel().setSelectedDocumentTitle(QStringLiteral("未写入"));
    EXPECT_FALSE(controller->saveLockedModules());
    EXPECT_FALSE(controller->hasPendingLockedModuleChange());
    // The file has to go first, since a directory cannot be renamed onto a plain file. With the
    // folder back, the same save succeeds.
    std::filesystem::remove(folder);
    std::filesystem::rename(aside, folder);
    EXPECT_TRUE(controller->saveLockedModules());
    controller.reset();
}

TEST(VaultModule, ALockedSessionAtStartAndItsChangesComeThroughTheSessionEvents)
{
    FakeSessionEvents events;
    ModuleFixture vault;
    vault.make(&events);
    ASSERT_TRUE(vault.create());
    VaultModel &model = vault.module->model();
    EXPECT_EQ(vault.module->auditEntries().size(), 1u);
    events.setSessionLocked(true);
    // No event loop is turned here: the fake delivers the change within the call itself.
    EXPECT_FALSE(model.sessionModel().isUnlocked());
    EXPECT_EQ(model.sessionModel().lockReason(), VaultModule::protectedDataLockReason);
    EXPECT_FALSE(vault.unlock());
    events.setSessionLocked(false);
    model.sessionModel().apply(QuorvelDarireriTests::sharedTestVault());
    // A pending revision makes the quit's question true only until it is written.
    ASSERT_TRUE(model.documentsModel().newDocument());
    EXPECT_TRUE(model.documentsModel().hasPendingSave());
    EXPECT_TRUE(vault.module->savePendingChanges());
    EXPECT_FALSE(model.documentsModel().hasPendingSave());
}

} // namespace VaultModuleSessionTestCases
