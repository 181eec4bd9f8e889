// The application's own stores of documents in the data directory, each with a real link at the document's name that
// points at a valid copy: the store shows its damaged-document notice, and the link and the copy stay exactly as
// they were through the opening and the store's next save.

#include "QuorvelDarireri/Calendar/CalendarDisplayPreferences.h"
#include "QuorvelDarireri/DeviceStatus/DeviceMonitoringDocument.h"
#include "QuorvelDarireri/DeviceStatus/DeviceTrafficRecorder.h"
#include "QuorvelDarireri/Fakes/DarireriLaunchFixture.h"
#include "QuorvelDarireri/Fixtures/HandDeviceSamplingClock.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/Launcher/ConfigurationStore.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"
#include "ZazovoruVoda/Storage/UserDefaultsDocument.h"

#include "tests/QuorvelDarireri/SpaceCleaning/SpaceCleaningModelFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace QuorvelDarireri::DocumentLinkStoresTestCases {
namespace {

namespace fs = std::filesystem;
using SpaceCleaningTesting::SpaceCleaningModelFixture;

std::string outcomeOf(const std::function<void()> &call)
{
    try {
        call();
        return "ok";
    } catch (const std::exception &error) {
        return std::string("refused: ") + error.what();
    }
}

/// What a store showed when it was opened on the document, and what its next save gave.
struct Seen
{
    std::string opened;
    std::string saved;
};

struct StoreCase
{
    const char *name;
    /// The document's place below the folder the store keeps its documents in.
    fs::path relative;
    /// Valid bytes of the document (the copy the link points at).
    std::function<std::string()> validBytes;
    /// Opens the store over `folder` and makes it save once.
    std::function<Seen(const fs::path &folder)> run;
    /// Whether a notice or refusal is as expected (each store's own texts).
    std::function<bool(const std::string &)> openedAsDamaged;
    std::function<bool(const std::string &)> saveRefused;
};

bool startsWith(const std::string &text, const std::string &prefix)
{
    return text.rfind(prefix, 0) == 0;
}

std::function<bool(const std::string &)> is(std::string expected)
{
    return [expected](const std::string &text) { return text == expected; };
}

std::function<bool(const std::string &)> beginsWith(std::string prefix)
{
    return [prefix](const std::string &text) { return startsWith(text, prefix); };
}

/// The traffic recorder over `folder`, with a hand clock and a stepped executor, recording one beginning (which
/// writes both documents at once).
Seen recordTraffic(const fs::path &folder)
{
    HandDeviceSamplingClock clock;
    ZazovoruVoda::SerialExecutor executor{ZazovoruVoda::SerialExecutor::ManualStepping{}};
    DeviceTrafficRecorder recorder(folder, clock, executor);
    const auto run = [&](std::vector<DeviceTrafficInput> batch) {
        auto task = executor.submit(
            [&recorder, batch](const ZazovoruVoda::CancellationToken &) { return recorder.record(batch); });
        executor.runUntilIdle();
        return task.get().error.value_or("ok");
    };
    // One wired interface that moved some bytes: a sample the traffic history counts.
    DeviceInterfaceReading reading;
    reading.interfaces = {{"eth0", "eth0", false, true, true}};
    reading.activeCounters = {{"eth0", {4000, 2000}}};
    reading.ethernet = reading.activeCounters;
    const DeviceTrafficInput sample{
        DeviceTrafficInput::Sample{reading, clock.now(), ZazovoruVoda::Uuid::random(), 12, true}};
    Seen seen;
    seen.opened = run({});
    // Beginning a recording writes both documents at once, without waiting for the write pacing.
    seen.saved = run({{DeviceTrafficInput::Begin{clock.now()}}, sample});
    auto flushed = executor.submit([&recorder](const ZazovoruVoda::CancellationToken &) { recorder.flush(); });
    executor.runUntilIdle();
    flushed.get();
    return seen;
}

/// A valid ledger as the recorder writes it, taken from a recorder over a fresh folder.
std::string recordedDocument(const std::string &name)
{
    ZazovoruVodaTests::TemporaryFolder scratch;
    (void)recordTraffic(scratch.path());
    return ZazovoruVodaTests::TemporaryFolder::read(scratch / name);
}

std::string linkAt(const fs::path &path)
{
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error)))
        return "no link";
    return "link to " + fs::read_symlink(path, error).string();
}

