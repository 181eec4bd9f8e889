#include "QuorvelDarireri/Updates/PrefixUpdateEngine.h"

#include "QuorvelDarireri/Fakes/LocalHttpServer.h"
#include "QuorvelDarireri/Platform/Linux/PrefixUpdateInstaller.h"
#include "QuorvelDarireri/Platform/QtNetworkUpdateTransfer.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/Support/UpdateArchiveWriter.h"
#include "QuorvelDarireri/Updates/AppUpdateController.h"
#include "QuorvelDarireri/Updates/UpdateFinisher.h"

#include "ZazovoruVoda/Updates/AppUpdateChannel.h"

#include "Support/TemporaryFolder.h"
#include "Support/UpdatePublisher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <fstream>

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

constexpr const char *kFeedPath = "/quorvel/feed.json";
constexpr const char *kArchivePath = "/quorvel/quorvel-2.0.1-x86_64.tar.gz";
constexpr const char *kIssuedAt = "1798761600";

std::string read(const fs::path &path)
{
    std::ifstream input(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), {}};
}

/// Every path below `folder`, for comparing a tree before and after.
std::vector<std::string> listing(const fs::path &folder)
{
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto &entry : fs::recursive_directory_iterator(folder, ignored))
        names.push_back(fs::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

/// A per-user prefix with a live tree (build 100), a signed feed offering build 101 with its archive on a local
/// server, the real controller and engine over real defaults, and the real Qt transfer sent to the server.
class PrefixUpdateEngineTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        fs::create_directories(installer.liveTree());
        std::ofstream(installer.liveTree() / "quorvel") << "old program";
        ASSERT_TRUE(QuorvelDarireriTests::writeUpdateArchive(folder / "archive.tar.gz",
                                                             QuorvelDarireriTests::updateProgramTree("new program")));
        archive = read(folder / "archive.tar.gz");
        publish(feed());
        server.routes[kArchivePath] = LocalHttpServer::Response(200, QByteArray::fromStdString(archive));
        defaults = std::make_unique<UserDefaults>(UserDefaults::locationIn((folder / "defaults").string()));
    }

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

    void publish(const Json &document, std::optional<std::string> signature = std::nullopt)
    {
        const std::string bytes = document.dump();
        server.routes[kFeedPath] = LocalHttpServer::Response(200, QByteArray::fromStdString(bytes));
        server.routes[QByteArray(kFeedPath) + ".sig"] =
            LocalHttpServer::Response(200, QByteArray::fromStdString(signature.value_or(publisher.sign(bytes))));
    }

    std::unique_ptr<AppUpdateController> makeController(bool perUser = true)
    {
        AppUpdateController::Options options;
        options.owner.setPreparingUpdateRelaunch = [this](bool preparing) { preparingRelaunch = preparing; };
        options.monitorsNetwork = false;
        options.engineFactory = [this, perUser](AppUpdateController &controller) {
            PrefixUpdateEngine::Options engine;
            engine.installer = perUser ? &installer : nullptr;
            engine.information = information();
            engine.architecture = "x86_64";
            engine.cacheFolder = cache;
            engine.limits = limits;
            engine.transfer = &transfer;
            engine.defaults = defaults.get();
            engine.terminate = [this] { ++terminations; };
            engine.program = installer.liveTree() / "quorvel";
            engine.processID = getpid();
            engine.startDetached = [this](const fs::path &program, const std::vector<std::string> &arguments) {
                started.push_back(program.string());
                started.insert(started.end(), arguments.begin(), arguments.end());
                return true;
            };
            auto made = std::make_unique<PrefixUpdateEngine>(controller, std::move(engine));
            this->engine = made.get();
            return made;
        };
        return std::make_unique<AppUpdateController>(*defaults, information(), std::move(options));
    }

    /// Runs the event loop until `done` holds; the bound is only there so that a broken engine fails the test
    /// instead of hanging it.
    template <typename Predicate> bool waitFor(Predicate done)
    {
        const QDeadlineTimer bound(20000);
        while (!done() && !bound.hasExpired())
            QuorvelDarireri::TestSupport::serveEvents();
        return done();
    }

    /// Back to the state of `SetUp` in the same folder: no staging, journal, download, defaults or finisher.
    void reset()
    {
        engine = nullptr;
        std::error_code ignored;
        fs::remove_all(folder / "cache", ignored);
        for (const auto &name : stagingFolders())
            fs::remove_all(folder / "lib" / name, ignored);
        fs::remove(installer.journalPath(), ignored);
        defaults.reset();
        fs::remove_all(folder / "defaults", ignored);
        server.routes.clear();
        SetUp();
        limits = {};
        started.clear();
        terminations = 0;
    }

    bool idle(AppUpdateController &controller)
    {
        return engine != nullptr && !engine->sessionInProgress() && controller.phase() != AppUpdatePhase::checking &&
               controller.phase() != AppUpdatePhase::downloading && controller.phase() != AppUpdatePhase::extracting;
    }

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
        controller.checkForUpdatesNow();
        ASSERT_TRUE(waitFor([&] { return controller.phase() != AppUpdatePhase::checking; })) << controller.status();
        ASSERT_EQ(controller.phase(), AppUpdatePhase::available) << controller.status();
        controller.downloadUpdate();
        ASSERT_TRUE(waitFor([&] { return controller.phase() == AppUpdatePhase::readyToInstall || idle(controller); }));
        ASSERT_EQ(controller.phase(), AppUpdatePhase::readyToInstall) << controller.status();
    }

    TemporaryFolder folder;
    fs::path cache = folder / "cache/Quorvel/updates";
    PrefixUpdateInstaller installer{folder.path()};
    ZazovoruVodaTests::UpdatePublisher publisher;
    std::string archive;
    LocalHttpServer server;
    QtNetworkUpdateTransfer transfer{{std::chrono::milliseconds(5000), QUrl(QString::fromLatin1(server.origin()))}};
    std::unique_ptr<UserDefaults> defaults;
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
    server.routes[kArchivePath] =
        LocalHttpServer::Response(302, "", {{"Location", "https://mirror.example.org/plain/q.tar.gz"}});
    auto controller = makeController();
    ASSERT_NO_FATAL_FAILURE(stage(*controller));
    EXPECT_TRUE(server.requestedPaths().contains("/plain/q.tar.gz"));
    EXPECT_EQ(controller->release()->version, "2.0.1");
    EXPECT_EQ(controller->status(), "更新已下载，等待你确认安装");

    const auto journal = installer.readJournal();
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->step, PrefixUpdateInstaller::Step::staged);
    EXPECT_EQ(journal->build, "101");
    EXPECT_EQ(read(folder / "lib" / journal->staging / "lib/quorvel/quorvel"), "new program");
    EXPECT_EQ(read(installer.liveTree() / "quorvel"), "old program") << "nothing is installed before consent";
    EXPECT_TRUE(listing(cache).empty()) << "the download goes once the tree is staged";
    EXPECT_EQ(fs::status(cache).permissions() & fs::perms::all, fs::perms::owner_all);

    controller->applicationWillTerminate();
    EXPECT_TRUE(started.empty()) << "a quit without consent starts no finisher";

    controller->installUpdate();
    EXPECT_EQ(controller->phase(), AppUpdatePhase::installing);
    EXPECT_TRUE(preparingRelaunch);
    ASSERT_TRUE(waitFor([&] { return terminations == 1; }));
    EXPECT_FALSE(engine->canCheckForUpdates());

    controller->applicationWillTerminate();
    const std::vector<std::string> finisher = {(installer.liveTree() / "quorvel").string(), UpdateFinisher::kSwitch,
                                               folder.path().string(), std::to_string(getpid())};
    EXPECT_EQ(started, finisher);
    controller->applicationWillTerminate();
    EXPECT_EQ(started.size(), finisher.size()) << "the finisher starts once";
}

