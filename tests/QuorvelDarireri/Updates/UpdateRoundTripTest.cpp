#include "QuorvelDarireri/Fakes/LocalHttpServer.h"
#include "QuorvelDarireri/Platform/BundleInfo.h"
#include "QuorvelDarireri/Platform/HTTPUpdateTransfer.h"
#include "QuorvelDarireri/Platform/Linux/FlockUpdateClaims.h"
#include "QuorvelDarireri/Platform/Linux/LibarchiveUpdateArchive.h"
#include "QuorvelDarireri/Platform/Linux/LocalSocketInstanceChannel.h"
#include "QuorvelDarireri/Platform/Linux/PosixUpdateFinisherOperations.h"
#include "QuorvelDarireri/Platform/Linux/PrefixUpdateInstaller.h"
#include "QuorvelDarireri/Platform/QtNetworkHTTPTransport.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/Updates/AppUpdateController.h"
#include "QuorvelDarireri/Updates/PrefixUpdateEngine.h"
#include "QuorvelDarireri/Updates/UpdateFinisher.h"

#include "ZazovoruVoda/Foundation/Base64.h"
#include "ZazovoruVoda/Updates/AppUpdateChannel.h"

#include "Support/TemporaryFolder.h"
#include "Support/UpdatePublisher.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>

using namespace QuorvelDarireri;
using ZazovoruVoda::Json;
using ZazovoruVodaTests::TemporaryFolder;
namespace Channel = ZazovoruVoda::AppUpdateChannel;
namespace fs = std::filesystem;

