/*
 * Drives the update engine from the check for a release to the hand-over at the quit, with real
 * signatures, archives, file claims and HTTP against a local server. The fixture builds a live
 * tree of build 100 and publishes a signed feed for build 101; a test then changes what the server
 * or the disk holds, makes a controller and waits on the event loop for its phase. Three effects
 * are recorded instead of carried out: preparing the relaunch, terminating the program and
 * starting the finisher. What a test sets up on the server, in the defaults or in the limits must
 * come before the step that reads it.
 */
#include "QuorvelDarireri/Updates/PrefixUpdateEngine.h"

#include "QuorvelDarireri/Fakes/LocalHttpServer.h"
#include "QuorvelDarireri/Platform/HTTPUpdateTransfer.h"
#include "QuorvelDarireri/Platform/Linux/FlockUpdateClaims.h"
#include "QuorvelDarireri/Platform/Linux/LibarchiveUpdateArchive.h"
#include "QuorvelDarireri/Platform/Linux/PrefixUpdateInstaller.h"
#include "QuorvelDarireri/Platform/QtNetworkHTTPTransport.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/UpdateArchiveWriter.h"
#include "QuorvelDarireri/Updates/AppUpdateController.h"
#include "QuorvelDarireri/Updates/UpdateFinisher.h"
#include "QuorvelDarireri/Updates/WorkbenchUpdateDialog.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidUpdateEntry.h"

#include "ZazovoruVoda/Updates/AppUpdateChannel.h"
#include "ZazovoruVoda/Updates/UpdateFeed.h"

#include "Support/TemporaryFolder.h"
#include "Support/UpdatePublisher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>

using namespace QuorvelDarireri;
using QuorvelDarireriTests::UpdateArchiveEntry;
using ZazovoruVoda::Json;
using ZazovoruVoda::PropertyListValue;
using ZazovoruVoda::UpdateMode;
using ZazovoruVodaTests::TemporaryFolder;
namespace Channel = ZazovoruVoda::AppUpdateChannel;
namespace fs = std::filesystem;

