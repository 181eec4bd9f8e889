#include "ZazovoruVoda/Device/DeviceLayoutStore.h"

#include "DeviceLayoutDocuments.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace fs = std::filesystem;

namespace DeviceLayoutStoreTestCases {

namespace {

using C = DeviceCardID;

/// The device module's folder inside a real temporary data directory.
class DeviceLayoutStoreTest : public ::testing::Test
{
protected:
    fs::path folder() const { return m_data / "Workbench" / "Device"; }
    fs::path documentPath() const { return folder() / "dashboard-layout.json"; }
    fs::path previousPath() const { return folder() / "dashboard-layout.json.previous"; }
    DeviceLayoutStore store() const { return DeviceLayoutStore(documentPath()); }

    void writeDocument(const std::string &bytes) const
    {
        m_data.write("Workbench/Device/dashboard-layout.json", bytes);
    }
    std::string readDocument() const { return TemporaryFolder::read(documentPath()); }
    std::vector<std::string> folderEntries() const { return m_data.entries("Workbench/Device"); }

    TemporaryFolder m_data;
};

/// A layout the user changed: cpu wide, memory as a ring, network shown.
DeviceDashboardLayout customisedLayout()
{
    DeviceDashboardLayout layout;
    layout.update(C::cpu, [](DeviceCardPreference &card) {
        card.columns = 8;
        card.rows = 5;
    });
    layout.update(C::memory, [](DeviceCardPreference &card) { card.meter = DeviceMeterStyle::ring; });
    layout.update(C::network, [](DeviceCardPreference &card) { card.visible = true; });
    return layout;
}

/// A valid document padded with trailing white space to exactly `size` bytes.
std::string paddedDocument(std::size_t size)
{
    std::string bytes = layoutDocument(5, DeviceDashboardLayout::defaultCards());
    bytes.resize(size, ' ');
    return bytes;
}

TEST_F(DeviceLayoutStoreTest, LoadWithoutADocumentGivesTheDefaultAndWritesNothing)
{
    const DeviceDashboardLayout layout = store().load();
    EXPECT_EQ(layout, DeviceDashboardLayout{});
    EXPECT_EQ(layout.schemaVersion, 5);
    EXPECT_FALSE(fs::exists(m_data / "Workbench")) << "load must not create folders";
}

TEST_F(DeviceLayoutStoreTest, FirstSaveCreatesOwnerOnlyFoldersAndFileWithoutPrevious)
{
    store().save(customisedLayout());
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"dashboard-layout.json"});
    EXPECT_EQ(TemporaryFolder::mode(m_data / "Workbench"), 0700u);
    EXPECT_EQ(TemporaryFolder::mode(folder()), 0700u);
    EXPECT_EQ(TemporaryFolder::mode(documentPath()), 0600u);
    EXPECT_EQ(readDocument(), JsonDocument::encode(customisedLayout().toJson()));
    EXPECT_EQ(store().load(), customisedLayout());
}

TEST_F(DeviceLayoutStoreTest, SavingTwiceKeepsTheFirstDocumentInPrevious)
{
    store().save(DeviceDashboardLayout{});
    const std::string first = readDocument();
    store().save(customisedLayout());
    EXPECT_EQ(TemporaryFolder::read(previousPath()), first);
    EXPECT_EQ(TemporaryFolder::mode(previousPath()), 0600u);
    EXPECT_EQ(store().load(), customisedLayout());
    EXPECT_EQ(folderEntries(), (std::vector<std::string>{"dashboard-layout.json", "dashboard-layout.json.previous"}));
}

TEST_F(DeviceLayoutStoreTest, SavingOverAnEarlierVersionKeepsItsBytesInPrevious)
{
    const std::string versionFour = layoutDocument(4, versionFourDefault());
    writeDocument(versionFour);
    EXPECT_EQ(store().load(), DeviceDashboardLayout{});
    store().save(customisedLayout());
    EXPECT_EQ(TemporaryFolder::read(previousPath()), versionFour);
    EXPECT_NE(readDocument().find("\"schemaVersion\": 5"), std::string::npos);
}

TEST_F(DeviceLayoutStoreTest, TheCapIsSixtyFourKibibytesLessOne)
{
    writeDocument(paddedDocument(65535));
    EXPECT_EQ(store().load(), DeviceDashboardLayout{});
    writeDocument(paddedDocument(65536));
    EXPECT_EQ(outcomeOf([&] { (void)store().load(); }), kLayoutTooLarge);
}

