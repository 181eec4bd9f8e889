// Every store of a document in the data directory, with a real link standing at the document's name and pointing
// at a valid copy elsewhere: the store must take it for a damaged document, and neither the link nor the copy may
// change, not at the opening and not at the store's next save.

#include "ZazovoruVoda/AIUsage/AIQuotaAlertStore.h"
#include "ZazovoruVoda/AIUsage/AITokenLedgerStore.h"
#include "ZazovoruVoda/Calendar/ReminderStore.h"
#include "ZazovoruVoda/Context/WeatherJSONFileCache.h"
#include "ZazovoruVoda/Context/WorkbenchContextStore.h"
#include "ZazovoruVoda/Device/DeviceLayoutStore.h"
#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Launcher/ConfigurationStore.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceFailure.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceStore.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageStore.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationError.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationStore.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"
#include "ZazovoruVoda/Storage/UserDefaultsDocument.h"
#include "ZazovoruVoda/Workbench/WorkbenchPreferenceStore.h"
#include "ZazovoruVoda/Workbench/WorkbenchTopEntryStore.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;
namespace fs = std::filesystem;

namespace DocumentLinkTestCases {

/// What a call did: "ok", "FileError <kind number> <errno>" or the message of the program's error.
std::string outcomeOf(const std::function<void()> &call)
{
    // The handlers are tried in this order, so a FileError is reported with its kind and errno and
    // the general std::exception comes last.
    try {
        call();
        return "ok";
    } catch (const FileError &error) {
        return "FileError " + std::to_string(static_cast<int>(error.kind())) + " " + std::to_string(error.code());
    } catch (const Error &error) {
        return error.message();
    } catch (const std::exception &error) {
        return std::string("exception ") + error.what();
    }
}

// ELOOP is the errno of an open that refuses to follow a symbolic link. The text has the same form
// as the one outcomeOf builds, so the two can be compared directly.
const std::string kReadRefused =
    "FileError " + std::to_string(static_cast<int>(FileError::Kind::read)) + " " + std::to_string(ELOOP);
// A save expected to end with this text fails at the writing itself; a save expected to end with
// kReadRefused fails earlier, while reading the document that already stands there.
const std::string kWriteRefused =
    "FileError " + std::to_string(static_cast<int>(FileError::Kind::write)) + " " + std::to_string(ELOOP);

/// One store, handed the path of its document.
struct StoreCase
{
    const char *name;
    /// The document's place below the data directory.
    fs::path relative;
    /// Writes a valid document at the path through the store itself.
    std::function<void(const fs::path &)> seed;
    /// Opens the store on the path; the outcome of its load, or the notice it gives.
    std::function<std::string(const fs::path &)> open;
    /// The store's next save after the opening.
    std::function<std::string(const fs::path &)> save;
    // Both outcomes are compared as whole strings, so a different kind, errno or message fails the
    // row.
    std::string openOutcome;
    std::string saveOutcome;
};

// Builds the row for a store that is constructed from its document's path and offers load() and
// save(document). The save is expected to fail with a read error too, as such a store has to read
// the present document before it may replace it.
template <class Store, class Document> StoreCase backedUp(const char *name, fs::path relative, Document document)
{
    // The document is captured by value because the row outlives this call. Each function makes
    // its own store object, so nothing remembered while seeding can influence the opening or the
    // save.
    return {name,
            std::move(relative),
            [document](const fs::path &path) { Store(path).save(document); },
            [](const fs::path &path) { return outcomeOf([&] { (void)Store(path).load(); }); },
            [document](const fs::path &path) { return outcomeOf([&] { Store(path).save(document); }); },
            kReadRefused,
            kReadRefused};
}

std::vector<StoreCase> storeCases()
{
    std::vector<StoreCase> cases;
    {
        DarireriConfiguration configuration;
        configuration.scanDirectories = {"/opt/apps"};
        cases.push_back(backedUp<ConfigurationStore>("launcher configuration", "configuration.json", configuration));
    }
    // This store takes the folder and chooses the file name itself. The last part of the relative
    // path must therefore be the name the store uses, or the test would read and link a file the
    // store does not touch.
    cases.push_back(
        {"reminders", "reminders.json",
         [](const fs::path &path) { ReminderStore(path.parent_path()).save(ReminderSnapshot{}); },
         [](const fs::path &path) { return outcomeOf([&] { (void)ReminderStore(path.parent_path()).load(); }); },
         [](const fs::path &path) {
             return outcomeOf([&] { ReminderStore(path.parent_path()).save(ReminderSnapshot{}); });
         },
         kReadRefused, kReadRefused});
    cases.push_back(backedUp<WorkbenchPreferenceStore>("workbench preferences", "Workbench/preferences.json",
                                                       WorkbenchPreferences{}));
    cases.push_back(backedUp<DeviceLayoutStore>("dashboard layout", "dashboard-layout.json", DeviceDashboardLayout{}));
    cases.push_back(backedUp<WorkbenchTopEntryStore>("top entry", "Workbench/top-entry.json",
                                                     WorkbenchTopEntryPreferences::defaults()));
    // The same document as in the row before, but its next save is the rebuild with defaults. The
    // expected kind is copy rather than read: the rebuild is stopped at its copying step, before
    // any defaults are written.
    cases.push_back(
        {"top entry rebuilt with defaults", "Workbench/top-entry.json",
         [](const fs::path &path) { WorkbenchTopEntryStore(path).save({}); },
         [](const fs::path &path) { return outcomeOf([&] { (void)WorkbenchTopEntryStore(path).load(); }); },
         [](const fs::path &path) {
             return outcomeOf([&] { (void)WorkbenchTopEntryStore(path).rebuildWithDefaults(); });
         },
         kReadRefused,
         "FileError " + std::to_string(static_cast<int>(FileError::Kind::copy)) + " " + std::to_string(ELOOP)});
    // Saving is expected to fail with kind write, not read, so here the refusal comes from the
    // writer.
    cases.push_back({"user defaults", "user-defaults.json",
                     [](const fs::path &path) {
                         // The seed holds one entry and the later save holds none, so a save that
                         // went through the link would also show as changed bytes in the copy.
                         UserDefaultsDocument::save({{"key", PropertyListValue::string("value")}}, path);
                     },
                     [](const fs::path &path) { return outcomeOf([&] { (void)UserDefaultsDocument::load(path); }); },
                     [](const fs::path &path) { return outcomeOf([&] { UserDefaultsDocument::save({}, path); }); },
                     kReadRefused, kWriteRefused});
    cases.push_back({"workbench context", "Workbench/context.json",
                     [](const fs::path &path) { WorkbenchContextStore(path.parent_path()).save({}); },
                     [](const fs::path &path) {
                         // This load reports a failure through a message in its result instead of
                         // an exception, so the message itself is the outcome and its absence
                         // counts as "ok".
                         WorkbenchContextStore store(path.parent_path());
                         return store.load().message.value_or("ok");
                     },
                     [](const fs::path &path) {
                         // Load and save share one object here, unlike in the other rows: the
                         // expected message is that of a store whose own load has failed. The
                         // load's result is dropped because the open function already checks it.
                         WorkbenchContextStore store(path.parent_path());
                         (void)store.load();
                         return outcomeOf([&] { (void)store.save({}); });
                     },
                     std::string(WorkbenchContextStore::kLoadFailureMessage),
                     std::string(WorkbenchContextStore::kProtectedSaveMessage)});
    // As with the user defaults, the opening is refused by the reader and the save by the writer.
    cases.push_back({"weather cache", "Workbench/weather-cache.json",
                     [](const fs::path &path) { WeatherJSONFileCache(path).save({}); },
                     [](const fs::path &path) { return outcomeOf([&] { (void)WeatherJSONFileCache(path).load(); }); },
                     [](const fs::path &path) { return outcomeOf([&] { WeatherJSONFileCache(path).save({}); }); },
                     kReadRefused, kWriteRefused});
    // The expected text comes from throwing the store's own error through outcomeOf, so a new
    // wording of that error needs no change in this row.
    cases.push_back(
        {"API balances", "api-balances.json",
         [](const fs::path &path) { APIBalanceStore{path}.save(APIBalanceDocument()); },
         [](const fs::path &path) { return outcomeOf([&] { (void)APIBalanceStore{path}.load(); }); },
         [](const fs::path &path) { return outcomeOf([&] { APIBalanceStore{path}.save(APIBalanceDocument()); }); },
         // The store refuses a link on the way to its document before it reads.
         outcomeOf([] { throw APIBalanceFailure::storage(); }), outcomeOf([] { throw APIBalanceFailure::storage(); })});
    cases.push_back({"provider usage", "provider-usage.json",
                     [](const fs::path &path) { ProviderUsageStore{path}.save(ProviderUsageDocument{}); },
                     [](const fs::path &path) { return outcomeOf([&] { (void)ProviderUsageStore{path}.load(); }); },
                     [](const fs::path &path) {
                         return outcomeOf([&] { ProviderUsageStore{path}.save(ProviderUsageDocument{}); });
                     },
                     kReadRefused, kReadRefused});
    // One text serves both outcomes, since the opening and the save are expected to fail with the
    // same storage error.
    const std::string usageRefused = outcomeOf([] { throw UsagePresentationError::storage(); });
    cases.push_back({"usage card preferences", "display-preferences.json",
                     [](const fs::path &path) { UsagePresentationStore{path}.save(UsagePresentationPreferences()); },
                     [](const fs::path &path) { return outcomeOf([&] { (void)UsagePresentationStore{path}.load(); }); },
                     [](const fs::path &path) {
                         return outcomeOf([&] { UsagePresentationStore{path}.save(UsagePresentationPreferences()); });
                     },
                     usageRefused, usageRefused});
    // Written out literally, so the row fails if the store's wording changes. It says that the
    // quota alert file cannot be read or is too large and that the original file was kept.
    const std::string alertsRefused = "额度提醒文件无法读取或过大，原文件已保留。";
    cases.push_back({"AI quota alerts", "AIUsage/quota-alerts.json",
                     [](const fs::path &path) { AIQuotaAlertStore{path}.save(AIQuotaAlertConfiguration{}); },
                     [](const fs::path &path) { return outcomeOf([&] { (void)AIQuotaAlertStore{path}.load(); }); },
                     [](const fs::path &path) {
                         return outcomeOf([&] { AIQuotaAlertStore{path}.save(AIQuotaAlertConfiguration{}); });
                     },
                     alertsRefused, alertsRefused});
    // The same kind of message for the token history file; it too must match the store's text
    // character for character.
    const std::string ledgerRefused = "Token 历史文件无法读取或过大，原文件已保留。";
    cases.push_back(
        {"AI token ledger", "AIUsage/token-ledger.json",
         [](const fs::path &path) { AITokenLedgerStore{path}.save(AITokenLedger(Date::now())); },
         [](const fs::path &path) { return outcomeOf([&] { (void)AITokenLedgerStore{path}.load(Date::now()); }); },
         [](const fs::path &path) {
             return outcomeOf([&] { AITokenLedgerStore{path}.save(AITokenLedger(Date::now())); });
         },
         ledgerRefused, ledgerRefused});
    return cases;
}

/// The link itself, as the file system describes it: "link to <target>", or what stands there instead.
std::string linkAt(const fs::path &path)
{
    // The status is taken without following the link, so a dangling link still counts as one. With
    // the error_code overload a missing path gives "no link" instead of an exception.
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error)))
        return "no link";
    // Gives the target exactly as it is stored in the link, without resolving it, so a link
    // recreated with another spelling of the same place would be noticed.
    return "link to " + fs::read_symlink(path, error).string();
}

} // namespace DocumentLinkTestCases

