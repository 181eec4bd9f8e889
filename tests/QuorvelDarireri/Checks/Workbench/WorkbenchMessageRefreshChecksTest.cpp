// The status message suite on a real workbench model and root view: a clean host passes its three checks and is
// left without a message or a presentation; a host that is not clean fails only the precondition and is left as
// it was; shells that show the text elsewhere or stack a second modal fail the checks meant for them.
#include "QuorvelDarireri/Checks/Workbench/WorkbenchMessageRefreshChecks.h"

#include "QuorvelDarireri/WorkbenchScene/WorkbenchQuitConfirmation.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneFixture.h"

#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <memory>

namespace QuorvelDarireri {
namespace WorkbenchMessageRefreshChecksTestCases {

using WorkbenchSceneFixture::Workbench;

namespace {

constexpr const char *kPrecondition = "message refresh check requires the isolated shell without another active modal";
constexpr const char *kFirst = "the real workbench shell mounts its actual first status-message text";
constexpr const char *kReplaced =
    "replacing a non-nil error refreshes visible native text within the same cached message modal";
constexpr const char *kDismissed = "dismissing the refreshed status message clears the actual model message";

struct MessageRun
{
    CheckCounts counts;
    std::map<std::string, std::string> verdicts;
    std::string output;
};

/// `wait` shortens the waits of runs whose failing checks are known to wait out their whole deadline; the
/// states those runs pass on are reached before their first look.
MessageRun runOn(WorkbenchAppModel &model, QWidget *contentView,
                 std::optional<std::chrono::milliseconds> wait = std::nullopt)
{
    testing::internal::CaptureStdout();
    MessageRun run;
    run.counts = WorkbenchMessageRefreshChecks::run(model, contentView, wait);
    run.output = testing::internal::GetCapturedStdout();
    run.verdicts = QuorvelDarireriTests::checkVerdicts(run.output);
    return run;
}

} // namespace

TEST(WorkbenchMessageRefreshChecksTest, ACleanShellPassesAndIsLeftWithoutMessageOrModal)
{
    Workbench w;
    const MessageRun run = runOn(w.model, w.root.get());
    EXPECT_EQ(run.counts, (CheckCounts{3, 0})) << run.output;
    EXPECT_EQ(run.verdicts.at(kFirst), "PASS");
    EXPECT_EQ(run.verdicts.at(kReplaced), "PASS");
    EXPECT_EQ(run.verdicts.at(kDismissed), "PASS");
    EXPECT_FALSE(w.model.message().has_value());
    EXPECT_FALSE(w.model.modals().isPresenting());
    EXPECT_TRUE(w.model.modals().presentations().empty());
}

TEST(WorkbenchMessageRefreshChecksTest, AHostThatIsNotCleanFailsOnlyThePreconditionAndIsLeftAsItWas)
{
    struct Case
    {
        const char *name;
        bool message;
        bool modal;
        bool contentView;
    };
    const Case cases[] = {
        {"a message already shown", true, false, true},
        {"another modal presented", false, true, true},
        {"no content view", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Workbench w;
        auto open = std::make_shared<bool>(true);
        if (c.message)
            w.model.setMessage(QStringLiteral("早先的错误"));
        if (c.modal)
            w.presentDialog(open);
        const std::size_t presented = w.model.modals().presentations().size();
        const MessageRun run = runOn(w.model, c.contentView ? w.root.get() : nullptr);
        EXPECT_EQ(run.counts, (CheckCounts{1, 1})) << run.output;
        EXPECT_EQ(run.verdicts.size(), 1U);
        EXPECT_EQ(run.verdicts.at(kPrecondition), "FAIL");
        EXPECT_EQ(w.model.message().has_value(), c.message) << "the model's message is untouched";
        EXPECT_EQ(w.model.modals().presentations().size(), presented);
        if (c.message) {
            EXPECT_EQ(*w.model.message(), QStringLiteral("早先的错误"));
        }
    }
}

TEST(WorkbenchMessageRefreshChecksTest, ShellsThatShowTheTextElsewhereOrStackAModalFailTheirChecks)
{
    {
        SCOPED_TRACE("the text is looked for outside the shell");
        Workbench w;
        QWidget elsewhere;
        const MessageRun run = runOn(w.model, &elsewhere, std::chrono::milliseconds(1000));
        EXPECT_EQ(run.verdicts.at(kFirst), "FAIL");
        EXPECT_EQ(run.verdicts.at(kReplaced), "FAIL");
        EXPECT_EQ(run.verdicts.at(kDismissed), "PASS");
        EXPECT_EQ(run.counts, (CheckCounts{3, 2}));
        EXPECT_FALSE(w.model.message().has_value()) << "the clean-up still ran";
    }
    {
        SCOPED_TRACE("the replacement arrives with a second modal");
        Workbench w;
        auto open = std::make_shared<bool>(true);
        const QString replacement = QString::fromUtf8(WorkbenchMessageRefreshChecks::kReplacementMessage);
        QObject::connect(&w.model, &WorkbenchAppModel::messageChanged, &w.model, [&w, open, replacement] {
            if (w.model.message() == replacement && w.model.modals().presentations().size() == 1)
                w.presentDialog(open);
        });
        const MessageRun run = runOn(w.model, w.root.get(), std::chrono::milliseconds(1000));
        EXPECT_EQ(run.verdicts.at(kFirst), "PASS");
        EXPECT_EQ(run.verdicts.at(kReplaced), "FAIL") << run.output;
    }
}

} // namespace WorkbenchMessageRefreshChecksTestCases
} // namespace QuorvelDarireri