namespace PrefixUpdateEngineTestCases {

namespace {

// Serves both as the route on the local server and as the tail of the https address in the
// information document; the two must stay equal for the check to find the feed.
constexpr const char *kFeedPath = "/quorvel/feed.json";
constexpr const char *kArchivePath = "/quorvel/quorvel-2.0.1-x86_64.tar.gz";
// Kept as text and parsed where it is used: feed() publishes it as the issue time, and the replay
// row stores the same value plus one as the last one seen.
constexpr const char *kIssuedAt = "1798761600";

// A file that cannot be opened reads as an empty string, without an error, so comparing with
// expected text also fails when the file is missing. Binary mode and stream buffer iterators keep
// every byte, whitespace included.
std::string read(const fs::path &path)
{
    std::ifstream input(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), {}};
}

/// Every path below `folder`, for comparing a tree before and after.
std::vector<std::string> listing(const fs::path &folder)
{
    std::vector<std::string> names;
    // With the error code, a missing folder yields an empty list instead of an exception. An empty
    // listing of the cache therefore means that nothing is in it, whether or not the folder
    // exists.
    std::error_code ignored;
    for (const auto &entry : fs::recursive_directory_iterator(folder, ignored))
        names.push_back(fs::relative(entry.path(), folder).string());
    // Directory iteration has no defined order; sorting makes two listings of the same tree equal.
    std::sort(names.begin(), names.end());
    return names;
}

/// Every entry below `folder` with what it is: a file's bytes and mode, a link's target, a folder's mode. Two equal
/// maps are the same tree byte for byte.
std::map<std::string, std::string> contents(const fs::path &folder)
{
    std::map<std::string, std::string> found;
    std::error_code ignored;
    for (const auto &entry : fs::recursive_directory_iterator(folder, ignored)) {
        // Asks about the entry itself and does not follow links, so a link is recorded by its
        // target even if that target is missing or is a folder.
        const auto status = fs::symlink_status(entry.path());
        // The mode is written in decimal: permissions 0644 appear as 420. That is enough for
        // comparing two maps, which is the use made of it.
        const std::string mode = std::to_string(unsigned(status.permissions() & fs::perms::all));
        std::string what;
        if (fs::is_symlink(status))
            what = "link " + fs::read_symlink(entry.path()).string();
        else if (fs::is_directory(status))
            what = "folder " + mode;
        else
            what = "file " + mode + " " + read(entry.path());
        found.emplace(fs::relative(entry.path(), folder).string(), what);
    }
    return found;
}

/// An uncompressed tar of one regular file whose header declares `size` bytes (in the base-256 form a size past
/// 8 GiB takes) but which carries only `data`: an archive claiming a huge entry without being huge.
std::string tarWithDeclaredSize(const std::string &name, long long size, const std::string &data)
{
    // One tar header block of 512 bytes. The NUL fill also terminates the text fields, so the
    // copies below need to write just their digits. The name has to fit the 100 bytes before the
    // mode field.
    std::string header(512, '\0');
    std::copy(name.begin(), name.end(), header.begin());
    std::memcpy(&header[100], "0000644", 7);
    std::memcpy(&header[108], "0000000", 7);
    std::memcpy(&header[116], "0000000", 7);
    // The high bit of the first size byte selects the binary form. The loop then stores the low
    // eight bytes in big-endian order at 128 to 135. For 10 GiB, which is 0x280000000, byte 131
    // becomes 0x02, byte 132 becomes 0x80 and the rest stay zero.
    header[124] = char(0x80);
    for (int index = 0; index < 8; ++index)
        header[135 - index] = char((size >> (8 * index)) & 0xFF);
    std::memcpy(&header[136], "00000000000", 11);
    header[156] = '0';
    // Six bytes, so the NUL that ends the magic is copied too; the version after it is two digits
    // with no terminator.
    std::memcpy(&header[257], "ustar", 6);
    std::memcpy(&header[263], "00", 2);
    // The checksum is defined over the header with its own field read as eight spaces, so this
    // fill has to come before the sum, and every other field has to be final by now.
    std::fill(header.begin() + 148, header.begin() + 156, ' ');
    unsigned sum = 0;
    for (const char byte : header)
        sum += static_cast<unsigned char>(byte);
    // Writes six octal digits and a NUL into bytes 148 to 154, leaving the last byte of the field
    // for the space that follows.
    std::snprintf(&header[148], 8, "%06o", sum);
    header[155] = ' ';
    std::string body = data;
    // Pads the data to a whole block; anything beyond 512 bytes would be cut off. The 1024 zero
    // bytes appended below are the two empty blocks that end a tar.
    body.resize(512, '\0');
    return header + body + std::string(1024, '\0');
}

/// The info document of a release tree: its install kind, build and version.
std::string releaseInfo(const std::string &build, const std::string &version)
{
    // Build and version are both written as JSON strings. Rows that need a missing build, a
    // numeric build or broken JSON spell out their document by hand instead.
    return Json{{"QuorvelInstallKind", "prefix"}, {"CFBundleVersion", build}, {"CFBundleShortVersionString", version}}
               .dump() +
           "\n";
}

/// `bytes` as a gzip stream, whatever they are.
std::string gzipped(const std::string &bytes)
{
    // Gzip can make short or incompressible input longer than it was, so the buffer has 4096 bytes
    // to spare beyond the input.
    std::vector<char> buffer(bytes.size() + 4096);
    std::size_t used = 0;
    archive *writer = archive_write_new();
    archive_write_add_filter_gzip(writer);
    // The raw format adds no container of its own, so unpacking the gzip layer gives back exactly
    // the input. It still needs one regular file entry to carry the data.
    archive_write_set_format_raw(writer);
    archive_write_open_memory(writer, buffer.data(), buffer.size(), &used);
    archive_entry *entry = archive_entry_new();
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_size(entry, la_int64_t(bytes.size()));
    archive_write_header(writer, entry);
    archive_write_data(writer, bytes.data(), bytes.size());
    archive_entry_free(entry);
    // Closing flushes the compressor into the buffer, so the count of used bytes is complete only
    // after this call.
    archive_write_close(writer);
    archive_write_free(writer);
    return std::string(buffer.data(), used);
}

/// A per-user prefix with a live tree (build 100), a signed feed offering build 101 with its archive on a local
/// server, the real controller and engine over real defaults, and the real Qt transfer sent to the server.
class PrefixUpdateEngineTest : public ::testing::Test
{
public:
    // The order matters: feed() takes its length and digest from the archive member, so the
    // archive must be written and read before the feed is published. reset() calls this again on a
    // folder whose live tree still exists, so each step has to cope with what is already there.
    void SetUp() override
    {
        fs::create_directories(installer.liveTree());
        std::ofstream(installer.liveTree() / "quorvel") << "old program";
        fs::create_directories(installer.liveTree() / "resources");
        std::ofstream(installer.liveTree() / "resources/notes.txt") << "old notes";
        // On a repeated run the link already exists and creating it fails; the error is ignored
        // because the link from the first run is the one wanted.
        std::error_code ignored;
        fs::create_symlink("quorvel", installer.liveTree() / "quorvel-link", ignored);
        ASSERT_TRUE(QuorvelDarireriTests::writeUpdateArchive(
            folder / "archive.tar.gz",
            QuorvelDarireriTests::updateProgramTree("new program", releaseInfo("101", "2.0.1"))));
        archive = read(folder / "archive.tar.gz");
        publish(feed());
        server.routes[kArchivePath] = LocalHttpServer::Response(200, QByteArray::fromStdString(archive));
        defaults = std::make_unique<UserDefaults>(UserDefaults::locationIn((folder / "defaults").string()));
    }

    // Given to both the controller and the engine. The public key is the publisher's, so feeds
    // signed by this fixture verify, and the automatic checks are off, so that a check is one the
    // test asked for.
    Json information() const
    {
        return {
            {"CFBundleVersion", "100"},
            {Channel::kFeedKey, std::string("https://updates.example.org") + kFeedPath},
            {Channel::kPublicKeyKey, ZazovoruVoda::Base64::encode(publisher.publicKey())},
            {Channel::kAutomaticChecksKey, false},
            {Channel::kAutomaticUpdatingKey, false},
            {Channel::kAllowsAutomaticUpdatesKey, false},
            {Channel::kVerifyBeforeExtractionKey, true},
            {Channel::kRequireSignedFeedKey, true},
        };
    }

    // The defaults describe the good archive. A caller can replace the address or the declared
    // length, while the digest is still computed from the archive member, so both can be made to
    // disagree with what is served.
    Json feed(std::string url = std::string("https://downloads.example.org") + kArchivePath,
              std::optional<std::int64_t> length = std::nullopt) const
    {
        const Json archiveEntry = {{"url", std::move(url)},
                                   {"length", length.value_or(std::int64_t(archive.size()))},
                                   {"sha256", ZazovoruVodaTests::sha256Hex(archive)}};
        return {{"issuedAt", std::stoll(kIssuedAt)},
                {"items", Json::array({{{"build", "101"},
                                        {"version", "2.0.1"},
                                        {"description", "<p>Faster</p>"},
                                        {"archives", {{"x86_64", archiveEntry}}}}})}};
    }

