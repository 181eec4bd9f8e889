/*
 * Checks how the date and weather settings are read from and saved to context.json, using real
 * files in a temporary folder. Loading gives either normalised settings, or defaults with a
 * message and a protected store when the document cannot be used. A protected store refuses to
 * save, so an unreadable file keeps its bytes. Saving validates, normalises and limits the size
 * before it replaces the file. Many tests read back through a second store, so that the result
 * comes from the disk and not from memory.
 */
#include "ZazovoruVoda/Context/WorkbenchContextStore.h"

#include "ZazovoruVoda/Calendar/WorkbenchDateError.h"
#include "ZazovoruVoda/Launcher/DarireriError.h"

#include "Support/TemporaryFolder.h"
#include "WeatherFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests::WeatherFixtures;
using ZazovoruVodaTests::TemporaryFolder;

namespace fs = std::filesystem;

namespace WorkbenchContextStoreTestCases {

namespace {

// Has neither area nor country, so documents built from it compare equal to plainBerlin() and not
// to berlin().
const std::string kCityJson =
    R"({"id":"open-meteo:2950159","name":"Berlin","latitude":52.52437,"longitude":13.41053,"timeZoneIdentifier":"Europe/Berlin"})";

WeatherCity plainBerlin()
{
    WeatherCity city = berlin();
    city.administrativeArea.reset();
    city.country.reset();
    return city;
}

// GoogleTest builds a new fixture object for each test, so every test begins with its own folder.
class WorkbenchContextStoreTest : public ::testing::Test
{
protected:
    // Only names the path; the folder does not exist until a document is written or a store saves.
    fs::path folder() const { return m_data / "Workbench" / "Context"; }
    fs::path documentPath() const { return folder() / "context.json"; }
    void writeDocument(const std::string &bytes) const { m_data.write("Workbench/Context/context.json", bytes); }
    std::string readDocument() const { return TemporaryFolder::read(documentPath()); }

    /// How a save ended: "ok" or the sentence it throws.
    static std::string saveOutcome(WorkbenchContextStore &store, const WorkbenchContextPreferences &preferences)
    {
        try {
            store.save(preferences);
            return "ok";
        } catch (const DarireriError &error) {
            // Other exception types are not caught here and would fail the test, so every refusal
            // has to arrive as a DarireriError.
            return error.message();
        }
    }