using namespace DocumentLinkTestCases;

// For every row a valid document is made elsewhere, a link to it is put at the store's place, and
// then the store is opened and saved. After each of the two steps both the link and the copy are
// compared with their earlier state.
TEST(DocumentLinkTest, EveryStoreTakesALinkToAValidCopyForADamagedDocumentAndNeverReplacesIt)
{
    for (const StoreCase &row : storeCases()) {
        SCOPED_TRACE(row.name);
        // A fresh folder for each row, because rows may share a document: two of them use
        // "Workbench/top-entry.json", and files of the first must not be found by the second.
        TemporaryFolder folder;
        // The copy keeps the whole relative path, since the stores that are handed only a folder
        // look for their own file name in it.
        const fs::path copy = folder / "elsewhere" / row.relative;
        row.seed(copy);
        const std::string copyBytes = TemporaryFolder::read(copy);
        // Without this check an empty seed would make the later byte comparisons meaningless.
        ASSERT_FALSE(copyBytes.empty());
        // The store reads the copy at its own place: the copy is valid.
        ASSERT_EQ(row.open(copy), "ok");
        // Listed after the seeding and the first opening, so files a store makes beside its
        // document in these steps do not count as changes later.
        const std::vector<std::string> copyFolderBefore = folder.entries(copy.parent_path());

        const fs::path document = folder / "data" / row.relative;
        // The seeding made only the folders of the copy; the link needs its own parent folder
        // before it can be created.
        fs::create_directories(document.parent_path());
        fs::create_symlink(copy, document);

        EXPECT_EQ(row.open(document), row.openOutcome);
        EXPECT_EQ(linkAt(document), "link to " + copy.string());
        EXPECT_EQ(TemporaryFolder::read(copy), copyBytes);

        // The save runs with the link still in place, as the comparison above has shown, and so
        // meets the same situation as the opening.
        EXPECT_EQ(row.save(document), row.saveOutcome);
        EXPECT_EQ(linkAt(document), "link to " + copy.string()) << "the save replaced the link";
        EXPECT_EQ(TemporaryFolder::read(copy), copyBytes);
        // Nothing beside the link: no backup of the linked bytes, no preserved copy, no temporary file.
        EXPECT_EQ(folder.entries(document.parent_path()), std::vector<std::string>{row.relative.filename().string()});
        // A store that resolved the link first could leave its backup or temporary file beside the
        // target, which the listing of the link's own folder would not show.
        EXPECT_EQ(folder.entries(copy.parent_path()), copyFolderBefore);
    }
}