struct RefusedDocument
{
    const char *name;
    std::string bytes;
    std::string outcome;
};

/// Every document the reader refuses is refused by load and by a save over it, and stays byte for byte as it was,
/// without a `.previous` copy.
TEST_F(DeviceLayoutStoreTest, RefusedDocumentsAreNeverOverwritten)
{
    const auto defaults = DeviceDashboardLayout::defaultCards();
    std::string unknownMeter = layoutDocument(5, defaults);
    unknownMeter.replace(unknownMeter.find("\"bar\""), 5, "\"dial\"");
    const RefusedDocument cases[] = {
        {"too large", paddedDocument(65536), kLayoutTooLarge},
        {"not JSON", "{\"cards\": [", "decoding"},
        {"empty file", "", "decoding"},
        {"unknown meter", unknownMeter, "decoding"},
        {"newer version", layoutDocument(6, defaults), kUnsupportedLayoutVersion},
        {"version 0", layoutDocument(0, defaults), kUnsupportedLayoutVersion},
        {"invalid current layout", layoutDocument(5, with(defaults, 0, shown(C::profile, 13, 2))), kInvalidLayout},
        {"invalid version-1 layout", layoutDocument(1, with(versionOneDefault(), 0, shown(C::cpu, 7, 2))),
         kInvalidLegacyLayout},
    };
    for (const auto &row : cases) {
        writeDocument(row.bytes);
        EXPECT_EQ(outcomeOf([&] { (void)store().load(); }), row.outcome) << row.name;
        EXPECT_EQ(outcomeOf([&] { store().save(DeviceDashboardLayout{}); }), row.outcome) << row.name;
        EXPECT_EQ(readDocument(), row.bytes) << row.name;
        EXPECT_EQ(folderEntries(), std::vector<std::string>{"dashboard-layout.json"}) << row.name;
    }
}

TEST_F(DeviceLayoutStoreTest, AnInvalidLayoutIsNotSaved)
{
    store().save(DeviceDashboardLayout{});
    const std::string before = readDocument();
    DeviceDashboardLayout invalid;
    invalid.cards.pop_back();
    EXPECT_EQ(outcomeOf([&] { store().save(invalid); }), kInvalidLayout);
    EXPECT_EQ(readDocument(), before);
    EXPECT_EQ(folderEntries(), std::vector<std::string>{"dashboard-layout.json"});
}

TEST_F(DeviceLayoutStoreTest, AnInvalidLayoutCreatesNoFolder)
{
    DeviceDashboardLayout invalid;
    invalid.cards[0].rows = 10;
    EXPECT_EQ(outcomeOf([&] { store().save(invalid); }), kInvalidLayout);
    EXPECT_FALSE(fs::exists(m_data / "Workbench"));
}

TEST_F(DeviceLayoutStoreTest, AFolderInPlaceOfTheDocumentIsAReadErrorAndStays)
{
    fs::create_directories(documentPath() / "inside");
    const std::string loaded = outcomeOf([&] { (void)store().load(); });
    EXPECT_EQ(loaded.rfind("file ", 0), 0u) << loaded;
    EXPECT_EQ(outcomeOf([&] { store().save(DeviceDashboardLayout{}); }), loaded);
    EXPECT_TRUE(fs::is_directory(documentPath() / "inside"));
    EXPECT_FALSE(fs::exists(previousPath()));
}

TEST_F(DeviceLayoutStoreTest, ALocationBelowARegularFileFailsWithAFileError)
{
    m_data.write("Workbench", "not a folder");
    const DeviceLayoutStore blocked(m_data / "Workbench" / "Device" / "dashboard-layout.json");
    const std::string outcome = outcomeOf([&] { blocked.save(DeviceDashboardLayout{}); });
    EXPECT_EQ(outcome.rfind("file ", 0), 0u) << outcome;
    EXPECT_EQ(TemporaryFolder::read(m_data / "Workbench"), "not a folder");
}

TEST_F(DeviceLayoutStoreTest, BackupLocationAppendsPrevious)
{
    EXPECT_EQ(store().backupURL(), previousPath());
    EXPECT_EQ(store().url(), documentPath());
}

} // namespace

} // namespace DeviceLayoutStoreTestCases
