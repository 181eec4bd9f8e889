/*
 * Feeds whole documents to the property list parser as byte strings and checks either the tree it
 * returns or that it returns nothing. The bytes come from fixture files, from XML bodies wrapped
 * by a small helper, or from a builder that assembles binary objects and hands back their indices.
 * Where a parse should succeed and its tree is then read, an ASSERT on the result comes before the
 * first dereference, because reading an empty optional is undefined.
 */
#include "ZazovoruVoda/SpaceCleaning/PropertyListReader.h"

#include "ZazovoruVoda/Fixtures/BinaryPropertyListBuilder.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::BinaryPropertyListBuilder;
using ZazovoruVodaTests::TemporaryFolder;

namespace PropertyListReaderTestCases {

namespace {

std::string fixture(const std::string &name)
{
    // The path starts at the source directory, so the fixtures are found whatever directory the
    // tests run from.
    return TemporaryFolder::read(ZazovoruVodaTests::TestPaths::sourceDirectory() +
                                 "/tests/ZazovoruVoda/SpaceCleaning/fixtures/plist/" + name);
}

std::string xml(const std::string &body)
{
    // The body goes in unescaped and unchecked, which lets callers pass broken markup or several
    // root values inside one well-formed plist wrapper.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           body + "</plist>\n";
}

} // namespace

TEST(PropertyListReaderTest, BinaryAndXmlFormsOfOneDocumentReadTheSame)
{
    // Both files were written by Python's plistlib from one dictionary (UTF-16 text, 16-byte integer, data,
    // nested containers); the XML one with a document type and indentation.
    const auto binary = PropertyListReader::parse(fixture("device-binary.plist"));
    const auto fromXml = PropertyListReader::parse(fixture("device-xml.plist"));
    ASSERT_TRUE(binary.has_value());
    ASSERT_TRUE(fromXml.has_value());
    // Compares the two trees in full, so the checks below need to look at the binary one alone.
    EXPECT_EQ(*binary, *fromXml);

    EXPECT_EQ(*binary->find("name")->text(), "iPhone 15 测试");
    EXPECT_EQ(*binary->find("isDeleted")->boolean(), false);
    // 2024-01-02T03:04:05Z
    EXPECT_DOUBLE_EQ(binary->find("lastBootedAt")->date()->unixSeconds(), 1704164645.0);
    const auto &list = *binary->find("nested")->find("list")->array();
    ASSERT_EQ(list.size(), 6u);
    // An integer is held as a negative flag and a magnitude: 1 is {false, 1} and -7 is {true, 7}.
    // That way one type covers both the lowest signed value and UINT64_MAX.
    EXPECT_EQ(*list[0].integer(), (PropertyListNode::Integer{false, 1}));
    EXPECT_EQ(*list[1].real(), 2.5);
    EXPECT_EQ(*list[3].data(), (Bytes{0x00, 0x01, 0xFF}));
    EXPECT_EQ(*list[4].integer(), (PropertyListNode::Integer{true, 7}));
    EXPECT_EQ(*list[5].integer(), (PropertyListNode::Integer{false, UINT64_MAX}));
}

TEST(PropertyListReaderTest, XmlTextRulesAndNumberForms)
{
    // The document opens with a UTF-8 byte order mark, which must not stop the XML from being
    // recognised. The first string mixes named, hexadecimal and decimal references: 0x4E2D is 中
    // and 25991 is 文. Its CDATA part keeps a bare < and & as they are. The key a&b occurs twice,
    // with different value types, so the two entries can be told apart below.
    const auto value = PropertyListReader::parse(
        "\xEF\xBB\xBF" + xml("<!-- a comment --><dict>"
                             "<key>a&amp;b</key><string>&lt;&#x4E2D;&#25991;&gt;<![CDATA[<raw & kept>]]></string>"
                             "<key>empty</key><string/>"
                             "<key>hex</key><integer> 0x1F </integer>"
                             "<key>negative</key><integer>-9223372036854775808</integer>"
                             "<key>nan</key><real>nan</real>"
                             "<key>exp</key><real>-1.5e3</real>"
                             "<key>data</key><data>\n\tAAEC\n\t/w==\n</data>"
                             "<key>when</key><date>2001-01-01T00:00:01Z</date>"
                             "<key>list</key><array/>"
                             "<key>a&amp;b</key><true/>"
                             "</dict>"));
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value->find("empty")->text(), "");
    EXPECT_EQ(*value->find("hex")->integer(), (PropertyListNode::Integer{false, 31}));
    // The lowest signed 64-bit value has the magnitude 2^63, which a signed type could not hold as
    // a positive number.
    EXPECT_EQ(*value->find("negative")->integer(), (PropertyListNode::Integer{true, std::uint64_t{1} << 63}));
    EXPECT_TRUE(std::isnan(*value->find("nan")->real()));
    EXPECT_EQ(*value->find("exp")->real(), -1500.0);
    // The line breaks and tabs inside the data element are skipped: AAEC decodes to 00 01 02 and
    // /w== to FF.
    EXPECT_EQ(*value->find("data")->data(), (Bytes{0x00, 0x01, 0x02, 0xFF}));
    // Dates count from 2001-01-01T00:00:00Z, so one second past that midnight reads as 1.0. The
    // Unix form checked in the first test counts from 1970 instead.
    EXPECT_EQ(value->find("when")->date()->secondsSinceReferenceDate, 1.0);
    EXPECT_TRUE(value->find("list")->array()->empty());
    // A repeated key keeps its last value.
    EXPECT_EQ(*value->find("a&b")->boolean(), true);
    // The dictionary is a sequence in document order that still holds both a&b entries. Its front
    // is the earlier string, while find above returned the later boolean.
    EXPECT_EQ(*value->dictionary()->front().second.text(), "<中文><raw & kept>");
}

