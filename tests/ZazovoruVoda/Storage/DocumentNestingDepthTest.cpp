// Every document decoder of the core against a document nested deeper than any reader accepts: a user or another
// program can write such a file, and copying or comparing the decoded value would recurse once per level. Each
// decoder refuses it as damaged, naming the nesting, so that its store keeps the file and says why.
#include "ZazovoruVoda/AIUsage/AIQuotaAlertStore.h"
#include "ZazovoruVoda/AIUsage/AIQuotaImport.h"
#include "ZazovoruVoda/AIUsage/AITokenLedgerStore.h"
#include "ZazovoruVoda/AIUsage/AIUsageHistoryState.h"
#include "ZazovoruVoda/Calendar/ReminderStore.h"
#include "ZazovoruVoda/Context/OpenMeteoForecastReply.h"
#include "ZazovoruVoda/Context/OpenMeteoGeocodingReply.h"
#include "ZazovoruVoda/Context/WeatherJSONFileCache.h"
#include "ZazovoruVoda/Context/WorkbenchContextStore.h"
#include "ZazovoruVoda/Device/DeviceLayoutStore.h"
#include "ZazovoruVoda/Device/DeviceNetworkLedger.h"
#include "ZazovoruVoda/Device/DeviceTrafficLedger.h"
#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Launcher/ConfigurationStore.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceStore.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserJSON.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserMailbox.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageStore.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationStore.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningHistoryCoding.h"
#include "ZazovoruVoda/Storage/UserDefaultsDocument.h"
#include "ZazovoruVoda/Vault/VaultContents.h"
#include "ZazovoruVoda/Vault/VaultEnvelope.h"
#include "ZazovoruVoda/Vault/VaultPasswordChange.h"
#include "ZazovoruVoda/Vault/VaultPasswordHints.h"
#include "ZazovoruVoda/Vault/VaultProtectionPreferences.h"
#include "ZazovoruVoda/Workbench/WorkbenchPreferenceStore.h"

#include "Support/DeepJson.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;
using ZazovoruVodaTests::DeepJson::kStackExhaustingLevels;
using ZazovoruVodaTests::DeepJson::nestedArrays;
using ZazovoruVodaTests::DeepJson::withDeepMember;

