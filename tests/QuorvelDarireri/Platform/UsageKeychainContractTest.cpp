/*
 * Holds the keyring-backed credential stores and their in-memory fakes to one contract, so that
 * tests using a fake can rely on its behaviour. Typed tests run the same steps on all four stores;
 * a traits template supplies what differs, such as how an earlier key is planted or a marker read.
 * The real stores share one Secret Service session, which is started on first need. Two further
 * tests follow a key from the usage model into the keyring and out again, and then stop the
 * service to check that every operation reports failure. Because of that last step, test order
 * matters.
 */
#include "QuorvelDarireri/Fakes/LocalHttpServer.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Platform/Linux/APIBalanceKeychain.h"
#include "QuorvelDarireri/Platform/Linux/ProviderUsageKeychain.h"
#include "QuorvelDarireri/Platform/Linux/QtKeychainThread.h"
#include "QuorvelDarireri/Platform/QtNetworkHTTPTransport.h"
#include "QuorvelDarireri/Platform/RetryTimer.h"
#include "QuorvelDarireri/Support/SecretServiceSession.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"

#include "ZazovoruVoda/Fixtures/FakeUsageCredentialStores.h"
#include "ZazovoruVoda/ServiceUsage/HTTPUsageTransport.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageAPIClient.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QStandardPaths>
#include <QUrl>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