// Reads the same link with the default setting, with refusal asked for and with following asked
// for, and a regular file as the control.
TEST(DocumentLinkTest, TheDocumentReaderRefusesALinkAndFollowsOneOnlyWhenAskedTo)
{
    TemporaryFolder folder;
    const fs::path target = folder.write("target.json", "{}");
    fs::create_symlink(target, folder / "link.json");
    // The target does not exist, so following the link would end in a "not found" error. The
    // expected ELOOP shows that the link itself is judged, whatever it points at.
    fs::create_symlink(folder / "missing.json", folder / "dangling.json");

    const struct
    {
        const char *name;
        fs::path path;
        // Each row spells out its call so that the default argument is tested as such, apart from
        // an explicit Links::refuse. The cap of 64 plays no part, as the contents are two bytes
        // long.
        std::function<DocumentFile::Contents(const fs::path &)> read;
        std::string outcome;
    } cases[] = {
        {"a link by default", folder / "link.json", [](const fs::path &path) { return DocumentFile::read(path, 64); },
         kReadRefused},
        {"a link refused", folder / "link.json",
         [](const fs::path &path) { return DocumentFile::read(path, 64, DocumentFile::Links::refuse); }, kReadRefused},
        {"a dangling link by default", folder / "dangling.json",
         [](const fs::path &path) { return DocumentFile::read(path, 64); }, kReadRefused},
        {"a link followed", folder / "link.json",
         [](const fs::path &path) { return DocumentFile::read(path, 64, DocumentFile::Links::follow); }, "ok {}"},
        {"a regular file", target, [](const fs::path &path) { return DocumentFile::read(path, 64); }, "ok {}"},
    };
    for (const auto &row : cases) {
        std::string bytes;
        std::string outcome = outcomeOf([&] { bytes = row.read(row.path).bytes; });
        // The bytes are added only after a successful read: the target's "{}" gives "ok {}", while
        // a refusal stays the bare error text.
        if (outcome == "ok")
            outcome += " " + bytes;
        EXPECT_EQ(outcome, row.outcome) << row.name;
    }
}