TEST(PropertyListReaderTest, DamagedOrHostileDocumentsGiveNothing)
{
    // An index can be used before its object exists. The dictionary takes index 0, its key "me"
    // then takes dict + 1, and its value points back to the dictionary. Adding anything ahead of
    // it would make build(0) start from another object.
    BinaryPropertyListBuilder selfContaining;
    const std::size_t dict = selfContaining.nextIndex();
    selfContaining.dictionary({{dict + 1, dict}});
    selfContaining.ascii("me");

    BinaryPropertyListBuilder nonTextKey;
    // Key and value both refer to object 1, the integer added next, so the key is a valid
    // reference of the wrong type.
    nonTextKey.dictionary({{1, 1}});
    nonTextKey.integer(3);

    // The 300 start tags get 300 matching end tags, so the XML is well formed and depth is what
    // gets it refused.
    std::string deepXml;
    for (int i = 0; i < 300; ++i)
        deepXml += "<array>";
    for (int i = 0; i < 300; ++i)
        deepXml += "</array>";

    struct Row
    {
        const char *label;
        std::string bytes;
    };
    // Several rows sit one step past something that reads: 18446744073709551616 is UINT64_MAX + 1,
    // and -9223372036854775809 is one below the minimum accepted above. In the UTF-8 row, E9
    // announces a three-byte sequence but is followed by <. The depth of shared arrays matters
    // because two references per level over 60 levels would expand to about 2^60 values.
    const Row rows[] = {
        {"array containing itself", fixture("cycle.plist")},
        {"dictionary containing itself", selfContaining.build(0)},
        {"60 levels of doubly shared arrays", fixture("shared-bomb.plist")},
        {"reference beyond the object count", fixture("bad-reference.plist")},
        {"binary cut in half", fixture("truncated.plist")},
        {"binary header only", "bplist00"},
        {"binary dictionary with an integer key", nonTextKey.build(0)},
        {"empty input", ""},
        {"not a document", "hello"},
        {"unclosed dictionary", xml("<dict><key>a</key><string>b</string>")},
        {"key without value", xml("<dict><key>a</key></dict>")},
        {"value without key", xml("<dict><string>b</string></dict>")},
        {"mismatched end tag", xml("<string>b</strin>")},
        {"text that is not UTF-8", xml("<string>caf\xE9</string>")},
        {"undeclared entity", xml("<string>&ent;</string>")},
        {"character reference to NUL", xml("<string>&#0;</string>")},
        {"integer with letters", xml("<integer>12a</integer>")},
        {"integer below the signed minimum", xml("<integer>-9223372036854775809</integer>")},
        {"integer above 64 bits", xml("<integer>18446744073709551616</integer>")},
        {"date without zone", xml("<date>2024-01-02T03:04:05</date>")},
        {"data that is not Base64", xml("<data>!!!!</data>")},
        {"unknown element", xml("<set/>")},
        {"two root values", xml("<true/><false/>")},
        {"nesting deeper than the limit", xml(deepXml)},
        {"text after the document", xml("<true/>") + "trailing"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the label names
    // the row that failed.
    for (const auto &row : rows)
        EXPECT_EQ(PropertyListReader::parse(row.bytes), std::nullopt) << row.label;
}

TEST(PropertyListReaderTest, BinaryNumbersDatesAndSharedObjects)
{
    BinaryPropertyListBuilder builder;
    const auto key = builder.ascii("k");
    const auto shared = builder.ascii("shared");
    // The nested calls add their objects before the array itself is added, so the array refers to
    // finished indices. The text index is listed twice, making two items out of one stored object.
    const auto list = builder.array({shared, shared, builder.integer(-2), builder.real(0.5), builder.date(-1.0),
                                     builder.date(std::numeric_limits<double>::infinity()), builder.boolean(true)});
    const auto top = builder.dictionary({{key, list}});
    const auto value = PropertyListReader::parse(builder.build(top));
    ASSERT_TRUE(value.has_value());
    const auto &items = *value->find("k")->array();
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(*items[0].text(), "shared");
    EXPECT_EQ(items[0], items[1]);
    // The sign is split off here too: -2 becomes {true, 2}, the same form the XML reader gives.
    EXPECT_EQ(*items[2].integer(), (PropertyListNode::Integer{true, 2}));
    EXPECT_EQ(*items[3].real(), 0.5);
    EXPECT_EQ(items[4].date()->secondsSinceReferenceDate, -1.0);
    // The reader passes a date through as written; whoever uses it decides what a non-finite date means.
    EXPECT_TRUE(std::isinf(items[5].date()->secondsSinceReferenceDate));
    EXPECT_EQ(*items[6].boolean(), true);
}

TEST(PropertyListReaderTest, SharedObjectsCountAtEveryUseUpToTheCapsExactly)
{
    // A document at a cap reads; one value or one text more is refused, however the uses are shared out.
    const auto valuesDocument = [](bool oneMore) {
        // 1 + 501 × (1 + 498) = 250,000 values from a few objects.
        BinaryPropertyListBuilder builder;
        const auto number = builder.integer(7);
        // Each use of the inner array counts 499 values, itself and 498 integers. 501 uses make
        // 249,999 and the outer array completes 250,000, although just three objects are stored.
        const auto inner = builder.array(std::vector<std::size_t>(498, number));
        std::vector<std::size_t> outer(501, inner);
        if (oneMore)
            outer.push_back(number);
        return builder.build(builder.array(outer));
    };
    const auto bytesDocument = [](bool oneMore, char fill) {
        // 64 × 128 uses of one 1,024-byte single-byte text, counted twice its length: 16 MiB.
        BinaryPropertyListBuilder builder;
        const auto text = builder.ascii(std::string(1024, fill));
        // This document has 1 + 64 × 129 = 8,257 values, far below the value cap, so a refusal can
        // come from the byte cap alone.
        const auto inner = builder.array(std::vector<std::size_t>(128, text));
        std::vector<std::size_t> outer(64, inner);
        if (oneMore)
            outer.push_back(builder.ascii("x"));
        return builder.build(builder.array(outer));
    };
    // These tie the sizes built above to the reader's limits. If a limit changes, the build stops
    // here instead of the rows quietly testing a size that is no longer the edge.
    static_assert(1 + 501 * (1 + 498) == PropertyListReader::kMaximumValues);
    static_assert(64 * 128 * 2 * 1024 == PropertyListReader::kMaximumDecodedBytes);
    // ASCII and Latin-1 fills share the same edge: a byte is charged as two even for 'a', which
    // needs one byte in UTF-8, while E9 really grows to two.
    const struct
    {
        const char *label;
        std::string bytes;
        bool reads;
    } rows[] = {
        {"values at the cap", valuesDocument(false), true},
        {"one value over", valuesDocument(true), false},
        {"ASCII text at the cap", bytesDocument(false, 'a'), true},
        {"ASCII text over", bytesDocument(true, 'a'), false},
        {"Latin-1 text at the cap", bytesDocument(false, '\xE9'), true},
        {"Latin-1 text over", bytesDocument(true, '\xE9'), false},
    };
    for (const auto &row : rows)
        EXPECT_EQ(PropertyListReader::parse(row.bytes).has_value(), row.reads) << row.label;

    const auto read = PropertyListReader::parse(bytesDocument(false, '\xE9'));
    ASSERT_TRUE(read.has_value());
    const auto &uses = *read->array();
    ASSERT_EQ(uses.size(), 64u);
    // The expected text is 1,024 two-byte characters, 2,048 bytes, which is exactly what one use
    // is charged.
    const std::string converted = [] {
        std::string text;
        for (int i = 0; i < 1024; ++i)
            text += "\u00E9";
        return text;
    }();
    // Looks at the very last use, so a text that was converted for the first use and left raw or
    // empty later would show up.
    EXPECT_EQ(*uses.back().array()->back().text(), converted);
    EXPECT_EQ(uses.front(), uses.back());
}

} // namespace PropertyListReaderTestCases