namespace UsageKeychainContractTestCases {

namespace {

/// One Secret Service for the whole run of this process: libsecret keeps its connection to the service once made.
std::unique_ptr<TestSupport::SecretServiceSession> &sharedSecretService()
{
    // Null until secretServiceProblem() has started a session. Callers dereference it without a
    // check, so they must first have seen an empty problem text.
    static std::unique_ptr<TestSupport::SecretServiceSession> session;
    return session;
}

/// Why the Secret Service cannot be used here, once asked; empty when it runs.
const std::string &secretServiceProblem()
{
    // A static initializer runs once, so the service is started a single time and later callers
    // get the same result, including a failure.
    static const std::string problem = [] {
        auto session = std::make_unique<TestSupport::SecretServiceSession>();
        std::string failure = session->start();
        // The session is kept only if it started; otherwise it is destroyed here and its message
        // remains.
        if (failure.empty())
            sharedSecretService() = std::move(session);
        return failure;
    }();
    return problem;
}

/// Runs one credential operation on a keyring store's kind of thread, the way the stores run theirs.
template <class Result> Result onKeychainThread(std::function<Result()> operation)
{
    std::promise<Result> result;
    // Capturing by reference is sound because this function waits for the result, so `operation`
    // and `result` outlive the job.
    QtKeychainThread::jobs().post([&] {
        try {
            result.set_value(operation());
        } catch (...) {
            // Hands an exception to the waiting caller through the future, where get() throws it
            // again, instead of letting it leave the job.
            result.set_exception(std::current_exception());
        }
    });
    return result.get_future().get();
}

/// What a contract row needs to know of a store besides its interface.
template <class Store> struct StoreTraits;

// Traits of the stores that use the keyring. Planting and inspecting go straight to the credential
// and bypass the store, so a test can tell what is stored from what the store chooses to show.
template <class Keychain, bool rejectsSpace> struct KeychainTraits
{
    static constexpr bool kRejectsSpace = rejectsSpace;
    static constexpr bool kUsesSecretService = true;
    // Describes the item for one id: the current service, the earlier service, and the id's text
    // as the user.
    static QtKeychainCredential credential(const Uuid &id)
    {
        return QtKeychainCredential(QString::fromLatin1(Keychain::kService),
                                    QString::fromLatin1(Keychain::kLegacyService), QString::fromStdString(id.text()));
    }
    static void plantLegacy(Keychain &, const Uuid &id, const std::string &secret)
    {
        // As the earlier identity wrote it: the same schema under its own service.
        onKeychainThread<bool>([&] {
            // The earlier service is passed in the place of the current one, so writeCurrent
            // creates the item under the earlier name.
            QtKeychainCredential(QString::fromLatin1(Keychain::kLegacyService), {}, QString::fromStdString(id.text()))
                .writeCurrent(secret);
            // The value has no meaning; onKeychainThread needs a result to hand back.
            return true;
        });
    }
    // Reads the earlier item whether or not a marker exists, which is how a test can show that a
    // hidden key is still there.
    static std::optional<std::string> legacy(Keychain &, const Uuid &id)
    {
        return onKeychainThread<std::optional<std::string>>([&] { return credential(id).readLegacy(); });
    }
    static bool marker(Keychain &, const Uuid &id)
    {
        return onKeychainThread<bool>([&] { return credential(id).isLegacyDisabled(); });
    }
};

// This store refuses a key that contains a space; the provider usage store below accepts one. The
// fakes must agree with their real counterparts on this.
template <> struct StoreTraits<APIBalanceKeychain> : KeychainTraits<APIBalanceKeychain, true>
{
};
template <> struct StoreTraits<ProviderUsageKeychain> : KeychainTraits<ProviderUsageKeychain, false>
{
};

// Offers the same members for the fakes, so the typed tests need no separate version. It works on
// the fake's own containers directly, without a keyring or another thread.
template <class Fake, bool rejectsSpace> struct FakeTraits
{
    static constexpr bool kRejectsSpace = rejectsSpace;
    static constexpr bool kUsesSecretService = false;
    static void plantLegacy(Fake &store, const Uuid &id, const std::string &secret) { store.legacy[id] = secret; }
    static std::optional<std::string> legacy(Fake &store, const Uuid &id)
    {
        // Uses find because operator[] would add an empty entry for an unknown id and so change
        // the store under test.
        const auto found = store.legacy.find(id);
        return found == store.legacy.end() ? std::nullopt : std::optional(found->second);
    }
    static bool marker(Fake &store, const Uuid &id) { return store.markers.contains(id); }
};

template <> struct StoreTraits<FakeAPIBalanceCredentialStore> : FakeTraits<FakeAPIBalanceCredentialStore, true>
{
};
template <> struct StoreTraits<FakeProviderUsageCredentialStore> : FakeTraits<FakeProviderUsageCredentialStore, false>
{
};

/// A store's answer as one comparable value: the secret or "none", or "credentials" for the failure.
template <class Store> std::string readOf(Store &store, const Uuid &id)
{
    // Turns the callback into a blocking call. The callback has to arrive exactly once, either
    // during the call or from another thread, since this thread processes no events while it
    // waits. An answer given during the call also works: the promise keeps it until get_future()
    // is asked.
    std::promise<std::string> answer;
    store.readSecret(id, [&](std::optional<std::string> secret, auto failure) {
        // A failure wins over the value, so "none" always means that the store was readable and
        // had no key to show.
        answer.set_value(failure ? "credentials" : secret.value_or("none"));
    });
    return answer.get_future().get();
}

// "ok" says only that the store reported no failure; the tests read the key back to see what was
// kept.
template <class Store> std::string saveOf(Store &store, const std::string &secret, const Uuid &id)
{
    std::promise<std::string> answer;
    store.saveSecret(secret, id, [&](auto failure) { answer.set_value(failure ? "credentials" : "ok"); });
    return answer.get_future().get();
}

// Deleting reports success even for an id without an item, so "ok" does not prove that something
// was removed.
template <class Store> std::string deleteOf(Store &store, const Uuid &id)
{
    std::promise<std::string> answer;
    store.deleteSecret(id, [&](auto failure) { answer.set_value(failure ? "credentials" : "ok"); });
    return answer.get_future().get();
}

} // namespace

// The fixture creates a new store object for every test. The real stores still reach the same
// keyring through it, which is why tests are kept apart by id and not by store.
template <class Store> class UsageKeychainContractTest : public ::testing::Test
{
protected:
    // A skip or a failed ASSERT here keeps googletest from running the test body, so `store` is
    // never used while it is null.
    void SetUp() override
    {
        // Decided at compile time: for the fakes this block disappears, and they are tested on
        // machines without a keyring too.
        if constexpr (StoreTraits<Store>::kUsesSecretService) {
            // Only a machine without the daemon may skip: one that has it and cannot run it is a failure.
            if (!std::filesystem::exists(TestSupport::SecretServiceSession::kDaemon))
                GTEST_SKIP() << "gnome-keyring-daemon is not installed: no Secret Service to run against";
            ASSERT_EQ(secretServiceProblem(), "");
        }
        store = std::make_unique<Store>();
    }

    using Traits = StoreTraits<Store>;
    /// Every row takes ids of its own, so rows never see each other's items in the shared keyring.
    static Uuid freshID() { return Uuid::random(); }

    std::unique_ptr<Store> store;
};

using UsageKeychainStores = ::testing::Types<FakeAPIBalanceCredentialStore, APIBalanceKeychain,
                                             FakeProviderUsageCredentialStore, ProviderUsageKeychain>;
// Registers the suite for four stores, so the three tests below become twelve.
TYPED_TEST_SUITE(UsageKeychainContractTest, UsageKeychainStores);

TYPED_TEST(UsageKeychainContractTest, CurrentLegacyAndMarker)
{
    auto &store = *this->store;
    using Traits = typename TestFixture::Traits;

    // An absent key is an ordinary answer, distinct from the failure "credentials".
    const Uuid none = TestFixture::freshID();
    EXPECT_EQ(readOf(store, none), "none") << "an id with no item anywhere";

    const Uuid current = TestFixture::freshID();
    EXPECT_EQ(saveOf(store, "sk-current-1", current), "ok");
    EXPECT_EQ(readOf(store, current), "sk-current-1");
    // Looks the item up from outside through the service and user attributes. A fake has no
    // outside client, so the check is compiled for the real stores only.
    if constexpr (Traits::kUsesSecretService) {
        EXPECT_EQ(sharedSecretService()->secretTool(
                      {"lookup", "server", store.service(), "user", QString::fromStdString(current.text())}),
                  "sk-current-1")
            << "another Secret Service client finds the item under the service and the upper-case id";
    }

    const Uuid legacy = TestFixture::freshID();
    // One id now goes through the whole precedence: an earlier key alone is returned, deleting
    // hides it behind a marker, and a key saved afterwards is returned although the marker is
    // still there. The steps build on each other and cannot be reordered.
    Traits::plantLegacy(store, legacy, "sk-legacy");
    EXPECT_EQ(readOf(store, legacy), "sk-legacy") << "the earlier identity's key is the fallback";
    EXPECT_EQ(deleteOf(store, legacy), "ok");
    EXPECT_EQ(readOf(store, legacy), "none") << "the marker hides the earlier key";
    // Asked through the traits because the store itself now answers "none".
    EXPECT_EQ(Traits::legacy(store, legacy), "sk-legacy") << "the earlier item is never deleted";
    EXPECT_TRUE(Traits::marker(store, legacy));

    EXPECT_EQ(saveOf(store, "sk-after-marker", legacy), "ok");
    EXPECT_EQ(readOf(store, legacy), "sk-after-marker") << "the marker never hides a current key";
}

TYPED_TEST(UsageKeychainContractTest, DuplicateAndDeleteTwice)
{
    auto &store = *this->store;
    using Traits = typename TestFixture::Traits;

    const Uuid id = TestFixture::freshID();
    EXPECT_EQ(saveOf(store, "sk-first", id), "ok");
    // The second save must fail and leave the first key in place. Replacing a key under the same
    // id is not part of this contract.
    EXPECT_EQ(saveOf(store, "sk-second", id), "credentials") << "a save never overwrites";
    EXPECT_EQ(readOf(store, id), "sk-first");

    EXPECT_EQ(deleteOf(store, id), "ok");
    // By now the item is gone and the marker exists, so this covers repeating a deletion that has
    // already completed.
    EXPECT_EQ(deleteOf(store, id), "ok") << "an existing marker and a missing item are both fine";
    EXPECT_EQ(readOf(store, id), "none");

    // An id that was never saved still gets a marker, so an earlier key planted under it later
    // would be hidden as well.
    const Uuid never = TestFixture::freshID();
    EXPECT_EQ(deleteOf(store, never), "ok");
    EXPECT_TRUE(Traits::marker(store, never)) << "deleting an unknown id leaves its marker";
}

TYPED_TEST(UsageKeychainContractTest, KeyRules)
{
    auto &store = *this->store;
    using Traits = typename TestFixture::Traits;
    // 4096 bytes is the last accepted length and 4097 the first refused one. The space row takes
    // its expectation from the traits: refused by the balance stores, saved by the usage stores.
    const struct
    {
        const char *name;
        std::string key;
        bool saved;
    } rows[] = {
        {"4,096 bytes", std::string(4096, 'k'), true},
        {"4,097 bytes", std::string(4097, 'k'), false},
        {"empty", "", false},
        {"a space", "sk with space", !Traits::kRejectsSpace},
        {"non-ASCII", "密钥-ключ-🔑", true},
    };
    for (const auto &row : rows) {
        // A new id for each row, because a second save under one id is refused as a duplicate and
        // would hide the rule being tested.
        const Uuid id = TestFixture::freshID();
        EXPECT_EQ(saveOf(store, row.key, id), row.saved ? "ok" : "credentials") << row.name;
        // For a refused key this must read "none", which shows that nothing, not even a shortened
        // key, was stored.
        EXPECT_EQ(readOf(store, id), row.saved ? row.key : "none") << row.name << ": read back byte for byte";
    }
}

namespace {

/// Files below `folder` changed since `since` that hold `needle`.
std::vector<std::string> filesHolding(const std::filesystem::path &folder, const std::string &needle,
                                      std::filesystem::file_time_type since)
{
    std::vector<std::string> found;
    // The error_code overloads report trouble without throwing, so a folder that cannot be opened
    // gives an empty list and does not abort the test.
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(
             folder, std::filesystem::directory_options::skip_permission_denied, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // Files over 4 MiB (4194304 bytes) and those last written before `since` are skipped. If
        // file_size fails it returns the largest possible value, so such a file is skipped by the
        // same comparison.
        if (!it->is_regular_file(error) || it->file_size(error) > 4 * 1024 * 1024 || it->last_write_time(error) < since)
            continue;
        // Opened as binary and read whole, so the needle is also found in files that are not text
        // and across line ends.
        std::ifstream in(it->path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.find(needle) != std::string::npos)
            found.push_back(it->path().string());
    }
    return found;
}

} // namespace

TEST(UsageKeyringSourceTest, ABandwagonKeyIsVerifiedByTheServerAndLivesOnlyInTheKeyring)
{
    if (!std::filesystem::exists(TestSupport::SecretServiceSession::kDaemon))
        GTEST_SKIP() << "gnome-keyring-daemon is not installed: no Secret Service to run against";
    ASSERT_EQ(secretServiceProblem(), "");
    // Reaches back one second, so a file written right after this point still counts when the file
    // system stores coarse times.
    const auto since = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(1);
    // KiwiVM on this machine: a good answer for the right key, error 700005 for any other.
    LocalHttpServer server;
    server.routes["/v1/getServiceInfo"] = {
        200, R"({"error":0,"plan_monthly_data":2000,"data_counter":1000,"monthly_data_multiplier":1,)"
             R"("data_next_reset":1796000000})"};
    QtNetworkHTTPTransport::Options options;
    // Sends the client's requests to the local server, so the key does not leave the machine.
    options.loopbackOrigin = QUrl(QString::fromLatin1(server.origin()));
    auto transport = std::make_shared<HTTPUsageTransport>(std::make_shared<QtNetworkHTTPTransport>(options));
    ProviderUsageAPIClient client(transport);
    ProviderUsageKeychain keys;
    ZazovoruVodaTests::TemporaryFolder folder;
    ProviderUsageModel::Environment environment;
    // The model gets plain pointers. The client and the key store are declared before it and are
    // therefore destroyed after it.
    environment.client = &client;
    environment.credentials = &keys;
    ProviderUsageModel model(folder.path() / "ProviderUsage", std::move(environment));

    ProviderUsageConfiguration source;
    source.id = Uuid::random();
    source.kind = ProviderUsageKind::bandwagon;
    source.name = "搬瓦工";
    source.resourceID = "1234567";
    source.refreshPolicy = {1'000'000'000, 3600, 21'600};
    const std::string key = "kiwi-K3Y-0f-th1s-VPS";
    // Empty until the callback runs, which separates "no answer yet" from an answer of false.
    std::optional<bool> saved;
    model.save(source, key, [&](bool ok) { saved = ok; });
    // Saving finishes later, after the server has been asked and the keyring written, so the test
    // waits up to 30 seconds for the callback.
    ASSERT_TRUE(CheckWait::until([&] { return saved.has_value(); }, std::chrono::seconds(30)));
    ASSERT_TRUE(*saved) << model.errorMessage().value_or("");
    ASSERT_EQ(server.requests.size(), 1);
    // The entered key and the resource id reach the server in the body of a single request, which
    // is the check the save depends on.
    EXPECT_EQ(server.requests.front().body, QByteArray("veid=1234567&api_key=") + QByteArray::fromStdString(key));
    ASSERT_EQ(model.sources().size(), 1U);
    // Copied now because the source that holds it is removed below, while the id is still needed
    // to look for the item.
    const std::optional<Uuid> credential = model.sources().front().credentialID;
    ASSERT_TRUE(credential.has_value());
    EXPECT_EQ(sharedSecretService()->secretTool({"lookup", "server", ProviderUsageKeychain::kService, "user",
                                                 QString::fromStdString(credential->text())}),
              key);
    // Nowhere on disk: not in the source's documents, not beside the keyring's own files.
    EXPECT_EQ(filesHolding(folder.path(), key, since), std::vector<std::string>{});

    // "移除来源" pressed twice removes once: the source, its state and its keyring item go.
    ProviderUsagePresentation presentation;
    UsagePresentationModel cards(folder.path() / "UsagePresentation");
    // A removal takes two steps: a request that names the source, then a confirmation. The
    // confirmation is given twice in a row, so the second may arrive while the first is still at
    // work.
    presentation.requestRemoval(model.sources().front());
    presentation.confirmSourceRemoval(model, cards);
    presentation.confirmSourceRemoval(model, cards);
    ASSERT_TRUE(CheckWait::until([&] { return !presentation.isRemoving(); }, std::chrono::seconds(30)));
    EXPECT_TRUE(model.sources().empty());
    EXPECT_FALSE(presentation.removing().has_value());
    // The same lookup that returned the key before now returns empty text: the keyring item went
    // with the source.
    EXPECT_EQ(sharedSecretService()->secretTool({"lookup", "server", ProviderUsageKeychain::kService, "user",
                                                 QString::fromStdString(credential->text())}),
              "");
}

// Last in this file on purpose: it ends the one Secret Service of the process.
TEST(UsageKeychainWithoutSecretServiceTest, EveryOperationFailsAndNothingIsKeptElsewhere)
{
    if (!std::filesystem::exists(TestSupport::SecretServiceSession::kDaemon))
        GTEST_SKIP() << "gnome-keyring-daemon is not installed: no Secret Service to run against";
    ASSERT_EQ(secretServiceProblem(), "");
    const auto since = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(1);
    // The session object remains after the daemon stops, so its folder can still be searched
    // below.
    ASSERT_TRUE(sharedSecretService()->stopDaemon());

    APIBalanceKeychain balances;
    ProviderUsageKeychain usage;
    const Uuid id = Uuid::random();
    const std::string key = "sk-N0-S3CR3T-S3RV1C3";
    // Without the service each operation must report a failure. Reading in particular must not
    // answer "none", which would look like a key that was never saved.
    EXPECT_EQ(saveOf(balances, key, id), "credentials");
    EXPECT_EQ(readOf(balances, id), "credentials");
    EXPECT_EQ(deleteOf(balances, id), "credentials");
    EXPECT_EQ(saveOf(usage, key, id), "credentials");
    EXPECT_EQ(readOf(usage, id), "credentials");

    FakeAPIBalanceCredentialStore fake;
    // Puts the fake into the same state, so tests that use it to imitate a missing keyring see the
    // same answers.
    fake.unavailable = true;
    EXPECT_EQ(saveOf(fake, key, id), "credentials") << "the fake fails as the keyring does";
    EXPECT_EQ(readOf(fake, id), "credentials");

    // Searches the session's own folder and the user's configuration and data folders for the key,
    // so that a store which quietly wrote it to a file after the failure would be noticed.
    for (const auto &folder :
         {sharedSecretService()->folder(),
          std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString()),
          std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString())})
        EXPECT_EQ(filesHolding(folder, key, since), std::vector<std::string>{}) << folder;
}

} // namespace UsageKeychainContractTestCases
