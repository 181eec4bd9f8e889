/*
 * Gives the cleaning model checks their fixture folders, their fakes and models, and the waits and
 * lookups that they share. A typical check makes a fixture, then a mover and a model through
 * CheckRun, which keeps both alive, and then starts work and waits for it before it reads rows,
 * files or history. The waits turn the model's callbacks into a plain true or false with a time
 * limit. The remaining helpers reduce rows and files to IDs, texts and sums that are easy to
 * compare.
 */
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelCheckRun.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/SpaceCleaningPageFixture.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryStore.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QStringDecoder>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace QuorvelDarireri::SpaceCleaningModelChecks {

void CheckRun::record(bool passed, const QString &title)
{
    recordCheckResult(passed, title, checks, failures);
}

// The run owns the mover and the caller gets a reference. It stays valid when more movers are
// added, because the vector holds pointers and the objects themselves do not move.
ZazovoruVoda::FakeSpaceCleaningFileOperator &CheckRun::makeMover(const Fixture &fixture, bool gateFirst)
{
    movers.push_back(SpaceCleaningCheckMover::make(fixture.home, fixture.trash, gateFirst,
                                                   scaledCheckTime(SpaceCleaningCheckMover::kGateTimeout)));
    return *movers.back();
}

// Builds a model on the fixture's folders with its own two executors. The mover is passed as a
// bare pointer, so it must live as long as the model; one from makeMover() belongs to this same
// run.
SpaceCleaningModel &CheckRun::makeModel(const Fixture &fixture, ZazovoruVoda::SpaceCleaningFileOperating &mover,
                                        std::optional<ZazovoruVoda::SpaceCleaningEnvironment> environment)
{
    // Holds the executors and the model together, since the services keep plain pointers to the
    // executors. Storing it in models moves only the outer pointer, so those addresses stay valid.
    auto checked = std::make_unique<CheckedModel>();
    SpaceCleaningServices services;
    services.mover = &mover;
    services.workExecutor = checked->work.get();
    services.projectionExecutor = checked->projections.get();
    // No reader of this machine's programs and no variables of this process: a scan sees the fixture home alone,
    // with its cache, data and configuration folders at their defaults below it.
    services.environment = environment.value_or(ZazovoruVoda::SpaceCleaningEnvironment{});
    // Fixed empty answers keep the tools and applications that happen to run on this machine from
    // influencing a check.
    services.toolActivity = [] { return SpaceCleaningToolReading{}; };
    services.runningApplications = [] { return std::vector<ZazovoruVoda::SpaceCleaningURL>{}; };
    services.progressIntervalSeconds = 0;
    checked->model = std::make_unique<SpaceCleaningModel>(fixture.data, fixture.home, std::move(services));
    models.push_back(std::move(checked));
    return *models.back()->model;
}

std::chrono::milliseconds scaledCheckTime(std::chrono::milliseconds time)
{
    return CheckWait::scaled(time);
}

// Returns false if the model is not idle within 30 s, stretched by the check time scale. The flag
// is shared with the callback because a callback that comes after the time limit would otherwise
// write to a local that no longer exists.
bool awaitIdle(SpaceCleaningModel &model)
{
    auto finished = std::make_shared<bool>(false);
    model.waitUntilIdle([finished] { *finished = true; });
    return CheckWait::until([finished] { return *finished; }, scaledCheckTime(std::chrono::seconds(30)));
}

// Waits for the result list alone, in the same way and with the same limit as awaitIdle().
bool awaitProjection(SpaceCleaningModel &model)
{
    auto finished = std::make_shared<bool>(false);
    model.results().waitForResultProjection([finished] { *finished = true; });
    return CheckWait::until([finished] { return *finished; }, scaledCheckTime(std::chrono::seconds(30)));
}

// Replaces any existing content and needs the parent folder to exist; writeFile() creates it
// first.
void writeText(const std::filesystem::path &path, const std::string &text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closed before the test, so that an error while flushing the last bytes is noticed too.
    file.close();
    if (!file)
        throw std::filesystem::filesystem_error("cannot write the fixture file", path,
                                                std::make_error_code(std::errc::io_error));
}

void writeFile(const std::filesystem::path &path, const std::string &text)
{
    std::filesystem::create_directories(path.parent_path());
    writeText(path, text);
}

// Sets the access and the modification time to the same instant, and follows a symbolic link to
// its target.
void setModified(const std::filesystem::path &path, double unixSeconds)
{
    // Rounds down and not towards zero, so the nanoseconds never turn negative: 12.25 becomes 12 s
    // and 250,000,000 ns, and -1.5 becomes -2 s and 500,000,000 ns.
    const auto whole = static_cast<std::time_t>(std::floor(unixSeconds));
    const timespec when{whole, static_cast<long>((unixSeconds - double(whole)) * 1e9)};
    const timespec times[2] = {when, when};
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0)
        throw std::filesystem::filesystem_error("cannot set the fixture file's date", path,
                                                std::error_code(errno, std::generic_category()));
}