    // Signs the very bytes that are served, since a second serialisation need not be identical. A
    // signature passed in replaces the right one, and it is served beside the feed under the same
    // path with .sig added.
    void publish(const Json &document, std::optional<std::string> signature = std::nullopt)
    {
        const std::string bytes = document.dump();
        server.routes[kFeedPath] = LocalHttpServer::Response(200, QByteArray::fromStdString(bytes));
        server.routes[QByteArray(kFeedPath) + ".sig"] =
            LocalHttpServer::Response(200, QByteArray::fromStdString(signature.value_or(publisher.sign(bytes))));
    }

    /// `bytes` as the archive, published with a feed that signs their length and digest: what the server sends is
    /// exactly what the publisher signed.
    void serveArchiveBytes(const std::string &bytes)
    {
        // feed() reads the archive member, so the bytes are swapped in just for the signing.
        // Putting the old value back lets a later publish(feed()) describe the archive from SetUp
        // again.
        const std::string signedArchive = archive;
        archive = bytes;
        server.routes[kArchivePath] = LocalHttpServer::Response(200, QByteArray::fromStdString(bytes));
        publish(feed());
        archive = signedArchive;
    }

    // The callbacks capture the fixture, and the options point at its members, so a controller
    // must not outlive the test that made it. Limits, defaults and information are read when the
    // factory runs, so they have to be arranged before that.
    std::unique_ptr<AppUpdateController> makeController(bool perUser = true)
    {
        AppUpdateController::Options options;
        options.owner.setPreparingUpdateRelaunch = [this](bool preparing) { preparingRelaunch = preparing; };
        options.monitorsNetwork = false;
        options.engineFactory = [this, perUser](AppUpdateController &controller) {
            PrefixUpdateEngine::Options engine;
            // A null installer is how the engine is told that this install is not a per-user one;
            // the last test relies on it.
            engine.installer = perUser ? &installer : nullptr;
            engine.claims = &claims;
            engine.information = information();
            engine.architecture = "x86_64";
            engine.cacheFolder = cache;
            engine.limits = limits;
            engine.transfer = &transfer;
            engine.archive = &archives;
            engine.defaults = defaults.get();
            // Counts the request instead of quitting, which would end the test process. Tests then
            // play the quit themselves by calling applicationWillTerminate().
            engine.terminate = [this] { ++terminations; };
            engine.program = installer.liveTree() / "quorvel";
            engine.processID = getpid();
            // Program and arguments go into one flat list, so a single start can be compared as a
            // whole and a second start would show as extra elements. Returning true reports the
            // start as successful.
            engine.startDetached = [this](const fs::path &program, const std::vector<std::string> &arguments) {
                started.push_back(program.string());
                started.insert(started.end(), arguments.begin(), arguments.end());
                return true;
            };
            auto made = std::make_unique<PrefixUpdateEngine>(controller, std::move(engine));
            // The local options object hides the member of the same name, hence the explicit this.
            // The pointer is a plain view: ownership goes to the caller with the return, and the
            // pointer dangles once the controller is gone.
            this->engine = made.get();
            return made;
        };
        return std::make_unique<AppUpdateController>(*defaults, information(), std::move(options));
    }

    /// Runs the event loop until `done` holds; the bound is only there so that a broken engine fails the test
    /// instead of hanging it.
    template <typename Predicate> bool waitFor(Predicate done)
    {
        // The bound is 20 seconds. The condition is tested before any events are served, so one
        // that already holds returns at once, and again after the loop, so one that came true in
        // the last pass still counts.
        const QDeadlineTimer bound(20000);
        while (!done() && !bound.hasExpired())
            QuorvelDarireri::TestSupport::serveEvents();
        return done();
    }

    /// Back to the state of `SetUp` in the same folder: no staging, journal, download, defaults or finisher.
    void reset()
    {
        // The previous row's controller was local to its loop pass and took its engine with it, so
        // the pointer is stale and must be cleared before idle() could look at it.
        engine = nullptr;
        std::error_code ignored;
        fs::remove_all(folder / "cache", ignored);
        for (const auto &name : stagingFolders())
            fs::remove_all(folder / "lib" / name, ignored);
        fs::remove(installer.journalPath(), ignored);
        // The defaults object is released before its folder is deleted, and SetUp then opens a new
        // one, so an issue time or skipped version stored by one row does not reach the next.
        defaults.reset();
        fs::remove_all(folder / "defaults", ignored);
        // Clears redirects and extra paths of the previous row as well; SetUp puts back just the
        // feed, its signature and the archive.
        server.routes.clear();
        SetUp();
        limits = {};
        started.clear();
        terminations = 0;
    }

    bool idle(AppUpdateController &controller)
    {
        // True for every resting phase, failed included, and false while no engine has been made.
        // Checking the session as well as the phase means that a wait on this ends after the
        // engine has finished its work, not merely after the status changed.
        return engine != nullptr && !engine->sessionInProgress() && controller.phase() != AppUpdatePhase::checking &&
               controller.phase() != AppUpdatePhase::downloading && controller.phase() != AppUpdatePhase::extracting;
    }

    // Goes by the folder name and not by the journal, so a staged tree that no journal mentions is
    // found too.
    std::vector<std::string> stagingFolders() const
    {
        std::vector<std::string> found;
        for (const auto &entry : fs::directory_iterator(folder / "lib"))
            if (entry.path().filename().string().starts_with("quorvel.staged-"))
                found.push_back(entry.path().filename().string());
        return found;
    }

