/*
 * Checks that ConfigurationEncoder, which may reuse text from earlier documents, writes the same
 * bytes as JsonDocument::encode does for the whole document. That printer is the reference,
 * reached through encoderExpected. One test sends a series of changes through a single encoder, so
 * text kept from one step can show up wrongly in the next. The other switches one encoder between
 * a configuration that cannot be written and one that can.
 */
#include "ZazovoruVoda/Launcher/ConfigurationEncoder.h"

#include "ZazovoruVoda/Foundation/CodingError.h"

#include "ConfigurationTestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace ConfigurationEncoderTestCases {

namespace {

/// A launcher with a little of everything, including text the printer escapes or must leave alone.
DarireriConfiguration encoderBusyConfiguration()
{
    DarireriConfiguration configuration;
    configuration.bindings["A"] = binding(appTarget("编辑器 \"Pro\"", "editor"), "写作\n草稿");
    configuration.bindings["S"] = binding(folderTarget("Home/文档", "/home/user/文档"));
    configuration.bindingHotKeys["A"] = BindingHotKey{0, true, false, false, true};
    configuration.addedApplications.push_back(appTarget("Extra", "extra"));
    configuration.scanDirectories = {"/opt/apps", "~/Applications"};
    configuration.hiddenApplications = {"app:/usr/share/applications/hidden.desktop"};
    configuration.starredApplications = {"app:/usr/share/applications/editor.desktop"};
    // The remainders vary which dates are present: index 0 has a used date, 1 an installed date, 3
    // both, and 2 and 4 neither.
    for (int index = 0; index < 5; ++index) {
        // The backslash and the tab must be escaped and 名 must not. The id serves as an array
        // entry and as an object key, so both ways of writing text are covered.
        const std::string id = "app:/usr/share/applications/a\\b/" + std::to_string(index) + "\t名.desktop";
        configuration.applicationOrder.push_back(id);
        configuration.applicationMetadata[id] =
            ApplicationMetadata{Date{7.0e8 + index}, index % 2 ? std::optional<Date>(Date{6.5e8}) : std::nullopt,
                                index % 3 ? std::nullopt : std::optional<Date>(Date{7.1e8 + index * 0.25})};
    }
    return configuration;
}

std::string encoderExpected(const DarireriConfiguration &configuration)
{
    return JsonDocument::encode(configuration.toJson());
}

} // namespace

// One encoder goes through a series of commits: each document must come out as the printer writes the whole
// document, whichever members changed since the previous one and whichever kept text could be reused.
TEST(ConfigurationEncoderTest, EveryDocumentOfASeriesIsWrittenAsThePrinterWritesIt)
{
    using Change = std::function<void(DarireriConfiguration &)>;
    struct Step
    {
        const char *name;
        Change change;
    };
    // The steps work on one configuration and build on each other, so their order matters:
    // forgetting an application needs entries that the later steps clear. Going back to the first
    // document at the end asks for text that was written before but has been replaced since.
    const std::vector<Step> steps = {
        {"first document", [](DarireriConfiguration &) {}},
        {"same document again", [](DarireriConfiguration &) {}},
        {"a binding changes", [](DarireriConfiguration &c) { c.bindings["D"] = binding(appTarget("D", "d")); }},
        {"a setting changes",
         [](DarireriConfiguration &c) { c.settings.scrollSwitchesViews = !c.settings.scrollSwitchesViews; }},
        {"the order changes",
         [](DarireriConfiguration &c) { std::swap(c.applicationOrder.front(), c.applicationOrder.back()); }},
        {"one date changes",
         [](DarireriConfiguration &c) { c.applicationMetadata.begin()->second.lastUsedAt = Date{7.2e8}; }},
        {"an application is forgotten",
         [](DarireriConfiguration &c) {
             // The date entry goes first, because after pop_back() the order no longer holds the
             // id to erase.
             c.applicationMetadata.erase(c.applicationOrder.back());
             c.applicationOrder.pop_back();
         }},
        {"order and dates emptied",
         [](DarireriConfiguration &c) {
             c.applicationOrder.clear();
             c.applicationMetadata.clear();
         }},
        {"everything else emptied too", [](DarireriConfiguration &c) { c = DarireriConfiguration(); }},
        {"back to the first document", [](DarireriConfiguration &c) { c = encoderBusyConfiguration(); }},
    };

    // Declared outside the loop on purpose: a new encoder for each step would have no kept text to
    // reuse.
    ConfigurationEncoder encoder;
    DarireriConfiguration configuration = encoderBusyConfiguration();
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change(configuration);
        EXPECT_EQ(encoder.encode(configuration), encoderExpected(configuration));
    }
}

// A member that cannot be written throws as the printer does, and its failed text is never handed out later for
// a value that can be written.
TEST(ConfigurationEncoderTest, AnUnwritableMemberThrowsAndLeavesNothingBehind)
{
    struct Case
    {
        const char *name;
        std::function<void(DarireriConfiguration &)> breakIt;
    };
    // The bytes 0xff and 0xfe occur nowhere in valid UTF-8.
    const std::string invalidUtf8 = std::string("app:/bad-\xff\xfe") + ".desktop";
    const std::vector<Case> cases = {
        {"order entry not UTF-8", [&](DarireriConfiguration &c) { c.applicationOrder.push_back(invalidUtf8); }},
        {"metadata key not UTF-8",
         [&](DarireriConfiguration &c) {
             c.applicationMetadata[invalidUtf8] = ApplicationMetadata{Date{1.0}, std::nullopt, std::nullopt};
         }},
        {"metadata date not finite",
         [](DarireriConfiguration &c) {
             // JSON has no notation for NaN, so this date cannot be written.
             c.applicationMetadata.begin()->second.addedAt = Date{std::numeric_limits<double>::quiet_NaN()};
         }},
        {"binding alias not UTF-8", [&](DarireriConfiguration &c) { c.bindings["A"].alias = invalidUtf8; }},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A new encoder for each case makes the broken document the first one it meets, with no
        // earlier text to fall back on.
        ConfigurationEncoder encoder;
        const DarireriConfiguration good = encoderBusyConfiguration();
        DarireriConfiguration broken = good;
        testCase.breakIt(broken);
        // The printer must refuse the document too, or the case would prove nothing about the
        // encoder.
        EXPECT_THROW((void)encoderExpected(broken), EncodingError);
        EXPECT_THROW((void)encoder.encode(broken), EncodingError);
        // A half-written member left over from the failure would show up here as a difference from
        // the printer.
        EXPECT_EQ(encoder.encode(good), encoderExpected(good));
        // The good text is now kept, and it must not be handed out in place of the member that
        // cannot be written.
        EXPECT_THROW((void)encoder.encode(broken), EncodingError);
    }
}

} // namespace ConfigurationEncoderTestCases