ZazovoruVoda::SpaceCleaningURL folderURL(const std::filesystem::path &path)
{
    return ZazovoruVoda::SpaceCleaningURL::fileURL(path.string(), true);
}

// Compares standardized paths on both sides, so different spellings of one path can meet. The
// result points into rows and is valid only while that vector is unchanged; it is null if no row
// fits.
const CleaningItemDisplay *rowAt(const std::vector<CleaningItemDisplay> &rows, const std::filesystem::path &path)
{
    const std::string wanted = ZazovoruVoda::SpaceCleaningURL::fileURL(path.string()).standardized().path();
    for (const CleaningItemDisplay &row : rows)
        if (row.url.standardized().path() == wanted)
            return &row;
    return nullptr;
}

const CleaningItemDisplay *rowWithID(const std::vector<CleaningItemDisplay> &rows, const ZazovoruVoda::Uuid &id)
{
    for (const CleaningItemDisplay &row : rows)
        if (row.id == id)
            return &row;
    return nullptr;
}

CleaningIDSet idSet(const std::vector<CleaningItemDisplay> &rows)
{
    CleaningIDSet ids;
    for (const CleaningItemDisplay &row : rows)
        ids.insert(row.id);
    return ids;
}

CleaningIDSet idSet(const CleaningItemList &rows)
{
    CleaningIDSet ids;
    for (const CleaningItemDisplay &row : rows)
        ids.insert(row.id);
    return ids;
}

void chooseMethod(SpaceCleaningModel &model, ZazovoruVoda::SpaceCleaningMethod method, bool remember)
{
    SpaceCleaningPageFixture::setMethodChoice(model, method, remember);
}

// A file that cannot be opened reads as empty text, just like an empty file. Use readWrittenText()
// where that difference matters.
std::string readText(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Throws for a missing file, a failed read or invalid UTF-8, with the file name in the message.
std::string readWrittenText(const std::filesystem::path &path)
{
    // With an error code the test returns false for a missing path instead of throwing, so that
    // case ends in the same kind of exception as the others.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        throw std::runtime_error(path.filename().string() + " cannot be read as UTF-8 text: it is not a file");
    std::ifstream file(path, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(file), {});
    if (!file.is_open() || file.bad())
        throw std::runtime_error(path.filename().string() + " cannot be read as UTF-8 text: the read failed");
    // Decoding serves only to test the encoding; the caller gets the bytes exactly as they were
    // read.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    if (decoder.hasError())
        throw std::runtime_error(path.filename().string() + " cannot be read as UTF-8 text: it is not UTF-8");
    return bytes;
}

// Creates Downloads and the Trash folder but not the state folder. Each name must be a plain file
// name, as no subfolder is made for it; "a.txt" gets the content "payload-a.txt".
Fixture makeFixture(const std::filesystem::path &root, const std::vector<std::string> &files)
{
    Fixture fixture{root, root / "state", root / "fake-trash"};
    std::filesystem::create_directories(root / "Downloads");
    std::filesystem::create_directories(fixture.trash);
    for (const std::string &name : files)
        writeText(root / "Downloads" / name, "payload-" + name);
    return fixture;
}

void toggleAll(SpaceCleaningModel &model, const std::vector<ZazovoruVoda::Uuid> &ids)
{
    for (const ZazovoruVoda::Uuid &id : ids)
        model.results().toggleItemSelection(id);
}

std::vector<ZazovoruVoda::Uuid> idsOf(const std::vector<CleaningItemDisplay> &rows)
{
    std::vector<ZazovoruVoda::Uuid> ids;
    for (const CleaningItemDisplay &row : rows)
        ids.push_back(row.id);
    return ids;
}

std::vector<ZazovoruVoda::Uuid> idsOf(const CleaningItemList &rows)
{
    std::vector<ZazovoruVoda::Uuid> ids;
    for (const CleaningItemDisplay &row : rows)
        ids.push_back(row.id);
    return ids;
}

// Runs a whole cleanup: scan, select each row, choose the Trash, start and wait. An empty result
// throws, because the checks that build on this would otherwise have nothing to look at.
void scanAndTrashAll(SpaceCleaningModel &model)
{
    model.scan().startScan();
    awaitIdle(model);
    if (model.results().items().empty())
        throw CheckError("the scan listed no result row");
    // The IDs are copied before the first toggle, so the loop does not walk through the model's
    // own list while changing the selection.
    toggleAll(model, idsOf(model.results().items()));
    // Passes the current remember setting back in, so that only the method changes.
    chooseMethod(model, ZazovoruVoda::SpaceCleaningMethod::trash, model.processing().rememberMethod());
    model.processing().requestCleanup();
    awaitIdle(model);
}

// Looks up to 300 times with a pause of 10 ms, about 3 s in all, and once more after the last
// pause.
bool waitUntilReached(const ZazovoruVoda::FakeSpaceCleaningFileOperator &mover)
{
    for (int look = 0; look < 300; ++look) {
        if (mover.reached())
            return true;
        CheckWait::settle(std::chrono::milliseconds(10));
    }
    return mover.reached();
}

// Opens a separate store on the fixture's history file, so the records do not come from the
// model's own state.
std::vector<ZazovoruVoda::SpaceCleaningRecord> historyRecords(const Fixture &fixture)
{
    const ZazovoruVoda::SpaceCleaningHistoryStore store(
        ZazovoruVoda::SpaceCleaningURL::fileURL((fixture.data / "history.json").string()));
    return store.records();
}

// Works on the text of the normalized paths and resolves no link. With the home /tmp/h,
// /tmp/h/Downloads/a gives Downloads/a, while /tmp/h itself and /tmp/h2/a give the marker text.
// The home must have no separator at its end.
std::string fixtureRelativePath(const ZazovoruVoda::SpaceCleaningURL &url, const std::filesystem::path &home)
{
    const std::string path = std::filesystem::path(url.path()).lexically_normal().string();
    const std::string prefix = home.lexically_normal().string() + "/";
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0)
        return "<outside fixture home>";
    return path.substr(prefix.size());
}