    /// Checks, downloads and waits for the staged release.
    void stage(AppUpdateController &controller)
    {
        // An ASSERT leaves just this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        controller.checkForUpdatesNow();
        ASSERT_TRUE(waitFor([&] { return controller.phase() != AppUpdatePhase::checking; })) << controller.status();
        ASSERT_EQ(controller.phase(), AppUpdatePhase::available) << controller.status();
        controller.downloadUpdate();
        // Accepting idle() too lets a failed download end the wait immediately; the assertion
        // after it then reports the status instead of a timeout.
        ASSERT_TRUE(waitFor([&] { return controller.phase() == AppUpdatePhase::readyToInstall || idle(controller); }));
        ASSERT_EQ(controller.phase(), AppUpdatePhase::readyToInstall) << controller.status();
    }

    // Members are initialised in the order they are declared: the cache path and the installer are
    // built from this folder, and the transfer below asks the server for its origin, so the folder
    // and the server must stay ahead of them.
    TemporaryFolder folder;
    fs::path cache = folder / "cache/Quorvel/updates";
    PrefixUpdateInstaller installer{folder.path()};
    FlockUpdateClaims claims;
    ZazovoruVodaTests::UpdatePublisher publisher;
    std::string archive;
    LocalHttpServer server;
    LibarchiveUpdateArchive archives;
    HTTPUpdateTransfer transfer{std::make_shared<QtNetworkHTTPTransport>(
                                    QtNetworkHTTPTransport::Options{QUrl(QString::fromLatin1(server.origin()))}),
                                {std::chrono::milliseconds(5000)}};
    std::unique_ptr<UserDefaults> defaults;
    // Not owned. Tests that end a controller early set it to null themselves, because the engine
    // is destroyed along with the controller.
    PrefixUpdateEngine *engine = nullptr;
    UpdateArchive::Limits limits;
    bool preparingRelaunch = false;
    int terminations = 0;
    std::vector<std::string> started;
};

} // namespace

TEST_F(PrefixUpdateEngineTest, ASignedReleaseIsStagedBesideTheLiveTreeAndConsentHandsItToTheFinisherAtTheQuit)
{
    // The archive's address sends the download on to a mirror, over https.
    server.routes["/plain/q.tar.gz"] = server.routes[kArchivePath];
    // The good response was copied to the mirror's path just above; overwriting the route first
    // would lose it. The transport sends the mirror's host to the local server as well, so the
    // followed redirect shows up among the requested paths.
    server.routes[kArchivePath] =
        LocalHttpServer::Response(302, "", {{"Location", "https://mirror.example.org/plain/q.tar.gz"}});
    auto controller = makeController();
    ASSERT_NO_FATAL_FAILURE(stage(*controller));
    EXPECT_TRUE(server.requestedPaths().contains("/plain/q.tar.gz"));
    EXPECT_EQ(controller->release()->version, "2.0.1");
    EXPECT_EQ(controller->status(), "更新已下载，等待你确认安装");

    // The journal is what a later start has to go by: it names the step, the build and the staging
    // folder, the last relative to lib.
    const auto journal = installer.readJournal();
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->step, PrefixUpdateInstaller::Step::staged);
    EXPECT_EQ(journal->build, "101");
    EXPECT_EQ(read(folder / "lib" / journal->staging / "lib/quorvel/quorvel"), "new program");
    EXPECT_EQ(read(installer.liveTree() / "quorvel"), "old program") << "nothing is installed before consent";
    EXPECT_TRUE(listing(cache).empty()) << "the download goes once the tree is staged";
    // The cache folder is open to its owner alone, mode 0700, once the engine has created it.
    EXPECT_EQ(fs::status(cache).permissions() & fs::perms::all, fs::perms::owner_all);

    // The same controller is told of a quit before and after the consent, so the consent is the
    // only thing that can explain the finisher starting the second time.
    controller->applicationWillTerminate();
    EXPECT_TRUE(started.empty()) << "a quit without consent starts no finisher";

    controller->installUpdate();
    EXPECT_EQ(controller->phase(), AppUpdatePhase::installing);
    EXPECT_TRUE(preparingRelaunch);
    // Consent leads to a request to terminate, which arrives through the event loop. The finisher
    // is not started here but by applicationWillTerminate() below.
    ASSERT_TRUE(waitFor([&] { return terminations == 1; }));
    EXPECT_FALSE(engine->canCheckForUpdates());

    controller->applicationWillTerminate();
    // The expected command line: the live program itself, the switch that makes it act as
    // finisher, the prefix to work on and the id of the running process.
    const std::vector<std::string> finisher = {(installer.liveTree() / "quorvel").string(), UpdateFinisher::kSwitch,
                                               folder.path().string(), std::to_string(getpid())};
    EXPECT_EQ(started, finisher);
    controller->applicationWillTerminate();
    EXPECT_EQ(started.size(), finisher.size()) << "the finisher starts once";
}

