#include "QuorvelDarireri/Platform/UserDefaults.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace QuorvelDarireri;
using ZazovoruVoda::PropertyListValue;
using ZazovoruVodaTests::TemporaryFolder;

namespace UserDefaultsTestCases {

TEST(UserDefaults, WritesThroughAndReadsBack)
{
    TemporaryFolder folder;
    UserDefaults defaults(folder / "user-defaults.json");
    EXPECT_TRUE(defaults.setValue("Quorvel.applicationIcon", PropertyListValue::string("desk")));
    EXPECT_EQ(UserDefaults(defaults.url()).string("Quorvel.applicationIcon"), "desk");
    EXPECT_FALSE(UserDefaults(defaults.url()).string("missing"));
}

TEST(UserDefaults, DamagedFileIsNeverOverwritten)
{
    TemporaryFolder folder;
    const auto url = folder.write("user-defaults.json", "{broken");
    UserDefaults defaults(url);
    ASSERT_TRUE(defaults.loadProblem());
    EXPECT_FALSE(defaults.setValue("k", PropertyListValue::boolean(true)));
    EXPECT_EQ(defaults.value("k"), PropertyListValue::boolean(true)) << "kept in memory for this run";
    std::ifstream in(url);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{broken");
}

} // namespace UserDefaultsTestCases
