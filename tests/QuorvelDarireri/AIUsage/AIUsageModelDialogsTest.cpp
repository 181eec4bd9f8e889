// The AI usage model's dialogs on a temporary folder with a stepped clock: manual readings and the alert rule as
// tables of refusals (each leaving the stored documents byte for byte as they were) and acceptances, the permission
// question, the unsaved-changes question, the busy save and the back link.
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/ClaudeClientMissingSubscription.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/AIUsage/AIQuotaAlertStore.h"
#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace AIUsageModelDialogsTestCases {

namespace {

// The parsed value is dereferenced unchecked, so the text has to be a valid ISO 8601 date. A fixed
// start lets the tests compare dates derived from the clock, such as now plus 18000 seconds, for
// exact equality.
const Date kNow = *AIDocumentDate::parseISO8601("2026-12-16T00:00:00Z");
// The tests compare these texts in full, so a changed wording in the model has to be changed here
// as well. This one answers text that cannot be read as a number, while kRange answers a number
// that was read but lies outside 0–100.
constexpr const char *kNotANumber = "请输入 0–100 的数字，未知的窗口请留空。";
constexpr const char *kObservation = "读数需要有效采集时间和至少一个额度窗口。";
constexpr const char *kRange = "额度比例应在 0–100 之间，窗口时长必须大于 0。";
constexpr const char *kNoteTooLong = "记录备注最多 200 个字符。";
// The part before the full-width colon is a shared prefix for a rule that was not saved, and the
// reason follows it. The permission and unreadable-file tests expect the same prefix with other
// reasons.
constexpr const char *kThresholds = "额度提醒未能保存：请设置递增且在 1–99% 之间的额度提醒阈值。";
constexpr const char *kNotAnInteger = "请输入 1–99% 之间的整数阈值。";

// Appends whole strings, so a character of several bytes stays intact: 201 times "额" is 603 bytes
// of UTF-8 but 201 characters, which is what the note limit counts.
std::string repeated(const std::string &unit, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

class AIUsageModelDialogsTest : public ::testing::Test
{
protected:
    // The model is built on the "AI" folder and keeps its documents one level below, in "AIUsage".
    std::filesystem::path dataFolder() const { return folder.path() / "AI/AIUsage"; }
    std::filesystem::path sourcesFile() const { return dataFolder() / AIUsageDocuments::kSourcesFileName; }
    std::filesystem::path alertsFile() const { return dataFolder() / AIUsageDocuments::kQuotaAlertsFileName; }

    // Replaces the fixture's model, so a reference from an earlier call dangles afterwards. The
    // new model is fully built before the assignment destroys the previous one.
    AIUsageModel &makeModel()
    {
        AIUsageModel::Environment environment;
        environment.claudeSubscription = &missingClaude;
        environment.automaticStart = false;
        environment.notifications = &notifications;
        environment.clock = &wallClock;
        // Keeps the lookup of usage logs inside the temporary folder, away from the home of
        // whoever runs the tests.
        environment.homeDirectory = folder.path() / "home";
        environment.claudeConfigVariable = std::string();
        environment.scanWorkers = 1;
        environment.deliveryTimeoutMilliseconds = 50;
        model = std::make_unique<AIUsageModel>(folder.path() / "AI", std::move(environment));
        return *model;
    }

    /// Saves the rule through the model and waits for its answer.
    std::optional<bool> savedRule(bool enabled, std::int64_t warning, std::int64_t critical)
    {
        // Three outcomes stay apart: true for saved, false for refused, and empty when no answer
        // came within five seconds. A test expecting false therefore fails on a missing answer
        // instead of taking it for a refusal.
        std::optional<bool> result;
        model->quotas().saveAlertRule(enabled, warning, critical, [&](bool saved) { result = saved; });
        CheckWait::until([&] { return result.has_value(); }, std::chrono::seconds(5));
        return result;
    }

    TemporaryFolder folder;
    // The model gets a pointer to this clock, so wallClock.set() changes the time for a model that
    // already exists.
    ZazovoruVoda::FakeWallClock wallClock{kNow};
    FakeAIQuotaNotifications notifications;
    /// The Claude reader of a machine without the official client.
    ClaudeClientMissingSubscription missingClaude;
    // Declared last and so destroyed first, while the clock, notifications and Claude reader it
    // points to, and the folder it works in, still exist.
    std::unique_ptr<AIUsageModel> model;
};

} // namespace

TEST_F(AIUsageModelDialogsTest, ManualReadingsAreRefusedWithOneMessageAndNothingWritten)
{
    struct Case
    {
        const char *name;
        std::string shortPercent;
        std::string weeklyPercent;
        // Seconds added to kNow for the time of the reading; a positive value puts it in the
        // future.
        double observedOffset;
        std::string note;
        const char *message;
    };
    // The rows also fix which message wins. "nan" counts as no number, but "1e400", too large for
    // a double, gets the range message. A reading 301 s ahead is refused, while the next test
    // accepts 240 s. The NUL row passes the length 3 explicitly, because a plain literal would end
    // at the NUL and leave just "a"; it gets the note message although it is far below 200
    // characters.
    const std::vector<Case> cases{
        {"no window", "", "", 0, "", kObservation},
        {"percent sign", "42%", "", 0, "", kNotANumber},
        {"decimal comma", "4,2", "", 0, "", kNotANumber},
        {"line break kept", "\n42", "", 0, "", kNotANumber},
        {"not finite", "", "nan", 0, "", kNotANumber},
        {"above 100", "101", "", 0, "", kRange},
        {"far too large", "1e400", "", 0, "", kRange},
        {"ten minutes ahead", "42", "", 600, "", kObservation},
        {"301 s ahead", "", "10", 301, "", kObservation},
        {"201 characters", "42", "", 0, repeated("额", 201), kNoteTooLong},
        {"a NUL", "42", "", 0, std::string("a\0b", 3), kNoteTooLong},
    };
    AIUsageModel &m = makeModel();
    // A first save makes the document; every refusal after it leaves its bytes as they are.
    ASSERT_TRUE(m.dialogs().recordManualQuota(AIProvider::codex, "5", "", kNow, kNow, kNow, "", false));
    // The first save was for Codex and the cases below edit Claude, so a refused reading that
    // slipped through would show both in these bytes and as a Claude snapshot in memory.
    const std::string before = TemporaryFolder::read(sourcesFile());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The refused dialog of the previous case is still open here; presenting it again needs no
        // dismissal, and the four fields under test are then overwritten.
        m.dialogs().presentDialog(AIUsageDialog::manual(), AIProvider::claude);
        AIManualQuotaDraft draft = m.dialogs().manualDraft();
        draft.shortPercent = c.shortPercent;
        draft.weeklyPercent = c.weeklyPercent;
        draft.observedAt = kNow.addingSeconds(c.observedOffset);
        draft.note = c.note;
        m.dialogs().editManualDraft(draft);
        EXPECT_FALSE(m.dialogs().saveManualQuota());
        EXPECT_EQ(m.errorMessage(), std::optional<std::string>(c.message));
        EXPECT_EQ(m.dialogs().dialog(), std::optional<AIUsageDialog>(AIUsageDialog::manual()));
        // A refusal keeps the draft exactly as typed, blanks and line breaks included, so the user
        // can correct it in the open dialog.
        EXPECT_EQ(m.dialogs().manualDraft(), draft);
        EXPECT_EQ(m.sources().configuration(AIProvider::claude).manualSnapshot, std::nullopt);
        EXPECT_EQ(TemporaryFolder::read(sourcesFile()), before);
    }
}