// Each refusal says what was turned down and offers only to close, since asking again would fetch the same forged,
// replayed or damaged thing; a failure that is no refusal keeps its text and its 重试. Either way the live tree is
// the same byte for byte, and no staging, journal, download or finisher is left.
TEST_F(PrefixUpdateEngineTest, EachRefusalSaysWhatWasRefusedOffersNoRetryAndKeepsTheLiveTreeByteForByte)
{
    // Small enough that even the ordinary good archive exceeds them, so the row using them
    // arranges nothing else.
    const UpdateArchive::Limits tight{8, 100};
    // The hostile archive is properly signed, with the right length and digest, so the earlier
    // checks pass and the refusal has to come from the unpacking.
    const auto serveArchive = [](PrefixUpdateEngineTest &test, const std::vector<UpdateArchiveEntry> &tree) {
        ASSERT_TRUE(QuorvelDarireriTests::writeUpdateArchive(test.folder / "hostile.tar.gz", tree));
        test.serveArchiveBytes(read(test.folder / "hostile.tar.gz"));
    };
    // Adds one entry to an otherwise valid program tree, which leaves that entry as the sole
    // ground for refusal.
    const auto withEntry = [](UpdateArchiveEntry extra) {
        auto tree = QuorvelDarireriTests::updateProgramTree("new program", releaseInfo("101", "2.0.1"));
        tree.push_back(std::move(extra));
        return tree;
    };
    struct Row
    {
        const char *name;
        // Runs after reset(), on the good state of SetUp, and changes only what the row is about.
        std::function<void(PrefixUpdateEngineTest &)> arrange;
        /// The refusal comes at the check, before anything is offered.
        bool atCheck;
        const char *status;
        /// A refusal: only 关闭. Otherwise 稍后 and 重试.
        bool refused;
        UpdateArchive::Limits limits = {};
    };
    const Row rows[] = {
        {"a signature by another key",
         [](auto &test) { test.publish(test.feed(), ZazovoruVodaTests::UpdatePublisher().sign(test.feed().dump())); },
         true, "更新信息的签名无效，已拒绝。", true},
        {"a flipped byte in the feed",
         [](auto &test) {
             std::string bytes = test.feed().dump();
             const std::string signature = test.publisher.sign(bytes);
             // Changes one digit after the signing. The document remains well-formed JSON of the
             // same length, so only the signature gives the change away.
             bytes[bytes.find("2.0.1")] = '3';
             test.server.routes[kFeedPath] = LocalHttpServer::Response(200, QByteArray::fromStdString(bytes));
             test.server.routes[QByteArray(kFeedPath) + ".sig"] =
                 LocalHttpServer::Response(200, QByteArray::fromStdString(signature));
         },
         true, "更新信息的签名无效，已拒绝。", true},
        {"a replayed older feed",
         [](auto &test) {
             // The stored time is one higher than the feed's, 1798761601 against 1798761600. The
             // feed is otherwise good and correctly signed, so age alone refuses it.
             test.defaults->setValue(PrefixUpdateEngine::kLastFeedIssuedKey,
                                     PropertyListValue::integer(std::stoll(kIssuedAt) + 1));
         },
         true, "更新信息比上次收到的更旧，可能是重放，已拒绝。", true},
        {"an http archive address in a signed feed",
         [](auto &test) { test.publish(test.feed("http://downloads.example.org/q.tgz")); }, true,
         "更新信息的格式不正确，已拒绝。", true},
        {"a feed redirected to plain http",
         [](auto &test) {
             // The plain address serves the good feed, copied before its route is replaced, so
             // following the redirect would succeed; the refusal must come from the scheme.
             test.server.routes["/plain/feed.json"] = test.server.routes[kFeedPath];
             test.server.routes[kFeedPath] =
                 LocalHttpServer::Response(302, "", {{"Location", "http://updates.example.org/plain/feed.json"}});
         },
         true, "更新服务器把请求转向了非 https 地址，已拒绝。", true},
        {"a feed past its size cap",
         [](auto &test) {
             // Two bytes past the cap. The signature served is still that of the ordinary feed and
             // does not fit these spaces, so the expected status also shows that the size is
             // judged before the signature.
             test.server.routes[kFeedPath] =
                 LocalHttpServer::Response(200, QByteArray(ZazovoruVoda::UpdateFeed::kCapBytes + 2, ' '));
         },
         true, "更新信息超出允许的大小，已拒绝。", true},
        {"an archive longer than signed",
         [](auto &test) {
             // A single byte more than the signed length is enough to be refused; the next row
             // does the same with a single byte less.
             test.server.routes[kArchivePath] =
                 LocalHttpServer::Response(200, QByteArray::fromStdString(test.archive + "x"));
         },
         false, "下载的更新比签名记录的更大，已删除。", true},
        {"an archive shorter than signed",
         [](auto &test) {
             test.server.routes[kArchivePath] = LocalHttpServer::Response(
                 200, QByteArray::fromStdString(test.archive.substr(0, test.archive.size() - 1)));
         },
         false, "下载的更新大小与签名记录不符，已删除。", true},
        {"an archive with another digest",
         [](auto &test) {
             std::string altered = test.archive;
             // Flips one bit in the middle and keeps the length, so the size check passes and the
             // digest is what fails.
             altered[altered.size() / 2] ^= 0x20;
             test.server.routes[kArchivePath] = LocalHttpServer::Response(200, QByteArray::fromStdString(altered));
         },
         false, "下载的更新校验不符，已删除。", true},
        {"a download redirected to plain http",
         [](auto &test) {
             // The plain address serves the good archive: only the refusal to follow it fails the download.
             test.server.routes["/plain/q.tar.gz"] =
                 LocalHttpServer::Response(200, QByteArray::fromStdString(test.archive));
             test.server.routes[kArchivePath] =
                 LocalHttpServer::Response(302, "", {{"Location", "http://mirror.example.org/plain/q.tar.gz"}});
         },
         false, "更新服务器把请求转向了非 https 地址，已拒绝。", true},
        {"a ../ entry",
         [&](auto &test) {
             // Unpacked in the staging folder below lib, this path would climb from share to
             // staging, to lib and to the test folder, and land in etc/evil there. The check for
             // an etc folder at the end of each row looks at that very place.
             serveArchive(test, withEntry({"share/../../../etc/evil", AE_IFREG, "x"}));
         },
         false, "更新包含不安全的路径，已拒绝安装。", true},
        {"an absolute entry",
         [&](auto &test) {
             serveArchive(test, withEntry({"/etc/evil", AE_IFREG, "x"}));
         },
         false, "更新包含不安全的路径，已拒绝安装。", true},
        {"a link out of the tree",
         [&](auto &test) {
             // Seen from share, the three steps up lead to staging, lib and the test folder, so
             // the link would point at etc beside lib, outside the staged tree.
             serveArchive(test, withEntry({"share/up", AE_IFLNK, "", 0777, "../../../etc"}));
         },
         false, "更新包含指向程序目录之外的链接，已拒绝安装。", true},
        {"a device entry",
         [&](auto &test) {
             serveArchive(test, withEntry({"share/disk", AE_IFBLK}));
         },
         false, "更新包含不允许的文件（设备、硬链接、setuid 或重复条目），已拒绝安装。", true},
        {"a 10 GiB entry",
         [](auto &test) { test.serveArchiveBytes(gzipped(tarWithDeclaredSize("share/huge", 10ll << 30, "x"))); }, false,
         "更新解压后超出允许的大小，已拒绝安装。", true},
        {"a tree past the size cap", [](auto &) {}, false, "更新解压后超出允许的大小，已拒绝安装。", true, tight},
        {"not a tar", [](auto &test) { test.serveArchiveBytes(gzipped("no tar here, only words")); }, false,
         "下载的更新不是有效的程序包，已拒绝安装。", true},
        {"not even gzip", [](auto &test) { test.serveArchiveBytes("plain words"); }, false,
         "下载的更新不是有效的程序包，已拒绝安装。", true},
        // Not refusals: the server or the disk failed, and trying again later may well work.
        {"a feed that is not there",
         [](auto &test) {
             test.server.routes[kFeedPath] = {404, "gone"};
         },
         true, "无法验证或读取更新信息，请稍后重试。", false},
        {"a cache that cannot be written (a full disk)",
         [](auto &test) {
             // A regular file occupies the path of the cache folder, so the folder cannot be
             // created, whatever rights the user running the tests has.
             fs::create_directories(test.cache.parent_path());
             std::ofstream(test.cache) << "not a folder";
         },
         false, "无法验证或读取更新信息，请稍后重试。", false},
    };
    const std::vector<WorkbenchUpdateDialog::Button> closeOnly = {
        {QStringLiteral("关闭"), true, WorkbenchUpdateDialog::Action::dismiss, QStringLiteral("updates-close")}};
    const std::vector<WorkbenchUpdateDialog::Button> laterOrRetry = {
        {QStringLiteral("稍后"), false, WorkbenchUpdateDialog::Action::dismiss, QStringLiteral("updates-later")},
        {QStringLiteral("重试"), true, WorkbenchUpdateDialog::Action::retry, QStringLiteral("updates-retry")}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        reset();
        // Has to follow reset(), which restores the default limits, and precede makeController(),
        // whose factory hands them to the engine.
        limits = row.limits;
        row.arrange(*this);
        // Taken after the row is arranged and before a controller exists, so any difference found
        // later is the engine's doing.
        const auto liveBefore = contents(installer.liveTree());
        auto controller = makeController();
        controller->checkForUpdatesNow();
        ASSERT_TRUE(waitFor([&] { return controller->phase() != AppUpdatePhase::checking; }));
        // These rows must first be offered like a good release: the fault lies in the download and
        // cannot be seen from the feed.
        if (!row.atCheck) {
            ASSERT_EQ(controller->phase(), AppUpdatePhase::available) << controller->status();
            controller->downloadUpdate();
        }
        // Waits for the end of the session as well as for the failed phase, because the checks
        // below look for leftovers that are cleared as part of that session.
        ASSERT_TRUE(waitFor([&] { return idle(*controller) && controller->phase() == AppUpdatePhase::failed; }))
            << controller->status();
        EXPECT_TRUE(controller->hasError());
        EXPECT_EQ(controller->status(), row.status);
        EXPECT_EQ(controller->refused(), row.refused);
        EXPECT_EQ(WorkbenchUpdateDialog::title(*controller), QStringLiteral("更新未能完成"));
        EXPECT_EQ(WorkbenchUpdateDialog::detail(*controller), QStringLiteral("当前版本仍可继续使用"));
        EXPECT_EQ(WorkbenchUpdateDialog::buttons(*controller), row.refused ? closeOnly : laterOrRetry);
        EXPECT_EQ(contents(installer.liveTree()), liveBefore);
        EXPECT_TRUE(stagingFolders().empty());
        EXPECT_FALSE(fs::exists(installer.journalPath()));
        // The folder may not exist when the refusal came at the check, and in the last row the
        // path is a plain file, so the listing applies only to a real folder.
        if (fs::is_directory(cache)) {
            EXPECT_TRUE(listing(cache).empty());
        }
        EXPECT_FALSE(fs::exists(folder / "etc"));
        controller->applicationWillTerminate();
        EXPECT_TRUE(started.empty());
    }
}