TEST_F(PrefixUpdateEngineTest, EveryRefusalKeepsTheLiveTreeAndLeavesNoStagingNoJournalAndNoDownload)
{
    const UpdateArchive::Limits tight{8, 100};
    struct Row
    {
        const char *name;
        std::function<void(PrefixUpdateEngineTest &)> arrange;
        /// The refusal comes at the check, before anything is offered.
        bool atCheck;
        UpdateArchive::Limits limits = {};
    };
    const Row rows[] = {
        {"a signature by another key",
         [](auto &test) { test.publish(test.feed(), ZazovoruVodaTests::UpdatePublisher().sign(test.feed().dump())); },
         true},
        {"a flipped byte in the feed",
         [](auto &test) {
             std::string bytes = test.feed().dump();
             const std::string signature = test.publisher.sign(bytes);
             bytes[bytes.find("2.0.1")] = '3';
             test.server.routes[kFeedPath] = LocalHttpServer::Response(200, QByteArray::fromStdString(bytes));
             test.server.routes[QByteArray(kFeedPath) + ".sig"] =
                 LocalHttpServer::Response(200, QByteArray::fromStdString(signature));
         },
         true},
        {"a replayed older feed",
         [](auto &test) {
             test.defaults->setValue(PrefixUpdateEngine::kLastFeedIssuedKey,
                                     PropertyListValue::integer(std::stoll(kIssuedAt) + 1));
         },
         true},
        {"an http archive address", [](auto &test) { test.publish(test.feed("http://downloads.example.org/q.tgz")); },
         true},
        {"a feed that is not there",
         [](auto &test) {
             test.server.routes[kFeedPath] = {404, "gone"};
         },
         true},
        {"an archive of the wrong length",
         [](auto &test) {
             test.server.routes[kArchivePath] =
                 LocalHttpServer::Response(200, QByteArray::fromStdString(test.archive + "x"));
         },
         false},
        {"an archive with another digest",
         [](auto &test) {
             std::string altered = test.archive;
             altered[altered.size() / 2] ^= 0x20;
             test.server.routes[kArchivePath] = LocalHttpServer::Response(200, QByteArray::fromStdString(altered));
         },
         false},
        {"a redirect to plain http",
         [](auto &test) {
             // The plain address serves the good archive: only the refusal to follow it fails the download.
             test.server.routes["/plain/q.tar.gz"] =
                 LocalHttpServer::Response(200, QByteArray::fromStdString(test.archive));
             test.server.routes[kArchivePath] =
                 LocalHttpServer::Response(302, "", {{"Location", "http://mirror.example.org/plain/q.tar.gz"}});
         },
         false},
        {"hostile entries",
         [](auto &test) {
             auto tree = QuorvelDarireriTests::updateProgramTree("new program");
             tree.push_back({"share/../../../etc/evil", AE_IFREG, "x"});
             ASSERT_TRUE(QuorvelDarireriTests::writeUpdateArchive(test.folder / "hostile.tar.gz", tree));
             test.archive = read(test.folder / "hostile.tar.gz");
             test.server.routes[kArchivePath] = LocalHttpServer::Response(200, QByteArray::fromStdString(test.archive));
             test.publish(test.feed());
         },
         false},
        {"a tree past the size cap", [](auto &) {}, false, tight},
        {"a cache that cannot be written (a full disk)",
         [](auto &test) {
             fs::create_directories(test.cache.parent_path());
             std::ofstream(test.cache) << "not a folder";
         },
         false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        reset();
        limits = row.limits;
        row.arrange(*this);
        const auto liveBefore = listing(installer.liveTree());
        auto controller = makeController();
        controller->checkForUpdatesNow();
        ASSERT_TRUE(waitFor([&] { return controller->phase() != AppUpdatePhase::checking; }));
        if (!row.atCheck) {
            ASSERT_EQ(controller->phase(), AppUpdatePhase::available) << controller->status();
            controller->downloadUpdate();
        }
        ASSERT_TRUE(waitFor([&] { return idle(*controller) && controller->phase() == AppUpdatePhase::failed; }))
            << controller->status();
        EXPECT_TRUE(controller->hasError());
        EXPECT_EQ(controller->status(), "无法验证或读取更新信息，请稍后重试。");
        EXPECT_EQ(read(installer.liveTree() / "quorvel"), "old program");
        EXPECT_EQ(listing(installer.liveTree()), liveBefore);
        EXPECT_TRUE(stagingFolders().empty());
        EXPECT_FALSE(fs::exists(installer.journalPath()));
        if (fs::is_directory(cache))
            EXPECT_TRUE(listing(cache).empty());
        controller->applicationWillTerminate();
        EXPECT_TRUE(started.empty());
    }
}

TEST_F(PrefixUpdateEngineTest, CancellingOrQuittingBeforeConsentStopsTheTransferAndEmptiesStagingAtOnce)
{
    // A download that never ends (of a release signed as 100 MB): only the cancellation can stop it.
    publish(feed(std::string("https://downloads.example.org") + kArchivePath, 100 << 20));
    LocalHttpServer::Response endless(200, QByteArray(4096, 'x'), {}, true, false);
    endless.trickleBytes = 512;
    endless.trickleInterval = 1;
    endless.endless = true;
    server.routes[kArchivePath] = endless;
    auto controller = makeController();
    controller->checkForUpdatesNow();
    ASSERT_TRUE(waitFor([&] { return controller->phase() == AppUpdatePhase::available; })) << controller->status();
    controller->downloadUpdate();
    ASSERT_TRUE(waitFor([&] { return controller->downloadedBytes() > 0; }));
    controller->cancelDownload();
    ASSERT_TRUE(waitFor([&] { return !engine->sessionInProgress(); }));
    EXPECT_EQ(controller->phase(), AppUpdatePhase::available);
    EXPECT_EQ(controller->status(), "已取消下载，可稍后重新下载");
    EXPECT_TRUE(listing(cache).empty());
    EXPECT_TRUE(engine->canCheckForUpdates());

    // The quit withdraws a download in flight: the completion comes once the transfer stopped.
    controller->downloadUpdate();
    ASSERT_TRUE(waitFor([&] { return controller->phase() == AppUpdatePhase::downloading; }));
    ASSERT_TRUE(waitFor([&] { return controller->downloadedBytes() > 0; }));
    bool quitMayGoOn = false;
    controller->prepareForTermination([&] { quitMayGoOn = true; });
    ASSERT_TRUE(waitFor([&] { return quitMayGoOn; }));
    EXPECT_TRUE(listing(cache).empty());

    // And a staged tree the user has not agreed to is removed before the quit goes on.
    publish(feed());
    server.routes[kArchivePath] = LocalHttpServer::Response(200, QByteArray::fromStdString(archive));
    ASSERT_NO_FATAL_FAILURE(stage(*controller));
    ASSERT_EQ(stagingFolders().size(), 1u);
    quitMayGoOn = false;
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
        auto controller = makeController();
        ASSERT_NO_FATAL_FAILURE(stage(*controller));
        // The program ends with the offer unanswered (dismissed for now).
        engine = nullptr;
    }
    ASSERT_EQ(stagingFolders().size(), 1u);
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

TEST_F(PrefixUpdateEngineTest, AnInstallThePackageManagerOwnsIsOnlyToldOfTheRelease)
{
    auto controller = makeController(false);
    controller->checkForUpdatesNow();
    ASSERT_TRUE(waitFor([&] { return controller->phase() != AppUpdatePhase::checking; }));
    ASSERT_EQ(controller->phase(), AppUpdatePhase::available) << controller->status();
    EXPECT_TRUE(controller->release()->informationOnly);
    controller->downloadUpdate();
    QCoreApplication::processEvents();
    EXPECT_FALSE(server.requestedPaths().contains(kArchivePath));
    EXPECT_FALSE(fs::exists(cache));
}

} // namespace PrefixUpdateEngineTestCases
