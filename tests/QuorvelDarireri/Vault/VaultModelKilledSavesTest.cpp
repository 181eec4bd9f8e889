// A helper process saves the vault again and again and is ended with SIGKILL at a random moment, fifty times over the
// same folder. A kill between a save's flush and its rename leaves a whole envelope under a temporary name, which
// would still open with the password of its time; each next start of the model must remove it, and the vault file
// must open with the last text the helper saved or the one it was saving.
#include "QuorvelDarireri/Fakes/FakeFileChooser.h"
#include "QuorvelDarireri/Fixtures/HandVaultSchedule.h"
#include "QuorvelDarireri/Fixtures/InMemoryVaultClipboardBackend.h"
#include "QuorvelDarireri/Fixtures/VaultEnvironmentOnThisMachine.h"
#include "QuorvelDarireri/Vault/SharedTestVault.h"
#include "QuorvelDarireri/Vault/VaultModel.h"

#include "ZazovoruVoda/Vault/VaultFileStore.h"
#include "ZazovoruVoda/Vault/VaultFileSystem.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

using namespace QuorvelDarireri;

namespace VaultModelKilledSavesTestCases {

namespace {

namespace fs = std::filesystem;

constexpr int kKills = 50;
constexpr int kGenerations = 4000;

std::string titleOf(int generation)
{
    return "版本 " + std::to_string(generation);
}

/// The shared vault holding one text titled after `generation`, sealed under its key and salt.
ZazovoruVoda::VaultEnvelope generationEnvelope(int generation)
{
    const ZazovoruVoda::UnlockedVault &shared = QuorvelDarireriTests::sharedTestVault();
    const auto contents = ZazovoruVoda::VaultContents::make(
        {ZazovoruVoda::PrivateDocument::make(ZazovoruVoda::Uuid::random(), titleOf(generation), "正文",
                                             ZazovoruVoda::PrivateDocumentCategory::unclassified,
                                             ZazovoruVoda::Date{700000000})},
        ZazovoruVoda::VaultCategory::defaults());
    return ZazovoruVoda::VaultCryptography::seal(contents, shared.key, shared.envelope.derivation());
}

std::vector<std::string> temporariesIn(const fs::path &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".quorvel-save-"))
            names.push_back(entry.path().filename().string());
    return names;
}

TEST(VaultModelKilledSaves, NoSaveTemporaryOutlivesTheNextStartAndTheVaultOpensWithTheLastOrTheSavingText)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    const fs::path vaultFolder = folder.path() / "Workbench/Vault";
    const fs::path vaultFile = vaultFolder / std::string(VaultModel::kVaultFileName);
    // Sealed before any fork: the helper only writes.
    std::vector<ZazovoruVoda::VaultEnvelope> envelopes;
    for (int generation = 0; generation < kGenerations; ++generation)
        envelopes.push_back(generationEnvelope(generation));
    ZazovoruVoda::PosixVaultFileSystem posix;
    ZazovoruVoda::VaultFileStore(vaultFile, posix).write(envelopes[0], true);

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delayMicroseconds(500, 15000);
    int saved = 0;
    int leftBehind = 0;
    for (int kill = 0; kill < kKills && saved + 1 < kGenerations; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int reports[2];
        ASSERT_EQ(::pipe(reports), 0);
        const int first = saved + 1;
        const pid_t helper = ::fork();
        ASSERT_GE(helper, 0);
        if (helper == 0) {
            ::close(reports[0]);
            ZazovoruVoda::PosixVaultFileSystem files;
            const ZazovoruVoda::VaultFileStore store(vaultFile, files);
            for (int generation = first; generation < kGenerations; ++generation) {
                try {
                    store.write(envelopes[std::size_t(generation)], true);
                } catch (...) {
                    ::_exit(1);
                }
                // Told only once the save is whole.
                if (::write(reports[1], &generation, sizeof generation) != sizeof generation)
                    ::_exit(1);
            }
            ::_exit(0);
        }
        ::close(reports[1]);
        ::usleep(useconds_t(delayMicroseconds(random)));
        ::kill(helper, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(helper, &status, 0), helper);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the helper ended on its own: " << status;
        int reported = 0;
        while (::read(reports[0], &reported, sizeof reported) == sizeof reported)
            saved = reported;
        ::close(reports[0]);
        if (!temporariesIn(vaultFolder).empty())
            ++leftBehind;

        // The next start.
        HandVaultSchedule hand;
        HeldVaultBackground held;
        InMemoryVaultClipboardBackend::State board;
        VaultModel::Environment environment;
        environment.clipboard =
            std::make_unique<VaultClipboard>(std::make_unique<InMemoryVaultClipboardBackend>(board), hand.schedule());
        environment.panels = std::make_unique<QuorvelDarireriTests::FakeFileChooser>(
            std::make_shared<QuorvelDarireriTests::FakeFileChooser::State>());
        environment.uptime = hand.uptime();
        environment.schedule = hand.schedule();
        environment.watchIdle = false;
        environment.executor = held.executor();
        const VaultModel model(vaultFolder, vaultEnvironmentOnThisMachine(std::move(environment)));
        EXPECT_EQ(temporariesIn(vaultFolder), std::vector<std::string>{});
        EXPECT_FALSE(model.sessionModel().errorMessage());

        std::string title;
        try {
            const auto opened = ZazovoruVoda::VaultCryptography::openData(
                ZazovoruVodaTests::TemporaryFolder::read(vaultFile), QuorvelDarireriTests::sharedTestVault().key);
            if (opened.contents.documents.size() == 1)
                title = opened.contents.documents.front().title;
        } catch (const std::exception &error) {
            title = error.what();
        }
        EXPECT_TRUE(title == titleOf(saved) || title == titleOf(saved + 1))
            << "opened " << title << " after " << titleOf(saved) << " was saved";
        // The helper goes on from the text the vault holds.
        if (title == titleOf(saved + 1))
            saved += 1;
    }
    RecordProperty("killsThatLeftATemporary", leftBehind);
}

} // namespace

} // namespace VaultModelKilledSavesTestCases