// A signed archive is only the release its feed entry names when its own tree says so: one whose info document names
// another build or version, or a build no newer than the running one, is refused by name once unpacked, the staged
// tree goes, and the live tree is the same byte for byte. The top bar's entry follows the refusal, and the next check
// offers the release again instead of a staged tree to install.
TEST_F(PrefixUpdateEngineTest, AStagedTreeOfAnotherOrAnOlderBuildIsRefusedByNameAndTheLiveTreeStays)
{
    // Two reasons can hold at once: builds 100, 99.5 and 0.5 are no newer than the running 100 and
    // also differ from the announced 101. Those rows expect this text, so being too old is
    // reported ahead of the mismatch.
    constexpr const char *kOlder = "下载的更新不比当前版本新，已拒绝安装。";
    constexpr const char *kMismatched = "下载的更新与更新信息所列的版本不符，已拒绝安装。";
    struct Row
    {
        const char *name;
        /// The tree's info document; none leaves it out of the archive.
        std::optional<std::string> info;
        const char *status;
    };
    const Row rows[] = {
        {"the running build", releaseInfo("100", "2.0.1"), kOlder},
        {"an older build", releaseInfo("99.5", "2.0.1"), kOlder},
        {"build 0.5", releaseInfo("0.5", "0.5"), kOlder},
        {"a newer build than announced", releaseInfo("102", "2.0.1"), kMismatched},
        {"the announced build of another version", releaseInfo("101", "2.0.0"), kMismatched},
        {"no build", std::string(R"({"QuorvelInstallKind": "prefix", "CFBundleShortVersionString": "2.0.1"})"),
         kMismatched},
        {"a build that is a number",
         std::string(
             R"({"QuorvelInstallKind": "prefix", "CFBundleVersion": 101, "CFBundleShortVersionString": "2.0.1"})"),
         kMismatched},
        {"an info document that is not JSON", std::string("{\"CFBundleVersion\": \"101\""), kMismatched},
        {"no info document", std::nullopt, kMismatched},
    };
    const std::vector<WorkbenchUpdateDialog::Button> closeOnly = {
        {QStringLiteral("关闭"), true, WorkbenchUpdateDialog::Action::dismiss, QStringLiteral("updates-close")}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        reset();
        // An absent document is first written as an empty one and then taken out of the tree, so
        // the last row tests a missing file and not an empty one.
        auto tree = QuorvelDarireriTests::updateProgramTree("other program", row.info.value_or(""));
        if (!row.info)
            std::erase_if(tree,
                          [](const UpdateArchiveEntry &entry) { return entry.name.ends_with("quorvel-info.json"); });
        ASSERT_TRUE(QuorvelDarireriTests::writeUpdateArchive(folder / "other.tar.gz", tree));
        serveArchiveBytes(read(folder / "other.tar.gz"));
        const auto liveBefore = contents(installer.liveTree());
        auto controller = makeController();
        // Created before the check so that it accompanies the controller through the offer and the
        // refusal; its summary is expected to name the release even after the failure.
        WorkbenchFluidUpdateEntry entry(controller.get());
        controller->checkForUpdatesNow();
        ASSERT_TRUE(waitFor([&] { return controller->phase() != AppUpdatePhase::checking; }));
        ASSERT_EQ(controller->phase(), AppUpdatePhase::available) << controller->status();
        controller->downloadUpdate();
        ASSERT_TRUE(waitFor([&] { return idle(*controller) && controller->phase() == AppUpdatePhase::failed; }))
            << controller->status();
        EXPECT_EQ(controller->status(), row.status);
        EXPECT_TRUE(controller->refused());
        EXPECT_EQ(WorkbenchUpdateDialog::title(*controller), QStringLiteral("更新未能完成"));
        EXPECT_EQ(WorkbenchUpdateDialog::buttons(*controller), closeOnly);
        EXPECT_EQ(entry.summary(), QStringLiteral("新版本 v2.0.1"));
        EXPECT_EQ(contents(installer.liveTree()), liveBefore);
        EXPECT_TRUE(stagingFolders().empty());
        EXPECT_FALSE(fs::exists(installer.journalPath()));
        EXPECT_TRUE(listing(cache).empty());

        // Checks again with the same controller and the same feed. A staged tree left behind would
        // bring readyToInstall, as it does in the test of the next start; available means the
        // release has to be downloaded anew.
        controller->checkForUpdatesNow();
        ASSERT_TRUE(waitFor([&] { return controller->phase() != AppUpdatePhase::checking; }));
        EXPECT_EQ(controller->phase(), AppUpdatePhase::available) << "nothing staged is offered for installation";
        controller->applicationWillTerminate();
        EXPECT_TRUE(started.empty());
        EXPECT_EQ(read(installer.liveTree() / "quorvel"), "old program");
    }
}