TEST_F(AIUsageModelDialogsTest, ManualReadingsAreStoredWithTheirWindowsAndNote)
{
    struct Case
    {
        const char *name;
        std::string shortPercent;
        std::string weeklyPercent;
        double observedOffset;
        bool specifiesResets;
        std::string note;
        // The expected values; an empty optional means that the window, or the note, must be
        // missing from the stored reading rather than be zero or blank.
        std::optional<double> shortUsed;
        std::optional<double> weeklyUsed;
        std::optional<std::string> storedNote;
    };
    // Number texts may have blanks around them, a sign, an exponent, or a bare point: "+1.5e1" is
    // 15, "7." is 7 and ".5" is 0.5. An empty note is stored as none, but two spaces are kept. The
    // thumb with a skin tone is two code points and eight bytes yet counts as one character, so
    // 200 of them, 1600 bytes, still fit the limit.
    const std::vector<Case> cases{
        {"blanks around", " \t42 ", "", 0, false, "", 42.0, std::nullopt, std::nullopt},
        {"weekly alone", "", "+1.5e1", 0, true, "看板", std::nullopt, 15.0, std::string("看板")},
        {"four minutes ahead", "0", "100", 240, false, "  ", 0.0, 100.0, std::string("  ")},
        {"200 characters", "7.", ".5", 0, false, repeated("👍🏽", 200), 7.0, 0.5, repeated("👍🏽", 200)},
    };
    AIUsageModel &m = makeModel();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m.dialogs().presentDialog(AIUsageDialog::manual(), AIProvider::codex);
        AIManualQuotaDraft draft = m.dialogs().manualDraft();
        draft.shortPercent = c.shortPercent;
        draft.weeklyPercent = c.weeklyPercent;
        draft.observedAt = kNow.addingSeconds(c.observedOffset);
        draft.specifiesResetTimes = c.specifiesResets;
        draft.note = c.note;
        m.dialogs().editManualDraft(draft);
        ASSERT_TRUE(m.dialogs().saveManualQuota()) << m.errorMessage().value_or("");
        EXPECT_FALSE(m.dialogs().hasOpenDialog());
        // Reads the document from disk independently of the model, so the comparison below proves
        // that file and memory agree.
        const auto stored = AIUsageDocuments::loadConfigurations(sourcesFile(), kNow);
        ASSERT_TRUE(stored.values);
        // Relies on Codex being the first entry; the assertion after it stops the test if that
        // order changes.
        const auto &codex = (*stored.values)[0];
        ASSERT_EQ(codex.provider, AIProvider::codex);
        EXPECT_EQ(codex, m.sources().configuration(AIProvider::codex));
        ASSERT_TRUE(codex.manualSnapshot);
        const AIQuotaSnapshot &reading = *codex.manualSnapshot;
        EXPECT_EQ(reading.source, AIQuotaSource::manual);
        EXPECT_EQ(reading.observedAt, draft.observedAt);
        EXPECT_EQ(reading.accountPlan, std::nullopt);
        EXPECT_EQ(reading.shortWindow.has_value(), c.shortUsed.has_value());
        EXPECT_EQ(reading.weeklyWindow.has_value(), c.weeklyUsed.has_value());
        if (reading.shortWindow) {
            EXPECT_EQ(reading.shortWindow->usedPercent, *c.shortUsed);
            // 300 minutes are the 5 hours, or 18000 seconds, by which a new draft sets its short
            // reset after the current time.
            EXPECT_EQ(reading.shortWindow->durationMinutes, 300);
            // The draft carries reset times even when the user gave none, so they may reach the
            // document only if specifiesResetTimes is set.
            EXPECT_EQ(reading.shortWindow->resetsAt,
                      c.specifiesResets ? std::optional<Date>(draft.shortReset) : std::nullopt);
        }
        if (reading.weeklyWindow) {
            EXPECT_EQ(reading.weeklyWindow->usedPercent, *c.weeklyUsed);
            // 10080 minutes are 7 days, matching the 604800 seconds of a new draft's weekly reset.
            EXPECT_EQ(reading.weeklyWindow->durationMinutes, 10080);
            EXPECT_EQ(reading.weeklyWindow->resetsAt,
                      c.specifiesResets ? std::optional<Date>(draft.weeklyReset) : std::nullopt);
        }
        EXPECT_EQ(codex.manualNote, c.storedNote);
    }

    // The values variant stores the same way and leaves the open dialog alone.
    m.dialogs().presentDialog(AIUsageDialog::help());
    EXPECT_TRUE(m.dialogs().recordManualQuota(AIProvider::claude, "", "30", kNow, kNow, kNow, "", false));
    EXPECT_EQ(m.dialogs().dialog(), std::optional<AIUsageDialog>(AIUsageDialog::help()));
    EXPECT_EQ(m.sources().configuration(AIProvider::claude).manualSnapshot->weeklyWindow->usedPercent, 30);
    // The short reset lies one second before the reading, which is refused because reset times are
    // specified. The refused call has no weekly percentage, so the 30 checked below would be gone
    // if it had replaced the stored reading.
    EXPECT_FALSE(
        m.dialogs().recordManualQuota(AIProvider::claude, "30", "", kNow, kNow.addingSeconds(-1), kNow, "", true));
    EXPECT_EQ(m.errorMessage(), std::optional<std::string>("重置时间不能早于读数采集时间。"));
    EXPECT_EQ(m.sources().configuration(AIProvider::claude).manualSnapshot->weeklyWindow->usedPercent, 30);
}

