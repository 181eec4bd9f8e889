#include "QuorvelDarireri/UsageSources/ProviderUsageEditor.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageFailure.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <algorithm>
#include <optional>
#include <string>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

namespace ProviderUsageEditorTestCases {

namespace {

/// A saved 搬瓦工 server with its key in the keyring, refreshed between one minute and six hours.
ProviderUsageConfiguration savedServer()
{
    ProviderUsageConfiguration source;
    source.id = *Uuid::parse("6F1C2B3A-0D4E-4F5A-8B6C-7D8E9FA0B1C2");
    source.kind = ProviderUsageKind::bandwagon;
    source.name = "洛杉矶 VPS";
    source.resourceID = "1234567";
    source.refreshPolicy = ProviderUsageRefreshPolicy{1'000'000'000, 60, 21'600};
    source.credentialID = *Uuid::parse("0A1B2C3D-4E5F-4061-8273-8495A6B7C8D9");
    return source;
}

bool refusesAsInvalid(const ProviderUsageEditor &editor)
{
    try {
        editor.makeConfiguration();
    } catch (const ProviderUsageFailure &failure) {
        return failure.kind() == ProviderUsageFailure::Kind::invalidConfiguration &&
               failure.message() == "请检查名称、订单或实例编号及刷新设置。";
    }
    return false;
}

} // namespace

TEST(ProviderUsageEditorTest, NewSourcesOpenOnTheirDefaultDraft)
{
    const struct
    {
        ProviderUsageKind kind;
        const char *name;
        bool verifies;
        const char *saveTitle;
        const char *progress;
    } rows[] = {
        {ProviderUsageKind::iproyal, "IPRoyal", false, "保存来源", "正在保存来源"},
        {ProviderUsageKind::bandwagon, "搬瓦工", true, "验证并保存", "正在验证连接"},
    };
    for (const auto &row : rows) {
        const ProviderUsageConfiguration draft = ProviderUsageEditor::newSourceDraft(row.kind);
        const ProviderUsageEditor editor(draft, false);
        EXPECT_EQ(editor.name().toStdString(), row.name);
        EXPECT_EQ(editor.thresholdMB(), "1000");
        EXPECT_EQ(editor.minimumHours(), "1");
        EXPECT_EQ(editor.maximumHours(), "6");
        EXPECT_TRUE(editor.resourceID().isEmpty());
        EXPECT_TRUE(editor.enabled());
        EXPECT_FALSE(draft.credentialID.has_value());
        EXPECT_FALSE(editor.hasChanges()) << row.name;
        EXPECT_FALSE(editor.canKeepCredential());
        EXPECT_EQ(editor.needsVerification(), row.verifies) << row.name;
        EXPECT_EQ(editor.saveTitle().toStdString(), row.saveTitle);
        EXPECT_EQ(editor.progressText().toStdString(), row.progress);
        EXPECT_EQ(editor.secretPlaceholder().toStdString(), "填写此实例的 API Key");
        EXPECT_NE(editor.id(), draft.id);
    }
    // Every draft is a source of its own.
    EXPECT_NE(ProviderUsageEditor::newSourceDraft(ProviderUsageKind::iproyal).id,
              ProviderUsageEditor::newSourceDraft(ProviderUsageKind::iproyal).id);
}

TEST(ProviderUsageEditorTest, AnUntouchedSourceSavesExactlyAsStoredEvenWhereItsTextIsRounded)
{
    // One minute shows as 0.016667 h; read back, that would be 60.0012 s.
    const ProviderUsageEditor editor(savedServer(), true);
    EXPECT_EQ(editor.minimumHours(), "0.016667");
    EXPECT_FALSE(editor.hasChanges());
    EXPECT_EQ(editor.makeConfiguration(), savedServer());

    // A threshold whose megabytes need more than six digits keeps its bytes too.
    ProviderUsageConfiguration odd = savedServer();
    odd.refreshPolicy.byteThreshold = 1'234'567'891;
    const ProviderUsageEditor oddEditor(odd, true);
    EXPECT_EQ(oddEditor.thresholdMB(), "1234.567891");
    EXPECT_EQ(oddEditor.makeConfiguration().refreshPolicy.byteThreshold, 1'234'567'891u);

    // Only the field the user changed is read from its text.
    ProviderUsageEditor edited(savedServer(), true);
    edited.setMaximumHours("1.5");
    const ProviderUsageConfiguration made = edited.makeConfiguration();
    EXPECT_EQ(made.refreshPolicy.minimumInterval, 60);
    EXPECT_EQ(made.refreshPolicy.maximumInterval, 5400);
}

TEST(ProviderUsageEditorTest, UnreadableOrOutOfRangeNumbersAreRefusedAndTheEditorStaysAsTyped)
{
    const struct
    {
        const char *name;
        const char *threshold;
        const char *minimum;
        const char *maximum;
    } rows[] = {
        {"infinite threshold", "inf", "1", "6"},
        {"not-a-number threshold", "nan", "1", "6"},
        {"half a megabyte", "0.5", "1", "6"},
        {"10,000,001 MB", "10000001", "1", "6"},
        {"a blank before the threshold", " 1000", "1", "6"},
        {"a blank after the threshold", "1000 ", "1", "6"},
        {"a decimal comma", "1,5", "1", "6"},
        {"grouping", "1,000", "1", "6"},
        {"an empty threshold", "", "1", "6"},
        {"two signs", "+-5", "1", "6"},
        {"a word", "abc", "1", "6"},
        {"a number with a tail", "1e3x", "1", "6"},
        {"full-width digits", "１０００", "1", "6"},
        {"not-a-number minimum", "1000", "nan", "6"},
        {"infinite maximum", "1000", "1", "inf"},
        {"an empty maximum", "1000", "1", ""},
        {"minimum above maximum", "1000", "7", "6"},
        {"under a minute", "1000", "0.01", "6"},
        {"over a week", "1000", "1", "169"},
    };
    for (const auto &row : rows) {
        ProviderUsageEditor editor(ProviderUsageEditor::newSourceDraft(ProviderUsageKind::iproyal), false);
        editor.setResourceID("1234567");
        editor.setThresholdMB(QString::fromUtf8(row.threshold));
        editor.setMinimumHours(row.minimum);
        editor.setMaximumHours(row.maximum);
        EXPECT_TRUE(refusesAsInvalid(editor)) << row.name;
        EXPECT_EQ(editor.thresholdMB(), QString::fromUtf8(row.threshold)) << row.name;
        EXPECT_EQ(editor.maximumHours(), row.maximum) << row.name;
        EXPECT_FALSE(editor.error().has_value()) << row.name;
    }
}

TEST(ProviderUsageEditorTest, ReadableNumbersBecomeBytesAndSeconds)
{
    const struct
    {
        const char *threshold;
        const char *minimum;
        std::uint64_t bytes;
        double minimumSeconds;
    } rows[] = {
        {"2.5", "1.5", 2'500'000, 5400},
        {"1", "1", 1'000'000, 3600},
        {"10000000", "1", 10'000'000'000'000ULL, 3600},
        {"+2", "+0.5", 2'000'000, 1800},
        {"1e1", "2E0", 10'000'000, 7200},
        {"1.0000005", "1", 1'000'001, 3600},
        {"1000.0", "1", 1'000'000'000, 3600},
    };
    for (const auto &row : rows) {
        ProviderUsageEditor editor(ProviderUsageEditor::newSourceDraft(ProviderUsageKind::iproyal), false);
        editor.setResourceID("1234567");
        editor.setThresholdMB(row.threshold);
        editor.setMinimumHours(row.minimum);
        const ProviderUsageConfiguration made = editor.makeConfiguration();
        EXPECT_EQ(made.refreshPolicy.byteThreshold, row.bytes) << row.threshold;
        EXPECT_EQ(made.refreshPolicy.minimumInterval, row.minimumSeconds) << row.minimum;
        EXPECT_EQ(made.refreshPolicy.maximumInterval, 21'600);
    }
}

TEST(ProviderUsageEditorTest, TheStoredKeyIsKeptOnlyForTheSameServerAndABlankKeyIsNoNewKey)
{
    const struct
    {
        const char *name;
        std::optional<ProviderUsageKind> kind;
        const char *resourceID;
        const char *secret;
        bool keeps;
        bool verifies;
        bool changes;
        const char *saveTitle;
        const char *progress;
        const char *placeholder;
    } rows[] = {
        {"untouched", std::nullopt, "1234567", "", true, false, false, "保存修改", "正在保存修改", "留空保留现有凭据"},
        {"blank key", std::nullopt, "1234567", "  \n\t", true, false, true, "保存修改", "正在保存修改",
         "留空保留现有凭据"},
        {"new key", std::nullopt, "1234567", "private-key", true, true, true, "验证并保存", "正在验证连接",
         "留空保留现有凭据"},
        {"changed VEID", std::nullopt, "7654321", "", false, true, true, "验证并保存", "正在验证连接",
         "填写此实例的 API Key"},
        {"same VEID between blanks", std::nullopt, " 1234567\n", "", true, false, true, "保存修改", "正在保存修改",
         "留空保留现有凭据"},
        {"changed to IPRoyal", ProviderUsageKind::iproyal, "1234567", "", false, false, true, "保存修改",
         "正在保存修改", "填写此实例的 API Key"},
    };
    for (const auto &row : rows) {
        ProviderUsageEditor editor(savedServer(), true);
        if (row.kind)
            editor.setKind(*row.kind);
        editor.setResourceID(row.resourceID);
        editor.setSecret(QString::fromUtf8(row.secret));
        EXPECT_EQ(editor.canKeepCredential(), row.keeps) << row.name;
        EXPECT_EQ(editor.needsVerification(), row.verifies) << row.name;
        EXPECT_EQ(editor.hasChanges(), row.changes) << row.name;
        EXPECT_EQ(editor.saveTitle().toStdString(), row.saveTitle) << row.name;
        EXPECT_EQ(editor.progressText().toStdString(), row.progress) << row.name;
        EXPECT_EQ(editor.secretPlaceholder().toStdString(), row.placeholder) << row.name;
    }

    // The number typed between blanks is saved without them, under the same id and stored key.
    ProviderUsageEditor spaced(savedServer(), true);
    spaced.setResourceID(" 1234567\n");
    spaced.setName("  洛杉矶 VPS ");
    EXPECT_EQ(spaced.makeConfiguration(), savedServer());

    // A source without a stored key has none to keep.
    ProviderUsageConfiguration keyless = savedServer();
    keyless.credentialID.reset();
    EXPECT_TRUE(ProviderUsageEditor(keyless, true).needsVerification());
}

TEST(ProviderUsageEditorTest, EveryFieldAndTheCardDisplayCountAsChanges)
{
    const struct
    {
        const char *name;
        void (*edit)(ProviderUsageEditor &);
    } rows[] = {
        {"name", [](ProviderUsageEditor &e) { e.setName("洛杉矶 VPS "); }},
        {"enabled", [](ProviderUsageEditor &e) { e.setEnabled(false); }},
        {"threshold written otherwise", [](ProviderUsageEditor &e) { e.setThresholdMB("1000.0"); }},
        {"minimum", [](ProviderUsageEditor &e) { e.setMinimumHours("0.5"); }},
        {"maximum", [](ProviderUsageEditor &e) { e.setMaximumHours("12"); }},
        {"card name",
         [](ProviderUsageEditor &e) {
             UsageCardAppearance appearance;
             appearance.displayName = "主力";
             e.setCardAppearance(appearance);
         }},
    };
    for (const auto &row : rows) {
        ProviderUsageEditor editor(savedServer(), true);
        QSignalSpy announced(&editor, &ProviderUsageEditor::changed);
        row.edit(editor);
        EXPECT_TRUE(editor.hasChanges()) << row.name;
        EXPECT_EQ(announced.count(), 1) << row.name;
    }
}

TEST(ProviderUsageEditorTest, TheKeysBytesAreOverwrittenWhenItIsClearedOrReplaced)
{
    ProviderUsageEditor editor(savedServer(), true);
    QSignalSpy announced(&editor, &ProviderUsageEditor::changed);
    const std::string typed = "a-private-key-long-enough-to-live-on-the-heap";
    editor.setSecret(QString::fromStdString(typed));
    ASSERT_EQ(editor.secret(), typed);
    // The buffer stays the string's own after clearing (its capacity is kept), so its bytes can be read here.
    const char *bytes = editor.secret().data();
    editor.clearSecret();
    EXPECT_TRUE(editor.secret().empty());
    EXPECT_TRUE(std::all_of(bytes, bytes + typed.size(), [](char c) { return c == 0; }));
    EXPECT_EQ(announced.count(), 2);
    EXPECT_FALSE(editor.hasChanges());

    // Clearing an empty key announces nothing.
    editor.clearSecret();
    EXPECT_EQ(announced.count(), 2);
}

} // namespace ProviderUsageEditorTestCases