// One controller is stopped at three successive points: cancelled during a download, quit during a
// download, and quit with a tree staged. Each stage begins from what the one before left, so it
// also shows that the engine can be used again afterwards.
TEST_F(PrefixUpdateEngineTest, CancellingOrQuittingBeforeConsentStopsTheTransferAndEmptiesStagingAtOnce)
{
    // A download that never ends (of a release signed as 100 MB): only the cancellation can stop it.
    publish(feed(std::string("https://downloads.example.org") + kArchivePath, 100 << 20));
    LocalHttpServer::Response endless(200, QByteArray(4096, 'x'), {}, true, false);
    // The body arrives in pieces of 512 bytes. The feed declares 104857600 bytes, so it would take
    // 204800 pieces to pass the signed length and be refused for that; the cancellation comes long
    // before.
    endless.trickleBytes = 512;
    endless.trickleInterval = 1;
    endless.endless = true;
    server.routes[kArchivePath] = endless;
    auto controller = makeController();
    controller->checkForUpdatesNow();
    ASSERT_TRUE(waitFor([&] { return controller->phase() == AppUpdatePhase::available; })) << controller->status();
    controller->downloadUpdate();
    // Waiting for the first bytes makes sure that the cancellation meets a transfer under way and
    // not one that is merely requested.
    ASSERT_TRUE(waitFor([&] { return controller->downloadedBytes() > 0; }));
    controller->cancelDownload();
    // The cancellation completes through the event loop, so the cache and the engine are examined
    // only once the session is over.
    ASSERT_TRUE(waitFor([&] { return !engine->sessionInProgress(); }));
    EXPECT_EQ(controller->phase(), AppUpdatePhase::available);
    EXPECT_EQ(controller->status(), "已取消下载，可稍后重新下载");
    EXPECT_TRUE(listing(cache).empty());
    EXPECT_TRUE(engine->canCheckForUpdates());

    // The quit withdraws a download in flight: the completion comes once the transfer stopped.
    controller->downloadUpdate();
    // The phase is awaited first, so that the byte count in the next wait is read while the second
    // download is running.
    ASSERT_TRUE(waitFor([&] { return controller->phase() == AppUpdatePhase::downloading; }));
    ASSERT_TRUE(waitFor([&] { return controller->downloadedBytes() > 0; }));
    bool quitMayGoOn = false;
    controller->prepareForTermination([&] { quitMayGoOn = true; });
    ASSERT_TRUE(waitFor([&] { return quitMayGoOn; }));
    EXPECT_TRUE(listing(cache).empty());

    // And a staged tree the user has not agreed to is removed before the quit goes on.
    publish(feed());
    // Both halves are put back: the feed above no longer declares the 100 MB length, and this
    // route ends again. With either one left as it was, the staging below could not succeed.
    server.routes[kArchivePath] = LocalHttpServer::Response(200, QByteArray::fromStdString(archive));
    ASSERT_NO_FATAL_FAILURE(stage(*controller));
    ASSERT_EQ(stagingFolders().size(), 1u);
    quitMayGoOn = false;
    // The callback is the permission to go on quitting. It is awaited before looking at the disk,
    // because the removal has to be complete by the time it is called.
    controller->prepareForTermination([&] { quitMayGoOn = true; });
    ASSERT_TRUE(waitFor([&] { return quitMayGoOn; }));
    EXPECT_TRUE(stagingFolders().empty());
    EXPECT_FALSE(fs::exists(installer.journalPath()));
    EXPECT_FALSE(defaults->value(AppUpdateController::kSkippedVersionKey)) << "a withdrawal skips no version";
    controller->applicationWillTerminate();
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(read(installer.liveTree() / "quorvel"), "old program");
}