std::string describeItems(const std::vector<CleaningItemDisplay> &rows, const std::filesystem::path &home)
{
    std::vector<std::string> texts;
    for (const CleaningItemDisplay &row : rows)
        texts.push_back(fixtureRelativePath(row.url, home) + "|" + std::string(ZazovoruVoda::rawValue(row.kind)) + "|" +
                        std::string(rawValue(row.group)));
    // Sorted so that the text does not depend on the order of the rows; it can then be compared
    // with one fixed string.
    std::sort(texts.begin(), texts.end());
    std::string joined;
    for (const std::string &text : texts)
        joined += (joined.empty() ? "" : ", ") + text;
    return joined;
}

// Keeps the order in which the rows are shown. Unlike fixtureRelativePath(), it leaves a path
// outside the home as it is and normalizes nothing.
std::vector<std::string> visibleRelativePaths(const SpaceCleaningModel &model, const std::filesystem::path &home)
{
    std::vector<std::string> paths;
    const std::string prefix = home.string() + "/";
    for (const CleaningItemDisplay &row : model.results().visibleItems()) {
        std::string path = row.url.path();
        // Searches from the start after each removal, as joining the remaining parts can form the
        // prefix anew. The path shrinks each time, so the loop ends.
        for (std::size_t at = path.find(prefix); at != std::string::npos; at = path.find(prefix))
            path.erase(at, prefix.size());
        paths.push_back(path);
    }
    return paths;
}

std::uint64_t totalAllocatedBytes(const CleaningItemList &rows)
{
    std::uint64_t total = 0;
    for (const CleaningItemDisplay &row : rows)
        total += row.allocatedBytes;
    return total;
}

bool hasSymbolicLinkRow(const std::vector<CleaningItemDisplay> &rows)
{
    return std::any_of(rows.begin(), rows.end(), [](const CleaningItemDisplay &row) {
        return row.kind == ZazovoruVoda::SpaceCleaningKind::symbolicLink;
    });
}

bool hasRowNamed(const std::vector<CleaningItemDisplay> &rows, const std::string &name)
{
    return std::any_of(rows.begin(), rows.end(), [&name](const CleaningItemDisplay &row) { return row.name == name; });
}

bool mentionsOneSymbolicLink(const std::vector<std::string> &texts)
{
    return std::any_of(texts.begin(), texts.end(),
                       [](const std::string &text) { return text.find("1 个符号链接") != std::string::npos; });
}

// Takes the first match in row order. The pointer leads into rows, or is null if no row has this
// kind.
const CleaningItemDisplay *firstOfKind(const std::vector<CleaningItemDisplay> &rows,
                                       ZazovoruVoda::SpaceCleaningKind kind)
{
    const auto found =
        std::find_if(rows.begin(), rows.end(), [kind](const CleaningItemDisplay &row) { return row.kind == kind; });
    return found == rows.end() ? nullptr : &*found;
}

} // namespace QuorvelDarireri::SpaceCleaningModelChecks