// Covers the stricter of the two writers, which refuses a link at the document's name, first with
// links of both kinds and then with ordinary targets.
TEST(DocumentLinkTest, TheDocumentWriterRefusesALinkAtTheTargetAndKeepsIt)
{
    const struct
    {
        const char *name;
        bool dangling;
    } cases[] = {{"a link to a file", false}, {"a dangling link", true}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        TemporaryFolder folder;
        const fs::path target = folder / "elsewhere.json";
        // In the dangling case the target is left unmade, so that anything found there afterwards
        // was created through the link.
        if (!row.dangling)
            folder.write("elsewhere.json", "keep me");
        fs::create_directories(folder / "data");
        fs::create_symlink(target, folder / "data/doc.json");

        EXPECT_EQ(outcomeOf([&] { ProtectedAtomicFile::writeDocument("new", folder / "data/doc.json"); }),
                  kWriteRefused);
        EXPECT_EQ(linkAt(folder / "data/doc.json"), "link to " + target.string());
        // The link must be the folder's sole entry, so a temporary file has to be gone after the
        // refusal as well.
        EXPECT_EQ(folder.entries("data"), std::vector<std::string>{"doc.json"}) << "no temporary file left";
        // Opening a dangling link for creation would make the file it points at. The status is
        // taken without following, so any entry at the target would be seen.
        if (row.dangling)
            EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
        else
            EXPECT_EQ(TemporaryFolder::read(target), "keep me");
    }

    // A regular file and a missing name are written as by the plain writer.
    TemporaryFolder folder;
    // The scoped folder of the loop is gone by now; this part has its own and contains no link.
    folder.write("doc.json", "old");
    ProtectedAtomicFile::writeDocument("new", folder / "doc.json");
    // The folder "made" does not exist yet, so this writer also has to create missing folders.
    ProtectedAtomicFile::writeDocument("fresh", folder / "made/fresh.json");
    EXPECT_EQ(TemporaryFolder::read(folder / "doc.json"), "new");
    // The replaced file ends up readable and writable by the owner alone, as with the plain
    // writer's default.
    EXPECT_EQ(TemporaryFolder::mode(folder / "doc.json"), 0600u);
    EXPECT_EQ(TemporaryFolder::read(folder / "made/fresh.json"), "fresh");
}