TEST_F(PrefixUpdateEngineTest, AStagedTreeIsOfferedForInstallationAtTheNextStartWithoutAnotherDownload)
{
    {
        // The inner scope stands for the first run of the program. Its controller and engine end
        // with it, while the journal, the staged tree and the defaults stay on disk for the
        // second.
        auto controller = makeController();
        ASSERT_NO_FATAL_FAILURE(stage(*controller));
        // The program ends with the offer unanswered (dismissed for now).
        engine = nullptr;
    }
    ASSERT_EQ(stagingFolders().size(), 1u);
    // Forgets the requests of the first run, which did fetch the archive, so that the check below
    // speaks for the second run alone.
    server.requests.clear();
    auto controller = makeController();
    controller->checkForUpdatesNow();
    ASSERT_TRUE(waitFor([&] { return controller->phase() == AppUpdatePhase::readyToInstall || idle(*controller); }));
    EXPECT_EQ(controller->phase(), AppUpdatePhase::readyToInstall) << controller->status();
    EXPECT_FALSE(server.requestedPaths().contains(kArchivePath));
    controller->installUpdate();
    ASSERT_TRUE(waitFor([&] { return terminations == 1; }));
    controller->applicationWillTerminate();
    EXPECT_FALSE(started.empty());
}

// A staged tree kept from an earlier run whose info document no longer names the release (changed in between) is not
// offered for installation: the next check offers the release again, to be downloaded anew.
TEST_F(PrefixUpdateEngineTest, AKeptStagedTreeThatNoLongerNamesTheReleaseIsNotOfferedForInstallation)
{
    {
        auto controller = makeController();
        ASSERT_NO_FATAL_FAILURE(stage(*controller));
        engine = nullptr;
    }
    const auto journal = installer.readJournal();
    ASSERT_TRUE(journal);
    // Only the tree's own document is changed, to build 100, while the journal still says 101.
    // Trusting the journal alone would offer this tree, so the engine has to look into the tree
    // again. The temporary stream closes at the end of the statement, before the new controller
    // starts.
    std::ofstream(folder / "lib" / journal->staging / "lib/quorvel/quorvel-info.json", std::ios::trunc)
        << releaseInfo("100", "2.0.1");
    auto controller = makeController();
    controller->checkForUpdatesNow();
    ASSERT_TRUE(waitFor([&] { return controller->phase() != AppUpdatePhase::checking; }));
    EXPECT_EQ(controller->phase(), AppUpdatePhase::available) << controller->status();
    // Consent with nothing staged must have no effect. The events are served once afterwards so
    // that a termination request queued by the call would be counted.
    controller->installUpdate();
    QCoreApplication::processEvents();
    EXPECT_EQ(terminations, 0);
    controller->applicationWillTerminate();
    EXPECT_TRUE(started.empty());
}

TEST_F(PrefixUpdateEngineTest, AnInstallThePackageManagerOwnsIsOnlyToldOfTheRelease)
{
    // Without an installer the feed is still fetched and verified, and the release is offered as
    // information only.
    auto controller = makeController(false);
    controller->checkForUpdatesNow();
    ASSERT_TRUE(waitFor([&] { return controller->phase() != AppUpdatePhase::checking; }));
    ASSERT_EQ(controller->phase(), AppUpdatePhase::available) << controller->status();
    EXPECT_TRUE(controller->release()->informationOnly);
    // The request is made on purpose although there is nothing to install with. That no archive
    // was requested and no cache folder was created shows that the engine did not begin a
    // download.
    controller->downloadUpdate();
    QCoreApplication::processEvents();
    EXPECT_FALSE(server.requestedPaths().contains(kArchivePath));
    EXPECT_FALSE(fs::exists(cache));
}

} // namespace PrefixUpdateEngineTestCases