namespace DocumentNestingDepthTestCases {

namespace {

const Date kNow = Date::fromUnixSeconds(1750000000);

struct DecoderCase
{
    const char *name;
    std::function<void(std::string_view)> decode;
    /// The top level the decoder expects: an object gets a deep member, an array a deep first element.
    bool array = false;
    /// The decoder says in its own words that the document is unreadable instead of passing the parser's reason on.
    bool ownMessage = false;
};

const DecoderCase kDecoders[] = {
    {"launcher configuration", [](std::string_view b) { ConfigurationStore::decode(b); }},
    {"reminders", [](std::string_view b) { ReminderStore::decode(b); }},
    {"workbench preferences", [](std::string_view b) { WorkbenchPreferenceStore::decode(b); }},
    {"device layout", [](std::string_view b) { DeviceLayoutStore::decode(b); }},
    {"traffic ledger", [](std::string_view b) { DeviceTrafficLedger::decode(b); }},
    {"network ledger", [](std::string_view b) { DeviceNetworkLedger::decode(b); }},
    {"context preferences", [](std::string_view b) { WorkbenchContextStore::decode(b); }},
    {"weather cache", [](std::string_view b) { WeatherJSONFileCache::decode(b); }},
    {"weather forecast reply", [](std::string_view b) { OpenMeteoForecastReply::decode(b); }},
    {"weather search reply", [](std::string_view b) { OpenMeteoGeocodingReply::decode(b); }},
    {"API balances", [](std::string_view b) { APIBalanceStore::decode(b); }},
    {"provider usage", [](std::string_view b) { ProviderUsageStore::decode(b, kNow); }},
    {"usage presentation", [](std::string_view b) { UsagePresentationStore::decode(b); }},
    {"browser request", [](std::string_view b) { ProviderUsageBrowserJSON::decodeRequest(b); }, false, true},
    {"browser result", [](std::string_view b) { ProviderUsageBrowserJSON::decodeResult(b); }, false, true},
    {"AI quota alerts", [](std::string_view b) { AIQuotaAlertStore::decode(b); }},
    {"AI token ledger", [](std::string_view b) { AITokenLedgerStore::decode(b); }},
    {"AI quota import", [](std::string_view b) { AIQuotaImport::decodeSnapshot(b, kNow); }, false, true},
    {"AI quota history", [](std::string_view b) { AIUsageHistoryState::decodeQuotaHistory(b); }, true},
    {"vault protection", [](std::string_view b) { VaultProtectionPreferences::decode(b); }},
    {"vault contents", [](std::string_view b) { VaultContents::decode(b); }},
    {"vault envelope", [](std::string_view b) { VaultEnvelope::decode(b); }, false, true},
    {"vault password change", [](std::string_view b) { VaultPasswordChange::decode(b); }},
    {"vault password hints", [](std::string_view b) { VaultPasswordHints::decode(b); }, false, true},
    {"cleaning record", [](std::string_view b) { SpaceCleaningHistoryCoding::decodeRecord(b); }},
    {"cleaning journal line", [](std::string_view b) { SpaceCleaningHistoryCoding::decodeJournalLine(b); }},
    {"cleaning snapshot", [](std::string_view b) { SpaceCleaningHistoryCoding::decodeSnapshot(b); }, true},
    {"user defaults", [](std::string_view b) { UserDefaultsDocument::decode(b); }},
};

std::string deepDocument(const DecoderCase &decoder, std::size_t levels)
{
    return decoder.array ? "[" + nestedArrays(levels) + "]" : withDeepMember("{}", levels);
}

} // namespace

TEST(DocumentNestingDepth, EveryDecoderRefusesADocumentNestedTooDeepAsDamaged)
{
    for (const DecoderCase &decoder : kDecoders) {
        SCOPED_TRACE(decoder.name);
        try {
            decoder.decode(deepDocument(decoder, ZazovoruVodaTests::DeepJson::kTooDeepLevels));
            ADD_FAILURE() << "accepted";
        } catch (const Error &error) {
            if (!decoder.ownMessage) {
                EXPECT_NE(std::string(error.what()).find("嵌套超过"), std::string::npos) << error.what();
            }
        } catch (const std::exception &error) {
            EXPECT_TRUE(decoder.ownMessage) << error.what();
        }
        // At the depth that exhausted the stack some documents are also past their size cap: any refusal will do,
        // as long as the decoder returns.
        EXPECT_ANY_THROW(decoder.decode(deepDocument(decoder, kStackExhaustingLevels)));
    }
}

TEST(DocumentNestingDepth, ReadersThatOnlyAskWhetherAFileIsUsableTakeADeepOneAsUnusable)
{
    const std::string heartbeat = R"({"observedAt":1749999990.5,"version":1})";
    ASSERT_EQ(ProviderUsageBrowserMailbox::heartbeatObservedAt(heartbeat), 1749999990.5);
    EXPECT_FALSE(ProviderUsageBrowserMailbox::heartbeatObservedAt(withDeepMember(heartbeat)));
    EXPECT_FALSE(ProviderUsageBrowserMailbox::heartbeatObservedAt(withDeepMember(heartbeat, kStackExhaustingLevels)));
}

TEST(DocumentNestingDepth, StoresKeepADeepFileAsItIsAndSaveNothingOverIt)
{
    // The case found on a real start: the real document plus one member of 100,000 nested arrays was accepted,
    // and the next save dropped the member; now the file is damaged and stays byte for byte.
    TemporaryFolder folder;
    const ConfigurationStore store(folder / "configuration.json");
    store.save(DarireriConfiguration{});
    const std::string deep = withDeepMember(TemporaryFolder::read(store.url()), kStackExhaustingLevels);
    folder.write("configuration.json", deep);
    EXPECT_THROW(store.load(), DecodingError);
    EXPECT_THROW(store.save(DarireriConfiguration{}), DecodingError);
    EXPECT_EQ(TemporaryFolder::read(store.url()), deep);
    EXPECT_FALSE(std::filesystem::exists(store.backupURL())) << "a damaged file never becomes the good copy";

    const std::filesystem::path defaults = folder.write(
        "user-defaults.json", withDeepMember(R"({"Quorvel.applicationIcon":"desk"})", kStackExhaustingLevels));
    EXPECT_THROW(UserDefaultsDocument::load(defaults), DecodingError);
}

} // namespace DocumentNestingDepthTestCases
