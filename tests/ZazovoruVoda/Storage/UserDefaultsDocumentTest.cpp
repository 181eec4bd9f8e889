#include "ZazovoruVoda/Storage/UserDefaultsDocument.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/FileError.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace UserDefaultsDocumentTestCases {

TEST(UserDefaultsDocument, EveryTypeSurvivesARoundTrip)
{
    const PropertyListDictionary domain = {
        {"flag", PropertyListValue::boolean(true)},
        {"count", PropertyListValue::integer(-3)},
        {"ratio", PropertyListValue::real(0.5)},
        {"name", PropertyListValue::string("桌面")},
        {"when", PropertyListValue::date(Date{7.25})},
        {"bytes", PropertyListValue::data(Bytes{0, 1, 254})},
        {"list", PropertyListValue::array(Json::array({1, "a"}))},
        {"map", PropertyListValue::dictionary(Json{{"k", 1}})},
    };
    EXPECT_EQ(UserDefaultsDocument::decode(UserDefaultsDocument::encode(domain)), domain);
    // A Boolean is not the number 1, and a date is not a number of seconds.
    EXPECT_EQ(UserDefaultsDocument::decode(R"({"a":true,"b":1,"c":{"$date":1}})"),
              (PropertyListDictionary{{"a", PropertyListValue::boolean(true)},
                                      {"b", PropertyListValue::integer(1)},
                                      {"c", PropertyListValue::date(Date{1})}}));
}

TEST(UserDefaultsDocument, DamagedDocumentsAreRefused)
{
    for (const char *bytes :
         {"", "[]", "{\"a\":null}", "{\"a\":{\"$date\":\"x\"}}", "{\"a\":{\"$data\":\"*\"}}", "{\"a\":", "\"text\""})
        EXPECT_THROW(UserDefaultsDocument::decode(bytes), DecodingError) << bytes;
}

TEST(UserDefaultsDocument, LoadAndSaveOnRealFiles)
{
    TemporaryFolder folder;
    const auto url = folder / "deep/user-defaults.json";
    EXPECT_TRUE(UserDefaultsDocument::load(url).empty());
    UserDefaultsDocument::save({{"k", PropertyListValue::string("v")}}, url);
    EXPECT_EQ(UserDefaultsDocument::load(url).at("k"), PropertyListValue::string("v"));

    const auto oversized = folder.write("big.json", std::string(UserDefaultsDocument::kCapBytes + 1, ' '));
    EXPECT_THROW(UserDefaultsDocument::load(oversized), FileError);
    std::filesystem::create_symlink(url, folder / "link.json");
    EXPECT_THROW(UserDefaultsDocument::load(folder / "link.json"), FileError);
}

} // namespace UserDefaultsDocumentTestCases
