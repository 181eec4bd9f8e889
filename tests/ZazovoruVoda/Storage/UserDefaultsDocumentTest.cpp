#include "ZazovoruVoda/Storage/UserDefaultsDocument.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/FileError.h"

#include "Support/DeepJson.h"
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

TEST(UserDefaultsDocument, NestingIsBoundedBeforeAnyValueIsCopied)
{
    using ZazovoruVodaTests::DeepJson::nestedArrays;
    using ZazovoruVodaTests::DeepJson::withDeepMember;
    const std::string document = R"({"Quorvel.applicationIcon":"desk"})";
    // The document's own object is the first level.
    const PropertyListDictionary atTheBound =
        UserDefaultsDocument::decode(R"({"list":)" + nestedArrays(JsonDocument::kMaximumNestingDepth - 1) + "}");
    EXPECT_EQ(atTheBound.at("list").type, PropertyListValue::Type::array);
    for (const std::size_t levels :
         {JsonDocument::kMaximumNestingDepth, ZazovoruVodaTests::DeepJson::kStackExhaustingLevels}) {
        try {
            UserDefaultsDocument::decode(withDeepMember(document, levels));
            ADD_FAILURE() << levels << " levels accepted";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
            EXPECT_STREQ(error.what(), "文件内容不是有效的 JSON：设置文件嵌套超过 512 层。");
        }
    }
}

TEST(UserDefaultsDocument, KeepAsideCopiesTheDocumentByteForByteBesideIt)
{
    TemporaryFolder folder;
    const std::string bytes = "{\"Quorvel.applicationIcon\": 5}\n";
    const auto url = folder.write("user-defaults.json", bytes);
    const auto kept = UserDefaultsDocument::keepAside(url);
    EXPECT_EQ(kept.parent_path(), url.parent_path());
    EXPECT_TRUE(kept.filename().string().starts_with("user-defaults.preserved-")) << kept;
    EXPECT_EQ(kept.extension(), ".json");
    EXPECT_EQ(TemporaryFolder::read(kept), bytes);
    EXPECT_EQ(TemporaryFolder::read(url), bytes);
    EXPECT_NE(UserDefaultsDocument::keepAside(url), kept) << "a second copy never replaces the first";
    EXPECT_THROW(UserDefaultsDocument::keepAside(folder / "missing.json"), FileError);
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