TEST_F(AIUsageModelDialogsTest, AlertRulesOutsideTheirRangeOrTextsNotWholeNumbersAreRefused)
{
    AIUsageModel &m = makeModel();
    // Gives the refusals a file to be compared with. Alerts are off and 70/95 is valid, so the
    // permission question plays no part in this save.
    ASSERT_EQ(savedRule(false, 70, 95), true);
    const std::string before = TemporaryFolder::read(alertsFile());
    struct Values
    {
        std::int64_t warning;
        std::int64_t critical;
    };
    // In turn: descending, warning below 1, critical above 99, and equal. The last shows that the
    // warning must be strictly smaller than the critical value.
    for (const Values values : {Values{90, 75}, Values{0, 90}, Values{75, 100}, Values{80, 80}}) {
        SCOPED_TRACE(std::to_string(values.warning) + "/" + std::to_string(values.critical));
        EXPECT_EQ(savedRule(true, values.warning, values.critical), false);
        EXPECT_EQ(m.errorMessage(), std::optional<std::string>(kThresholds));
        EXPECT_EQ(m.quotas().alertRule(), (AIQuotaAlertRule{false, 70, 95}));
        EXPECT_EQ(TemporaryFolder::read(alertsFile()), before);
    }
    // All four refused rules had alerts switched on, so a count of zero shows that the range is
    // checked before the user is asked for permission.
    EXPECT_EQ(notifications.permissionRequests, 0);

    m.dialogs().presentDialog(AIUsageDialog::alert());
    EXPECT_EQ(m.dialogs().alertWarningText(), "70");
    EXPECT_EQ(m.dialogs().alertCriticalText(), "95");
    // Each text in either field: one sign at most, then digits only.
    struct Unreadable
    {
        const char *text;
        // Tells which field gets the text; the other one gets a valid number, so the refusal can
        // come from this text alone.
        bool critical;
    };
    // The doubled signs matter because a reader that drops a leading plus and parses the rest
    // would take "+-5" for -5. The run of twenty nines is all digits but exceeds a 64-bit integer,
    // and gets the same message as unreadable text.
    const Unreadable unreadable[] = {
        {" 75", false}, {"75.5", false}, {"", false},
        {"+", false},   {"-", false},    {"99999999999999999999", false},
        {"7 5", false}, {"+-5", false},  {"-+5", false},
        {"--5", false}, {"++5", false},  {"5-", false},
        {"+-5", true},  {"+-90", true},  {"--90", true},
        {"9+0", true},  {"+ 90", true},  {"-", true},
    };
    for (const Unreadable &row : unreadable) {
        SCOPED_TRACE(std::string(row.text) + (row.critical ? " (critical)" : " (warning)"));
        m.dialogs().setAlertWarningText(row.critical ? "70" : row.text);
        m.dialogs().setAlertCriticalText(row.critical ? row.text : "95");
        std::optional<bool> result;
        m.dialogs().saveAlertRule([&](bool saved) { result = saved; });
        // Checked without waiting: a text that cannot be read has to be answered before
        // saveAlertRule returns, and the dialog must not be left busy.
        EXPECT_EQ(result, false);
        EXPECT_EQ(m.errorMessage(), std::optional<std::string>(kNotAnInteger));
        EXPECT_TRUE(m.dialogs().hasOpenDialog());
        EXPECT_FALSE(m.dialogs().dialogBusy());
    }
    // The last row left "-" in the critical field; without this the accepted save below would be
    // refused too.
    m.dialogs().setAlertCriticalText("95");
    EXPECT_EQ(TemporaryFolder::read(alertsFile()), before);

    // A single leading plus is allowed, so this text is stored as 60.
    m.dialogs().setAlertWarningText("+60");
    m.dialogs().setAlertEnabled(true);
    std::optional<bool> result;
    m.dialogs().saveAlertRule([&](bool saved) { result = saved; });
    ASSERT_TRUE(CheckWait::until([&] { return result.has_value(); }, std::chrono::seconds(5)));
    EXPECT_EQ(result, true);
    EXPECT_FALSE(m.dialogs().hasOpenDialog());
    // A fresh store reads the file, so the check does not depend on what the model holds in
    // memory.
    EXPECT_EQ(AIQuotaAlertStore{alertsFile()}.load().rule, (AIQuotaAlertRule{true, 60, 95}));
}

