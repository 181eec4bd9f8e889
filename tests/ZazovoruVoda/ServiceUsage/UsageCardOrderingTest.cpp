// The cards' one alphabetical order: pinyin among Latin names, folding, and numbers compared as numbers.
#include "ZazovoruVoda/ServiceUsage/UsageCardOrdering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace ZazovoruVoda;

namespace {

// Rows hold no two names that compare equal, since std::sort promises no order among those.
struct OrderCase
{
    const char *name;
    std::vector<std::string> input;
    std::vector<std::string> sorted;
};

// Plain byte order would fail these rows: "10" would come before "2", and É and full-width letters
// after the whole ASCII alphabet.
TEST(UsageCardOrderingTest, NamesSortByTheirFoldedLatinSpellingWithNumbersAsNumbers)
{
    const OrderCase cases[] = {
        {"pinyin among Latin names", {"智算", "Codex", "搬瓦工"}, {"搬瓦工", "Codex", "智算"}},
        {"numbers as numbers", {"卡 10", "卡 2", "卡 1"}, {"卡 1", "卡 2", "卡 10"}},
        {"case and width folded", {"ｚｅｔａ", "Alpha", "beta"}, {"Alpha", "beta", "ｚｅｔａ"}},
        {"marks folded", {"Éclair", "Dove", "fig"}, {"Dove", "Éclair", "fig"}},
    };
    const UsageCardOrdering ordering;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        auto names = row.input;
        // Names are compared through their keys, and a negative result means that a comes first.
        std::sort(names.begin(), names.end(), [&ordering](const std::string &a, const std::string &b) {
            return ordering.compare(ordering.key(a), ordering.key(b)) < 0;
        });
        EXPECT_EQ(names, row.sorted);
    }
    // Folding makes the two keys tie, so a result of 0 doesn't mean that the names are the same
    // text.
    EXPECT_EQ(ordering.compare(ordering.key("ALPHA"), ordering.key("alpha")), 0);
    EXPECT_EQ(ordering.key("搬瓦工"), "ban wa gong");
}

} // namespace