using DocumentLinkStoresTest = SpaceCleaningModelFixture;

TEST_F(DocumentLinkStoresTest, EveryApplicationStoreTakesALinkForADamagedDocumentAndKeepsItThroughItsNextSave)
{
    const auto cleaningModel = [this](const std::function<void(SpaceCleaningModel &)> &save) {
        return [this, save](const fs::path &) {
            auto model = makeModel();
            Seen seen{model->message().value_or("ok"), {}};
            save(*model);
            settle();
            seen.saved = model->message().value_or("ok");
            return seen;
        };
    };
    const std::vector<StoreCase> cases = {
        {"launcher configuration", "configuration.json",
         [] {
             ZazovoruVodaTests::TemporaryFolder scratch;
             ZazovoruVoda::ConfigurationStore(scratch / "configuration.json").save({});
             return ZazovoruVodaTests::TemporaryFolder::read(scratch / "configuration.json");
         },
         [](const fs::path &folder) {
             QuorvelDarireriTests::DarireriLaunchFixture fixture;
             fixture.installApplication("firefox");
             // The fixture keeps its data in a folder of its own: the row's folder takes its place.
             fs::create_directories(fixture.dataDirectory().parent_path());
             fs::rename(folder, fixture.dataDirectory());
             auto controller = fixture.make();
             controller->startupActions().applicationDidFinishLaunching();
             QCoreApplication::processEvents();
             Seen seen{controller->state().storageProblem().value_or("ok"), {}};
             ZazovoruVoda::DarireriConfiguration changed = controller->state().configuration();
             changed.scanDirectories = {"/opt/apps"};
             const bool committed = controller->commitConfiguration(changed, false);
             seen.saved = committed ? "ok" : controller->state().lastSaveError().value_or("refused");
             controller.reset();
             fs::rename(fixture.dataDirectory(), folder);
             return seen;
         },
         beginsWith("配置读取失败，原文件已保留。"), beginsWith("保存失败，修改仍保留在当前编辑中。")},
        {"network ledger", "device-network.json", [] { return recordedDocument("device-network.json"); }, recordTraffic,
         is(std::string(DeviceTrafficRecorder::networkUnreadableMessage)),
         is(std::string(DeviceTrafficRecorder::networkUnreadableMessage))},
        {"traffic history", "device-traffic.json", [] { return recordedDocument("device-traffic.json"); },
         recordTraffic, is(std::string(DeviceTrafficRecorder::trafficUnreadableMessage)),
         is(std::string(DeviceTrafficRecorder::trafficUnreadableMessage))},
        {"monitoring rules", DeviceMonitoringDocument::fileName,
         [] {
             ZazovoruVodaTests::TemporaryFolder scratch;
             DeviceMonitoringDocument(scratch / "rules.json").save({});
             return ZazovoruVodaTests::TemporaryFolder::read(scratch / "rules.json");
         },
         [](const fs::path &folder) {
             const DeviceMonitoringDocument document(folder / DeviceMonitoringDocument::fileName);
             return Seen{outcomeOf([&] { (void)document.load(); }), outcomeOf([&] { document.save({}); })};
         },
         beginsWith("refused: "), beginsWith("refused: ")},
        {"calendar display", "calendar-display.json", [] { return CalendarDisplayPreferences{}.encode(); },
         [](const fs::path &folder) {
             const fs::path file = folder / "calendar-display.json";
             return Seen{outcomeOf([&] { (void)CalendarDisplayPreferences::read(file); }),
                         outcomeOf([&] { CalendarDisplayPreferences{}.write(file); })};
         },
         beginsWith("refused: "), beginsWith("refused: ")},
        {"user defaults", "user-defaults.json",
         [] {
             return ZazovoruVoda::UserDefaultsDocument::encode(
                 {{"Quorvel.key", ZazovoruVoda::PropertyListValue::string("value")}});
         },
         [](const fs::path &folder) {
             UserDefaults defaults(folder / "user-defaults.json");
             Seen seen{defaults.takeLoadNotice().value_or("ok"), {}};
             seen.saved =
                 defaults.setValue("Quorvel.key", ZazovoruVoda::PropertyListValue::string("other")) ? "ok" : "refused";
             return seen;
         },
         beginsWith("设置文件“user-defaults.json”无法读取，原文件已保留；"), is("refused")},
        {"cleaning method", "preferences.json", [] { return std::string(R"({"format":1,"method":"permanent"})"); },
         cleaningModel([](SpaceCleaningModel &model) {
             model.processing().saveMethodPreference(ZazovoruVoda::SpaceCleaningMethod::trash);
         }),
         is("清理偏好无法读取，原文件已保留；本次默认移到废纸篓。"), is("原偏好文件无法读取，本次选择不覆盖原文件。")},
        {"cleaning scope", "scope.json", [] { return std::string(R"({"format":1,"choice":"global","bookmarks":[]})"); },
         cleaningModel([](SpaceCleaningModel &model) {
             model.scan().openScopeEditor(true);
             model.scan().setDraftScopeGroup(CleaningScopeGroup::caches, true);
             model.scan().applyScopeDraft();
         }),
         is("扫描位置未能恢复，已保留原设置；本次使用全局扫描，可重新选择位置。"),
         // A later scope change keeps the refused document without a second notice: the link's checks below are
         // what show it.
         [](const std::string &) { return true; }},
        {"scan options", "scan-options.json",
         [] { return std::string(R"({"mode":"largeFiles","minimum":"1","maximum":"","unit":"GB"})"); },
         cleaningModel(
             [](SpaceCleaningModel &model) { model.scan().setScanMode(ZazovoruVoda::SpaceCleaningScanMode::cleanup); }),
         is("扫描方式设置无法读取，原文件已保留；本次使用普通清理。"),
         is("扫描方式设置无法读取，原文件已保留；本次使用普通清理。")},
    };

    for (const StoreCase &row : cases) {
        SCOPED_TRACE(row.name);
        fs::remove_all(data);
        fs::remove_all(root / "elsewhere");
        const std::string bytes = row.validBytes();
        ASSERT_FALSE(bytes.empty());
        const fs::path copy = root / "elsewhere" / row.relative;
        writeFile(copy, bytes);
        // The copy is valid: the store opened on a folder holding it as a regular file gives no notice.
        {
            fs::create_directories(data);
            writeFile(data / row.relative, bytes);
            const Seen regular = row.run(data);
            EXPECT_EQ(regular.opened, "ok");
            fs::remove_all(data);
        }
        const fs::path document = data / row.relative;
        fs::create_directories(document.parent_path());
        fs::create_symlink(copy, document);

        const Seen seen = row.run(data);

        EXPECT_TRUE(row.openedAsDamaged(seen.opened)) << seen.opened;
        EXPECT_TRUE(row.saveRefused(seen.saved)) << seen.saved;
        EXPECT_EQ(linkAt(document), "link to " + copy.string());
        EXPECT_EQ(readFile(copy), bytes);
        EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(document.string() + ".previous"))))
            << "the linked bytes were kept as a backup of a document about to be replaced";
        EXPECT_EQ(std::distance(fs::directory_iterator(root / "elsewhere"), fs::directory_iterator()), 1);
    }
}

} // namespace
} // namespace QuorvelDarireri::DocumentLinkStoresTestCases