TEST_F(AIUsageModelDialogsTest, SwitchingAlertsOnAsksOnceForAnUndeterminedPermission)
{
    struct Case
    {
        const char *name;
        bool enabled;
        AIQuotaNotificationPermission answer;
        // Set when the request itself breaks down, which differs from a user who declines: a
        // failure refuses the save, a refusal by the user does not.
        std::optional<QString> requestFailure;
        int requests;
        bool saved;
        // The permission the model should report afterwards; unknown marks a row in which it is
        // not checked.
        AIQuotaNotificationPermission shown;
    };
    const std::vector<Case> cases{
        {"granted",
         true,
         AIQuotaNotificationPermission::authorized,
         {},
         1,
         true,
         AIQuotaNotificationPermission::authorized},
        {"declined still saves",
         true,
         AIQuotaNotificationPermission::denied,
         {},
         1,
         true,
         AIQuotaNotificationPermission::denied},
        {"request fails", true, AIQuotaNotificationPermission::authorized, QStringLiteral("总线断开"), 1, false,
         AIQuotaNotificationPermission::notDetermined},
        {"off never asks",
         false,
         AIQuotaNotificationPermission::authorized,
         {},
         0,
         true,
         AIQuotaNotificationPermission::unknown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the rule saved by the previous row, so that the file's existence below tells
        // about this row alone.
        std::filesystem::remove_all(dataFolder());
        // Assigns into the same object, which resets the request count while the pointers held by
        // the old and the next model stay valid.
        notifications = FakeAIQuotaNotifications();
        notifications.permission = AIQuotaNotificationPermission::notDetermined;
        notifications.answer = c.answer;
        notifications.requestFailure = c.requestFailure;
        AIUsageModel &m = makeModel();
        EXPECT_EQ(savedRule(c.enabled, 50, 80), c.saved);
        EXPECT_EQ(notifications.permissionRequests, c.requests);
        // A failed request must not leave a file behind, not even one with alerts switched off.
        EXPECT_EQ(std::filesystem::exists(alertsFile()), c.saved);
        if (c.shown != AIQuotaNotificationPermission::unknown) {
            EXPECT_EQ(m.quotas().notificationPermission(), c.shown);
        }
        if (c.saved) {
            EXPECT_EQ(m.quotas().alertRule(), (AIQuotaAlertRule{c.enabled, 50, 80}));
        } else {
            EXPECT_EQ(m.errorMessage(), std::optional<std::string>("额度提醒未能保存：总线断开"));
        }
    }
}

TEST_F(AIUsageModelDialogsTest, AnUnreadableAlertFileRefusesEverySaveAndStaysAsItWas)
{
    // JSON cut off after the first key. It has to be written before the model is made, since the
    // read error is expected right after construction.
    const auto file = folder.write("AI/AIUsage/quota-alerts.json", "{\"schemaVersion\":");
    std::filesystem::permissions(dataFolder(), std::filesystem::perms::owner_all);
    AIUsageModel &m = makeModel();
    ASSERT_TRUE(m.sources().storageReadErrors().contains("quota-alerts.json"));
    // Takes the reason from the model's own read error, so the save has to report the same cause
    // as the load did.
    const std::string expected = "额度提醒未能保存：" + m.sources().storageReadErrors().at("quota-alerts.json");
    // Switching alerts off is refused as well, because that save would also overwrite a document
    // whose contents could not be read.
    for (const bool enabled : {true, false}) {
        EXPECT_EQ(savedRule(enabled, 50, 80), false);
        EXPECT_EQ(m.errorMessage(), std::optional<std::string>(expected));
    }
    EXPECT_EQ(TemporaryFolder::read(file), "{\"schemaVersion\":");
}

TEST_F(AIUsageModelDialogsTest, ClosingAnEditedDialogAsksFirstAndABusySaveHoldsItOpen)
{
    AIUsageModel &m = makeModel();
    m.dialogs().presentDialog(AIUsageDialog::manual(), AIProvider::claude);
    const AIManualQuotaDraft first = m.dialogs().manualDraft();
    EXPECT_EQ(first.provider, AIProvider::claude);
    EXPECT_EQ(first.shortReset, kNow.addingSeconds(18000));
    EXPECT_EQ(first.weeklyReset, kNow.addingSeconds(604800));
    wallClock.set(kNow.addingSeconds(60));
    // Presents the dialog again over the untouched Claude draft. Without a provider the new draft
    // is for Codex, and its resets follow the stepped clock rather than the first opening.
    m.dialogs().presentDialog(AIUsageDialog::manual());
    EXPECT_EQ(m.dialogs().manualDraft().provider, AIProvider::codex);
    EXPECT_EQ(m.dialogs().manualDraft().shortReset, wallClock.now().addingSeconds(18000));
    EXPECT_FALSE(m.dialogs().hasUnsavedDialogChanges());

    AIManualQuotaDraft edited = m.dialogs().manualDraft();
    edited.note = "x";
    m.dialogs().editManualDraft(edited);
    // With edits present, dismissing just raises the question. Keeping on editing withdraws it and
    // leaves the dialog open, while discarding closes it.
    m.dialogs().dismissDialog();
    EXPECT_TRUE(m.dialogs().confirmDiscardDialog());
    EXPECT_TRUE(m.dialogs().hasOpenDialog());
    m.dialogs().keepEditingDialog();
    EXPECT_FALSE(m.dialogs().confirmDiscardDialog());
    m.dialogs().discardDialogChanges();
    EXPECT_FALSE(m.dialogs().hasOpenDialog());

    m.dialogs().presentDialog(AIUsageDialog::alert());
    m.dialogs().setAlertWarningText("76");
    EXPECT_TRUE(m.dialogs().hasUnsavedDialogChanges());
    // No rule is stored yet, so the form starts from the default of 75 with alerts off. Typing the
    // starting text again clears the unsaved state, but "75.0" counts as a change: the texts are
    // compared, not their numbers.
    m.dialogs().setAlertWarningText("75");
    EXPECT_FALSE(m.dialogs().hasUnsavedDialogChanges());
    m.dialogs().setAlertWarningText("75.0");
    EXPECT_TRUE(m.dialogs().hasUnsavedDialogChanges());
    m.dialogs().setAlertWarningText("75");
    m.dialogs().setAlertEnabled(true);
    EXPECT_TRUE(m.dialogs().hasUnsavedDialogChanges());

    // A save waits while the notification service asks the user; meanwhile the dialog cannot be dismissed.
    notifications.permission = AIQuotaNotificationPermission::notDetermined;
    std::function<void(bool, std::optional<QString>)> pendingAnswer;
    // Forwards status and delivery to the fake but keeps the completion of a permission request
    // instead of calling it. That stops the save halfway until the test gives the answer itself.
    struct HeldRequest final : AIQuotaNotificationProviding
    {
        FakeAIQuotaNotifications &inner;
        // A reference to a variable of the test, so the test can see that a request arrived and
        // answer it later.
        std::function<void(bool, std::optional<QString>)> &held;
        HeldRequest(FakeAIQuotaNotifications &inner, std::function<void(bool, std::optional<QString>)> &held)
            : inner(inner), held(held)
        {
        }
        void permissionStatus(std::function<void(AIQuotaNotificationPermission)> done) override
        {
            inner.permissionStatus(std::move(done));
        }
        void requestPermission(std::function<void(bool, std::optional<QString>)> done) override
        {
            held = std::move(done);
        }
        void deliver(const AIQuotaAlertEvent &event, std::function<void(std::optional<QString>)> done) override
        {
            inner.deliver(event, std::move(done));
        }
    };
    HeldRequest held(notifications, pendingAnswer);
    // Built by hand because makeModel connects the plain fake, which this part has to replace with
    // the holding one.
    AIUsageModel::Environment environment;
    environment.claudeSubscription = &missingClaude;
    environment.automaticStart = false;
    environment.notifications = &held;
    environment.clock = &wallClock;
    environment.homeDirectory = folder.path() / "home";
    environment.claudeConfigVariable = std::string();
    // A folder of its own keeps this model away from the documents of the first one. It is
    // declared after the objects it points to, so it is destroyed before them.
    AIUsageModel busy(folder.path() / "AI2", std::move(environment));
    busy.dialogs().presentDialog(AIUsageDialog::alert());
    busy.dialogs().setAlertEnabled(true);
    std::optional<bool> result;
    busy.dialogs().saveAlertRule([&](bool saved) { result = saved; });
    // The request must have been made by the time saveAlertRule returns; calling an empty
    // std::function below would throw.
    ASSERT_TRUE(pendingAnswer);
    EXPECT_TRUE(busy.dialogs().dialogBusy());
    // The form has an unsaved change, yet a dismissal during the save is ignored altogether: the
    // dialog stays and no discard question appears.
    busy.dialogs().dismissDialog();
    EXPECT_TRUE(busy.dialogs().hasOpenDialog());
    EXPECT_FALSE(busy.dialogs().confirmDiscardDialog());
    // Changed before the answer is given, so that a status read after it already says denied.
    notifications.permission = AIQuotaNotificationPermission::denied;
    // The user declines without an error, so the rule is still saved and the dialog closes once
    // the save has finished.
    pendingAnswer(false, std::nullopt);
    ASSERT_TRUE(CheckWait::until([&] { return result.has_value(); }, std::chrono::seconds(5)));
    EXPECT_EQ(result, true);
    EXPECT_FALSE(busy.dialogs().dialogBusy());
    EXPECT_FALSE(busy.dialogs().hasOpenDialog());
    EXPECT_EQ(busy.quotas().notificationPermission(), AIQuotaNotificationPermission::denied);
}

TEST_F(AIUsageModelDialogsTest, TheBackLinkNamesThePageItReturnsTo)
{
    AIUsageModel &m = makeModel();
    // With no page to go back to, the title is the fallback passed by the caller.
    EXPECT_EQ(m.navigation().backTitle("AI 用量"), "AI 用量");
    struct Step
    {
        AIUsageDestination destination;
        const char *titleAfter;
    };
    // The expected title is that of the page left by the step. Going to the Claude page a second
    // time still shows the Codex title, so navigating to the current page adds nothing to the way
    // back.
    const std::vector<Step> steps{
        {AIUsageDestination::providerPage(AIProvider::codex), "AI 用量"},
        {AIUsageDestination::providerPage(AIProvider::claude), "Codex 用量"},
        {AIUsageDestination::providerPage(AIProvider::claude), "Codex 用量"},
        {AIUsageDestination::sources(), "Claude 用量"},
        {AIUsageDestination::history(), "AI 数据来源"},
        {AIUsageDestination::prices(), "Token 活动记录"},
        {AIUsageDestination::overview(), "模型单价"},
    };
    for (const auto &step : steps) {
        m.navigation().navigate(step.destination);
        EXPECT_EQ(m.navigation().backTitle("AI 用量"), step.titleAfter);
    }
    // Seven navigations, one of them to the page already shown, leave six steps back. The fifth
    // still has the overview behind it; after the sixth nothing is left and the same words come
    // from the fallback.
    for (const char *title : {"Token 活动记录", "AI 数据来源", "Claude 用量", "Codex 用量", "AI 用量", "AI 用量"}) {
        // False does not mean that nothing happened: these steps do move back within the usage
        // pages. True is the answer when the way back leads to the privacy settings, as below.
        EXPECT_FALSE(m.navigation().stepBack());
        EXPECT_EQ(m.navigation().backTitle("AI 用量"), title);
    }
    EXPECT_EQ(m.navigation().destination(), AIUsageDestination::overview());

    m.navigation().navigate(AIUsageDestination::history());
    // Opened from the privacy settings, the sources page leads back there and not to the history
    // page visited just before.
    m.navigation().openSources(true);
    EXPECT_EQ(m.navigation().destination(), AIUsageDestination::sources());
    EXPECT_EQ(m.navigation().backTitle("AI 用量"), "隐私与锁定");
    EXPECT_TRUE(m.navigation().stepBack());
    // The earlier history page is forgotten along the way: the usage pages are back at the
    // overview, and the further step below finds neither a page nor the settings to return to.
    EXPECT_EQ(m.navigation().destination(), AIUsageDestination::overview());
    EXPECT_FALSE(m.navigation().returnsToSettingsPrivacy());
    EXPECT_FALSE(m.navigation().stepBack());
}

} // namespace AIUsageModelDialogsTestCases