    TemporaryFolder m_data;
};

// Returns the validated form, because that is what loading yields and the tables compare whole
// objects. Invalid values therefore have to be set on the result afterwards.
WorkbenchContextPreferences preferencesWith(std::optional<WeatherCity> city, bool twelveHour,
                                            WeatherTemperatureUnit unit = WeatherTemperatureUnit::celsius)
{
    WorkbenchContextPreferences preferences;
    preferences.city = std::move(city);
    preferences.twelveHour = twelveHour;
    preferences.temperatureUnit = unit;
    return preferences.validated();
}

} // namespace

TEST_F(WorkbenchContextStoreTest, NoFileGivesDefaultsAndWritesNothing)
{
    WorkbenchContextStore store(folder());
    const auto loaded = store.load();
    EXPECT_EQ(loaded.preferences, WorkbenchContextPreferences{});
    EXPECT_EQ(loaded.preferences.timeZoneMode, WorkbenchContextTimeZoneMode::system);
    EXPECT_FALSE(loaded.message.has_value());
    EXPECT_FALSE(store.isProtected());
    // Merely loading must not create the folder.
    EXPECT_FALSE(fs::exists(folder()));
}

TEST_F(WorkbenchContextStoreTest, ReadingTable)
{
    struct Row
    {
        const char *name;
        std::string bytes;
        /// None when the document must protect the store.
        std::optional<WorkbenchContextPreferences> expected;
    };
    // Schemas 1 and 2 are read, 0 and 3 are not, and both schema and twelveHour must be there with
    // the right type. A stored zone is dropped, yet it still has to be valid: "UTC" and
    // "Asia/Tokyo" pass, "Invalid/Nowhere" makes the document unusable. Unknown keys such as
    // "extra" are ignored.
    const Row rows[] = {
        {"schema 1, 24-hour", R"({"schema":1,"twelveHour":false})", preferencesWith(std::nullopt, false)},
        {"explicit UTC accepted and dropped", R"({"schema":1,"twelveHour":true,"timeZoneIdentifier":"UTC"})",
         preferencesWith(std::nullopt, true)},
        {"older document with a city and another zone",
         R"({"schema":1,"twelveHour":false,"timeZoneIdentifier":"Asia/Tokyo","timeZoneMode":"custom","city":)" +
             kCityJson + "}",
         preferencesWith(plainBerlin(), false)},
        {"current document",
         R"({"schema":2,"timeZoneMode":"city","twelveHour":true,"temperatureUnit":"fahrenheit","city":)" + kCityJson +
             "}",
         preferencesWith(plainBerlin(), true, WeatherTemperatureUnit::fahrenheit)},
        {"nulls count as absent",
         R"({"schema":2,"twelveHour":false,"timeZoneIdentifier":null,"city":null,"extra":[1]})",
         preferencesWith(std::nullopt, false)},
        {"schema 3", R"({"schema":3,"twelveHour":false})", std::nullopt},
        {"schema 0", R"({"schema":0,"twelveHour":false})", std::nullopt},
        {"malformed", "{broken", std::nullopt},
        {"empty file", "", std::nullopt},
        {"not an object", "[]", std::nullopt},
        {"no twelveHour", R"({"schema":2})", std::nullopt},
        {"no schema", R"({"twelveHour":false})", std::nullopt},
        {"twelveHour as number", R"({"schema":2,"twelveHour":1})", std::nullopt},
        {"custom without zone", R"({"schema":2,"twelveHour":false,"timeZoneMode":"custom"})", std::nullopt},
        {"unknown mode", R"({"schema":2,"twelveHour":false,"timeZoneMode":"moon"})", std::nullopt},
        {"invalid zone", R"({"schema":2,"twelveHour":false,"timeZoneIdentifier":"Invalid/Nowhere"})", std::nullopt},
        {"kelvin", R"({"schema":2,"twelveHour":false,"temperatureUnit":"kelvin"})", std::nullopt},
        {"city with unknown zone",
         R"({"schema":2,"twelveHour":false,"city":{"id":"x","name":"X","latitude":1,"longitude":2,"timeZoneIdentifier":"Mars/Base"}})",
         std::nullopt},
    };
    for (const Row &row : rows) {
        writeDocument(row.bytes);
        // A new store for each row, since protection from a refused document would otherwise carry
        // over to the next.
        WorkbenchContextStore store(folder());
        const auto loaded = store.load();
        if (row.expected) {
            EXPECT_EQ(loaded.preferences, *row.expected) << row.name;
            EXPECT_FALSE(loaded.message) << row.name;
            EXPECT_FALSE(store.isProtected()) << row.name;
            continue;
        }
        // Nothing is salvaged from a refused document: even a valid twelveHour beside a bad unit
        // gives way to the defaults.
        EXPECT_EQ(loaded.preferences, WorkbenchContextPreferences{}) << row.name;
        EXPECT_EQ(loaded.message, "日期与天气设置无法读取，原文件已保留；未覆盖已有设置。") << row.name;
        EXPECT_TRUE(store.isProtected()) << row.name;
        // Three different settings are tried, so that neither a changed city nor a changed unit
        // gets past the protection.
        for (const auto &attempt : {preferencesWith(std::nullopt, true), preferencesWith(berlin(), false),
                                    preferencesWith(std::nullopt, false, WeatherTemperatureUnit::fahrenheit)})
            EXPECT_EQ(saveOutcome(store, attempt), "已有日期与天气设置无法读取，请先检查原文件；当前没有覆盖它。")
                << row.name;
        EXPECT_EQ(readDocument(), row.bytes) << row.name << ": the file keeps its bytes";
    }
}

TEST_F(WorkbenchContextStoreTest, ReadSizeBoundary)
{
    const std::string document = R"({"schema":1,"twelveHour":true})";
    std::string atCap = document;
    // Blanks after the closing brace are legal JSON, so the document grows to exactly the cap
    // while its meaning stays the same.
    atCap.resize(WorkbenchContextStore::kCapBytes, ' ');
    writeDocument(atCap);
    WorkbenchContextStore atCapStore(folder());
    EXPECT_EQ(atCapStore.load().preferences, preferencesWith(std::nullopt, true));

    // One more blank is still valid JSON, which leaves the size as the only reason to refuse it.
    std::string aboveCap = atCap + " ";
    writeDocument(aboveCap);
    WorkbenchContextStore aboveCapStore(folder());
    EXPECT_TRUE(aboveCapStore.load().message.has_value());
    EXPECT_TRUE(aboveCapStore.isProtected());
    EXPECT_EQ(readDocument(), aboveCap);
}

TEST_F(WorkbenchContextStoreTest, SaveWritesNormalisedDocumentAndRoundTrips)
{
    WorkbenchContextStore store(folder());
    // An old-style value with a custom zone and a city. Saving raises the schema to 2, drops the
    // zone and, as there is a city, switches the mode to "city".
    WorkbenchContextPreferences older;
    older.schema = 1;
    older.timeZoneIdentifier = "Asia/Tokyo";
    older.timeZoneMode = WorkbenchContextTimeZoneMode::custom;
    older.city = beijing();
    older.twelveHour = true;
    // save() returns the normalised settings it wrote, not its argument; the later load is
    // compared with this value.
    const WorkbenchContextPreferences written = store.save(older);
    Json json = Json::parse(readDocument());
    EXPECT_EQ(json["schema"], 2);
    EXPECT_FALSE(json.contains("timeZoneIdentifier"));
    EXPECT_EQ(json["timeZoneMode"], "city");
    EXPECT_EQ(json["temperatureUnit"], "celsius");
    EXPECT_EQ(readDocument().find('\n'), std::string::npos) << "compact";
    // The mask keeps the permission bits: the folder is open to its owner alone.
    EXPECT_EQ(TemporaryFolder::mode(folder()) & 0777, 0700u);
    EXPECT_EQ(WorkbenchContextStore(folder()).load().preferences, written);

    // Without a city the mode falls back to "system", and the city of the previous document must
    // not linger in the file.
    store.save(preferencesWith(std::nullopt, false, WeatherTemperatureUnit::fahrenheit));
    json = Json::parse(readDocument());
    EXPECT_EQ(json["timeZoneMode"], "system");
    EXPECT_FALSE(json.contains("city"));
    EXPECT_EQ(json["temperatureUnit"], "fahrenheit");
    // After two saves the folder holds just the document, with no temporary file left beside it.
    EXPECT_EQ(m_data.entries("Workbench/Context"), std::vector<std::string>{"context.json"});
}

TEST_F(WorkbenchContextStoreTest, FailedSavesKeepThePreviousFile)
{
    WorkbenchContextStore store(folder());
    store.save(preferencesWith(berlin(), false));
    const std::string before = readDocument();

    WorkbenchContextPreferences badCity = preferencesWith(berlin(), true);
    // Set after validation, as preferencesWith() would throw on a latitude beyond 90 degrees.
    badCity.city->latitude = 91;
    WorkbenchContextPreferences badZone = preferencesWith(std::nullopt, true);
    badZone.timeZoneIdentifier = "Invalid/Nowhere";
    // Area and country have no limit of their own: this one would make a document the next start refuses.
    WorkbenchContextPreferences oversized = preferencesWith(berlin(), true);
    oversized.city->country = std::string(WorkbenchContextStore::kCapBytes, 'x');
    WorkbenchContextPreferences nearCap = preferencesWith(berlin(), true);
    // An empty country is still written as a key, so the size measured here already includes its
    // quotes, and each "x" then adds exactly one byte. If this base were 400 bytes, 65536 - 400 =
    // 65136 letters would fill the document to the cap.
    nearCap.city->country = "";
    const std::size_t baseSize = WorkbenchContextStore::encode(nearCap.validated()).size();
    nearCap.city->country = std::string(WorkbenchContextStore::kCapBytes - baseSize, 'x');
    WorkbenchContextPreferences overCap = nearCap;
    overCap.city->country->push_back('x');
    // Stops the test at once if that sum is off, because the rows at and above the cap would then
    // prove nothing.
    ASSERT_EQ(WorkbenchContextStore::encode(nearCap.validated()).size(), WorkbenchContextStore::kCapBytes);
    struct Row
    {
        const char *name;
        WorkbenchContextPreferences preferences;
        std::string outcome;
    };
    const Row rows[] = {
        {"bad city", badCity, "设置未能保存：城市信息无效，请重新选择。"},
        {"bad zone", badZone, "设置未能保存：展示时区无效，请选择有效的 IANA 时区。"},
        {"far too large", oversized, "设置未能保存：城市与时间设置过大。"},
        {"one byte over", overCap, "设置未能保存：城市与时间设置过大。"},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(saveOutcome(store, row.preferences), row.outcome) << row.name;
        // Compared after every row, so a refused save that touched the file is tied to its cause.
        EXPECT_EQ(readDocument(), before) << row.name;
    }
    // Bad input is not a damaged document: the store stays unprotected, and the valid save that
    // follows must go through.
    EXPECT_FALSE(store.isProtected());
    EXPECT_EQ(saveOutcome(store, nearCap), "ok") << "exactly 64 KiB is written";
    // What may be written must also be readable, so the limits for saving and loading have to
    // agree at the exact cap.
    EXPECT_EQ(WorkbenchContextStore(folder()).load().preferences, nearCap.validated());
}

TEST_F(WorkbenchContextStoreTest, WriteFailureAndLaterDamageKeepTheFile)
{
    // A regular file where the folder should be: the write fails and changes nothing.
    m_data.write("Workbench/Context", "not a folder");
    WorkbenchContextStore blocked(folder());
    EXPECT_EQ(blocked.load().message, std::nullopt) << "nothing to read is no failure";
    // Only the start of the sentence is fixed here; the reason after it is left open.
    EXPECT_TRUE(saveOutcome(blocked, preferencesWith(std::nullopt, true)).starts_with("设置未能保存："));
    EXPECT_EQ(TemporaryFolder::read(m_data / "Workbench" / "Context"), "not a folder");
    // Clears the way, so that the next store can create a real folder under the same name.
    fs::remove(m_data / "Workbench" / "Context");

    // A document damaged outside the program after it was read is not overwritten either.
    WorkbenchContextStore store(folder());
    // This save succeeds, so the store has no reason yet to protect itself.
    store.save(preferencesWith(std::nullopt, true));
    writeDocument("{damaged");
    // The refusal shows that save() looks at the file again each time and does not rely on its
    // last success.
    EXPECT_EQ(saveOutcome(store, preferencesWith(std::nullopt, false)),
              "已有日期与天气设置无法读取，请先检查原文件；当前没有覆盖它。");
    // Finding the damage while saving protects the store just as finding it while loading does.
    EXPECT_TRUE(store.isProtected());
    EXPECT_EQ(readDocument(), "{damaged");
}

} // namespace WorkbenchContextStoreTestCases