namespace UpdateRoundTripTestCases {

namespace {

constexpr const char *kFeedPath = "/quorvel/feed.json";
constexpr const char *kArchivePath = "/quorvel/quorvel-next.tar.gz";
constexpr const char *kMarker = "lib/quorvel/resources/round-trip-marker";

std::string readFile(const fs::path &path)
{
    std::ifstream input(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), {}};
}

void writeFile(const fs::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

/// Runs a command line to its end; its exit status and what it printed.
std::pair<int, std::string> runProgram(const QString &program, const QStringList &arguments, int bound = 120000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(bound)) {
        process.kill();
        process.waitForFinished();
        return {-1, process.readAll().toStdString()};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll().toStdString()};
}

/// The processes whose program lies in one of the prefix's trees, with their command lines.
std::vector<std::pair<pid_t, std::string>> programsIn(const fs::path &prefix)
{
    std::vector<std::pair<pid_t, std::string>> found;
    const std::string lib = (prefix / "lib").string() + "/";
    std::error_code ignored;
    for (const auto &entry : fs::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const fs::path exe = fs::read_symlink(entry.path() / "exe", ignored);
        if (ignored || exe.string().rfind(lib, 0) != 0) {
            ignored.clear();
            continue;
        }
        std::string line = readFile(entry.path() / "cmdline");
        std::replace(line.begin(), line.end(), '\0', ' ');
        found.emplace_back(pid_t(std::stoi(name)), line);
    }
    return found;
}

template <typename Predicate> bool waitFor(Predicate done, int milliseconds = 30000)
{
    const QDeadlineTimer bound(milliseconds);
    while (!done() && !bound.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return done();
}

/// Ends every program still running from the prefix (the new program the finisher started, a start that settled):
/// at once, as a crash would; what they leave is the next start's to settle, and no check below reads their data.
void stopPrograms(const fs::path &prefix)
{
    for (const auto &[pid, line] : programsIn(prefix))
        ::kill(pid, SIGKILL);
    waitFor([&] { return programsIn(prefix).empty(); }, 5000);
}

/// What the newer archive's program is: the packaged one, a script that never answers, one that ends at once, or
/// none at all; or the packaged one whose tree names the installed build or an older one while the feed names 2.
enum class NewProgram { whole, silent, dying, missing, installedBuild, olderBuild };

constexpr const char *kNextVersion = "2.0-round-trip";

/// The packaged .tar.gz in a scratch prefix as its live tree, a newer archive made from it (a higher build and a
/// marker file) published with a feed signed by a throw-away key on a local server, and the real controller and
/// engine of this process playing the running program, whose quit is a child process that ends when told.
class UpdateRoundTripTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        const char *packaged = std::getenv("QUORVEL_ROUND_TRIP_ARCHIVE");
        if (packaged == nullptr || *packaged == '\0')
            GTEST_SKIP() << "QUORVEL_ROUND_TRIP_ARCHIVE names no packaged .tar.gz (the packaging step sets it)";
        archive = packaged;
        for (const char *place : {"home", "runtime", "config", "data", "cache"})
            fs::create_directories(folder / place);
        fs::permissions(folder / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        // The finisher and every program it starts inherit these: a home of the run's own.
        setenv("HOME", (folder / "home").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        unsetenv("DBUS_SESSION_BUS_ADDRESS");

        publish(NewProgram::whole);
    }

    /// The newer archive, made once for the run from the packaged tree (gzip's fastest level: the engine reads
    /// any), with its program whole or replaced, published with its signed feed.
    void publish(NewProgram program)
    {
        std::string &next = s_next[program];
        if (next.empty()) {
            const fs::path made = folder / "next";
            fs::create_directories(made);
            ASSERT_EQ(
                runProgram("tar", {"-xzf", QString::fromStdString(archive), "-C", QString::fromStdString(made)}).first,
                0);
            Json info = Json::parse(readFile(made / "lib/quorvel/quorvel-info.json"));
            info["CFBundleVersion"] = program == NewProgram::installedBuild ? "1"
                                      : program == NewProgram::olderBuild   ? "0.5"
                                                                            : "2";
            info["CFBundleShortVersionString"] = kNextVersion;
            writeFile(made / "lib/quorvel/quorvel-info.json", info.dump(2));
            writeFile(made / kMarker, "2");
            const fs::path executable = made / "lib/quorvel/quorvel";
            if (program == NewProgram::silent || program == NewProgram::dying || program == NewProgram::missing)
                fs::remove(executable);
            if (program == NewProgram::silent || program == NewProgram::dying) {
                writeFile(executable,
                          program == NewProgram::silent ? "#!/bin/sh\nexec sleep 600\n" : "#!/bin/sh\nexit 3\n");
                fs::permissions(executable, fs::perms::owner_all);
            }
            ASSERT_EQ(runProgram("tar", {"--use-compress-program=gzip -1", "-cf",
                                         QString::fromStdString((folder / "next.tar.gz").string()), "-C",
                                         QString::fromStdString(made.string()), "bin", "lib", "share"})
                          .first,
                      0);
            next = readFile(folder / "next.tar.gz");
            fs::remove_all(made);
        }

        const Json item = {{"build", "2"},
                           {"version", kNextVersion},
                           {"description", "<p>Round trip</p>"},
                           {"archives",
                            {{"x86_64",
                              {{"url", std::string("https://downloads.example.org") + kArchivePath},
                               {"length", std::int64_t(next.size())},
                               {"sha256", ZazovoruVodaTests::sha256Hex(next)}}}}}};
        const std::string feed = Json{{"issuedAt", 1798761600}, {"items", Json::array({item})}}.dump();
        server.routes[kFeedPath] = LocalHttpServer::Response(200, QByteArray::fromStdString(feed));
        server.routes[QByteArray(kFeedPath) + ".sig"] =
            LocalHttpServer::Response(200, QByteArray::fromStdString(publisher.sign(feed)));
        server.routes[kArchivePath] = LocalHttpServer::Response(200, QByteArray::fromStdString(next));
    }

    void TearDown() override
    {
        if (!archive.empty())
            stopPrograms(prefix());
        if (oldProgram > 0) {
            ::kill(oldProgram, SIGKILL);
            ::waitpid(oldProgram, nullptr, 0);
        }
    }

    fs::path prefix() const { return folder / "prefix"; }

    /// The packaged tree unpacked again as the live one, as build 1.
    void install()
    {
        stopPrograms(prefix());
        std::error_code ignored;
        fs::remove_all(prefix(), ignored);
        fs::remove_all(folder / "cache", ignored);
        fs::create_directories(prefix());
        ASSERT_EQ(runProgram("tar",
                             {"-xzf", QString::fromStdString(archive), "-C", QString::fromStdString(prefix().string())})
                      .first,
                  0);
        Json info = Json::parse(readFile(prefix() / "lib/quorvel/quorvel-info.json"));
        ASSERT_EQ(info.value("QuorvelInstallKind", ""), "prefix");
        info["CFBundleVersion"] = "1";
        writeFile(prefix() / "lib/quorvel/quorvel-info.json", info.dump(2));
        information = info;
        information[Channel::kFeedKey] = std::string("https://updates.example.org") + kFeedPath;
        information[Channel::kPublicKeyKey] = ZazovoruVoda::Base64::encode(publisher.publicKey());
        information[Channel::kAutomaticChecksKey] = false;
        information[Channel::kAutomaticUpdatingKey] = false;
        information[Channel::kAllowsAutomaticUpdatesKey] = false;
        information[Channel::kVerifyBeforeExtractionKey] = true;
        information[Channel::kRequireSignedFeedKey] = true;
    }

    /// The running program's controller and engine over the prefix; `terminated` is set by its quit.
    std::unique_ptr<AppUpdateController> makeController(bool &terminated)
    {
        installer = std::make_unique<PrefixUpdateInstaller>(prefix());
        defaults = std::make_unique<UserDefaults>(UserDefaults::locationIn((folder / "defaults").string()));
        AppUpdateController::Options options;
        options.monitorsNetwork = false;
        options.engineFactory = [this, &terminated](AppUpdateController &controller) {
            PrefixUpdateEngine::Options engine;
            engine.installer = installer.get();
            engine.claims = &claims;
            engine.information = information;
            engine.architecture = "x86_64";
            engine.cacheFolder = folder / "cache/Quorvel/updates";
            engine.transfer = &transfer;
            engine.archive = &archives;
            engine.defaults = defaults.get();
            engine.terminate = [&terminated] { terminated = true; };
            engine.program = prefix() / "lib/quorvel/quorvel";
            engine.processID = oldProgram > 0 ? oldProgram : getpid();
            engine.startDetached = [](const fs::path &program, const std::vector<std::string> &arguments) {
                return PosixUpdateFinisherOperations::start(program, arguments).has_value();
            };
            return std::make_unique<PrefixUpdateEngine>(controller, std::move(engine));
        };
        return std::make_unique<AppUpdateController>(*defaults, information, std::move(options));
    }

    /// The running program's side, up to the finisher started at its end: check, download, consent, quit.
    void updateAndQuit(const char *killBefore)
    {
        // The old program: it ends when the quit ends it.
        oldProgram = ::fork();
        if (oldProgram == 0) {
            ::pause();
            ::_exit(0);
        }
        bool terminated = false;
        const auto made = makeController(terminated);
        AppUpdateController &controller = *made;
        controller.checkForUpdatesNow();
        ASSERT_TRUE(waitFor([&] { return controller.phase() != AppUpdatePhase::checking; })) << controller.status();
        ASSERT_EQ(controller.phase(), AppUpdatePhase::available) << controller.status();
        controller.downloadUpdate();
        ASSERT_TRUE(waitFor([&] { return controller.phase() == AppUpdatePhase::readyToInstall; }))
            << controller.status();
        ASSERT_EQ(installer->readJournal().value_or(PrefixUpdateInstaller::Journal{}).build, "2");
        controller.installUpdate();
        ASSERT_TRUE(waitFor([&] { return terminated; }));
        // The quit: the old program ends, and its last act starts the old tree's finisher.
        if (killBefore != nullptr)
            setenv("QUORVEL_UPDATE_KILL_BEFORE", killBefore, 1);
        controller.applicationWillTerminate();
        unsetenv("QUORVEL_UPDATE_KILL_BEFORE");
        ::kill(oldProgram, SIGKILL);
        ::waitpid(oldProgram, nullptr, 0);
        oldProgram = -1;
    }

    bool finisherRunning() const
    {
        for (const auto &[pid, line] : programsIn(prefix()))
            if (line.find("--finish-update") != std::string::npos)
                return true;
        return false;
    }

    bool liveIsNew() const { return fs::exists(prefix() / kMarker); }

    /// The old program the finisher started again after a failed update, while it runs.
    std::optional<pid_t> failedStart() const
    {
        for (const auto &[pid, line] : programsIn(prefix()))
            if (line.find("--update-failed") != std::string::npos)
                return pid;
        return std::nullopt;
    }

    /// The program through the link on the path passes its control surface check, whichever tree is live.
    void expectControlSurfacePasses(const char *when)
    {
        const auto [status, output] =
            runProgram(QString::fromStdString((prefix() / "bin/quorvel").string()), {"--control-surface-check"});
        EXPECT_EQ(status, 0) << when << "\n" << output;
        EXPECT_NE(output.find(" checks, 0 failures"), std::string::npos) << when << "\n" << output;
    }

    TemporaryFolder folder;
    std::string archive;
    static inline std::map<NewProgram, std::string> s_next;
    Json information;
    ZazovoruVodaTests::UpdatePublisher publisher;
    LocalHttpServer server;
    LibarchiveUpdateArchive archives;
    HTTPUpdateTransfer transfer{std::make_shared<QtNetworkHTTPTransport>(
                                    QtNetworkHTTPTransport::Options{QUrl(QString::fromLatin1(server.origin()))}),
                                {std::chrono::milliseconds(20000)}};
    std::unique_ptr<PrefixUpdateInstaller> installer;
    FlockUpdateClaims claims;
    std::unique_ptr<UserDefaults> defaults;
    pid_t oldProgram = -1;
};

} // namespace

// The whole way: staged by the real engine, swapped by the old tree's finisher after the quit, the new program
// started and accepted, the old tree gone; the program on the path is the new one and passes its check.
TEST_F(UpdateRoundTripTest, TheFinisherSwapsInTheNewTreeAndTheNewProgramIsAccepted)
{
    install();
    updateAndQuit(nullptr);
    ASSERT_TRUE(waitFor([&] {
        return liveIsNew() && !fs::exists(installer->journalPath()) && !fs::exists(installer->previousTree());
    })) << "journal "
        << fs::exists(installer->journalPath()) << " previous " << fs::exists(installer->previousTree());
    EXPECT_TRUE(waitFor([&] { return !finisherRunning(); }));
    stopPrograms(prefix());
    expectControlSurfacePasses("after the update");
    EXPECT_EQ(Json::parse(readFile(prefix() / "lib/quorvel/quorvel-info.json")).value("CFBundleVersion", ""), "2");
}

// A kill of the finisher before each of its installer steps leaves one whole tree live, whose program passes its
// check, and a start settles the rest: a kill before the exchange keeps the old tree with the staging for a later
// install; after it the new tree stays and the old one goes, settled by the next start, or by the new program's
// own start when the kill came after it was started.
TEST_F(UpdateRoundTripTest, AKillBeforeEachInstallerStepLeavesAWorkingTreeThatAStartSettles)
{
    struct Row
    {
        const char *step;
        bool newLive;
        bool newProgramStarted;
    };
    const auto settled = [this](bool newLive) {
        const auto journal = installer->readJournal();
        return newLive ? !journal && !fs::exists(installer->previousTree())
                       : journal && journal->step == PrefixUpdateInstaller::Step::staged;
    };
    for (const Row &row : {Row{"swap", false, false}, Row{"start", true, false}, Row{"accept", true, true}}) {
        SCOPED_TRACE(row.step);
        install();
        updateAndQuit(row.step);
        ASSERT_TRUE(waitFor([&] { return !finisherRunning(); }));
        if (row.newProgramStarted)
            EXPECT_TRUE(waitFor([&] { return settled(row.newLive); }));
        else
            EXPECT_TRUE(fs::exists(installer->journalPath()));
        stopPrograms(prefix());
        EXPECT_EQ(liveIsNew(), row.newLive);
        expectControlSurfacePasses(row.step);

        // The next start of the program on the path settles what the kill left, and is the user's program from
        // then on: it answers as the running instance and stays up.
        QProcess start;
        start.start(QString::fromStdString((prefix() / "bin/quorvel").string()), {});
        ASSERT_TRUE(start.waitForStarted());
        EXPECT_TRUE(waitFor([&] { return settled(row.newLive); }));
        LocalSocketInstanceChannel channel;
        const QString identifier =
            QString::fromStdString(BundleInfo::forExecutable(prefix() / "lib/quorvel/quorvel").identifier.value_or(""));
        EXPECT_TRUE(waitFor([&] { return channel.isRunning(identifier); }));
        EXPECT_FALSE(start.waitForFinished(3000)) << "the start after the kill ended: " << start.exitCode();
        stopPrograms(prefix());
        start.waitForFinished(5000);
        EXPECT_EQ(liveIsNew(), row.newLive);
        EXPECT_FALSE(fs::exists(installer->previousTree()));
    }
}

// A new program that never answers, ends at once or is missing from the archive: the finisher puts the old tree
// back and starts the old program again, told of the failure, which keeps running with the failure shown. (That a
// program that died is given up without the wait for an answer is the finisher operations' own test: here it would
// only show as a time.)
TEST_F(UpdateRoundTripTest, ANewProgramThatNeverAnswersDiesOrIsMissingBringsTheOldProgramBackRunning)
{
    for (const auto &[program, name] :
         {std::pair{NewProgram::silent, "never answers"}, std::pair{NewProgram::dying, "dies at once"},
          std::pair{NewProgram::missing, "has no executable"}}) {
        SCOPED_TRACE(name);
        publish(program);
        install();
        // What the old program's update dialog shows once it is up, written by the program itself.
        const fs::path report = folder / (std::string("report-") + std::to_string(int(program)));
        setenv("QUORVEL_UPDATE_REPORT", report.c_str(), 1);
        updateAndQuit(nullptr);
        unsetenv("QUORVEL_UPDATE_REPORT");
        ASSERT_TRUE(waitFor([&] { return !finisherRunning(); }));
        EXPECT_FALSE(liveIsNew());
        EXPECT_FALSE(fs::exists(installer->journalPath()));
        EXPECT_FALSE(fs::exists(installer->previousTree()));

        // The old program, started again with the failure, comes up whole and stays up.
        ASSERT_TRUE(waitFor([&] { return failedStart().has_value(); }));
        const pid_t restarted = *failedStart();
        LocalSocketInstanceChannel channel;
        const QString identifier =
            QString::fromStdString(BundleInfo::forExecutable(prefix() / "lib/quorvel/quorvel").identifier.value_or(""));
        EXPECT_TRUE(waitFor([&] { return channel.isRunning(identifier); }));
        // It says so: the failure dialog is up with the failure's text and what the user may still do.
        const auto says = [&report](const char *text) { return readFile(report).find(text) != std::string::npos; };
        for (const char *text :
             {"更新未能完成\n", "更新未能完成，当前版本仍可使用，请重试。\n", "当前版本仍可继续使用\n"})
            EXPECT_TRUE(waitFor([&] { return says(text); })) << text << " in\n" << readFile(report);
        EXPECT_FALSE(waitFor([&] { return failedStart() != restarted; }, 5000))
            << "the old program started after the failed update ended";
        stopPrograms(prefix());
        expectControlSurfacePasses(name);
    }
}

// A signed archive whose tree names the installed build or an older one, while the feed entry names build 2, is
// refused by name once unpacked: nothing is staged for the quit, the live tree stays build 1 and its program passes
// its check.
TEST_F(UpdateRoundTripTest, AnArchiveOfTheInstalledOrAnOlderBuildIsRefusedAndTheLiveTreeStays)
{
    for (const auto &[program, name] :
         {std::pair{NewProgram::installedBuild, "build 1"}, std::pair{NewProgram::olderBuild, "build 0.5"}}) {
        SCOPED_TRACE(name);
        publish(program);
        install();
        const std::string infoBefore = readFile(prefix() / "lib/quorvel/quorvel-info.json");
        bool terminated = false;
        const auto controller = makeController(terminated);
        controller->checkForUpdatesNow();
        ASSERT_TRUE(waitFor([&] { return controller->phase() != AppUpdatePhase::checking; })) << controller->status();
        ASSERT_EQ(controller->phase(), AppUpdatePhase::available) << controller->status();
        controller->downloadUpdate();
        ASSERT_TRUE(waitFor([&] {
            return controller->phase() == AppUpdatePhase::failed ||
                   controller->phase() == AppUpdatePhase::readyToInstall;
        })) << controller->status();
        EXPECT_EQ(controller->status(), "下载的更新不比当前版本新，已拒绝安装。");
        EXPECT_TRUE(controller->refused());
        controller->applicationWillTerminate();
        EXPECT_FALSE(terminated);
        EXPECT_FALSE(fs::exists(installer->journalPath()));
        for (const auto &entry : fs::directory_iterator(prefix() / "lib"))
            EXPECT_FALSE(entry.path().filename().string().starts_with("quorvel.staged-")) << entry.path();
        EXPECT_FALSE(liveIsNew());
        EXPECT_EQ(readFile(prefix() / "lib/quorvel/quorvel-info.json"), infoBefore);
        expectControlSurfacePasses(name);
    }
}

} // namespace UpdateRoundTripTestCases
