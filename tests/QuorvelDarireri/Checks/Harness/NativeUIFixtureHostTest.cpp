/*
 * Exercises the native-UI fixture helpers from the outside: the accessibility probe, the
 * presentation of a window, posted clicks, PNG renders, the search for an identifier and the
 * printed detail line. Probe state and activation policy belong to the process rather than to a
 * window, so the fixture class resets them around its tests. Where a test needs chosen errors or
 * window counts it installs its own query, which must be in place before the first probe, since
 * answers are cached. Much of the behaviour is read from captured stdout, so the wording and field
 * order of the DETAIL lines are part of what is checked.
 */
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"

#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureAccessibility.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <fstream>
#include <memory>
#include <system_error>

using namespace QuorvelDarireri;

namespace NativeUIFixtureHostTestCases {

namespace {

// The two argument lists differ only in the switch, so a different answer for them can come from
// nothing else.
const QStringList kCheckRun{QStringLiteral("/usr/bin/quorvel"), QStringLiteral("--self-check")};
const QStringList kPlainRun{QStringLiteral("/usr/bin/quorvel")};

// Leaves the timeout at its default, for a presentation that is expected to succeed; tests that
// expect a failure set a short one themselves.
NativeUIFixturePresentation checkRunOptions()
{
    NativeUIFixturePresentation options;
    options.arguments = kCheckRun;
    return options;
}

// Environment variables a test sets, restored afterwards.
class ScopedEnvironment
{
public:
    // Whether the variable existed is recorded before qputenv runs. The old value alone could not
    // tell, because qgetenv gives an empty array both for an unset variable and for one set to
    // nothing.
    ScopedEnvironment(const char *name, const QByteArray &value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        // A variable that was absent has to be removed again: putting back an empty value would
        // leave it set, and qEnvironmentVariableIsSet would then answer true.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept and the destructor reads it again, so the name must outlive the
    // object. The callers pass string literals.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

class NativeUIFixtureHostTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A cached answer or a spent retry from an earlier test would otherwise decide this one.
        // The policy starts as accessory so that a switch to regular can be observed.
        NativeUIFixtureAccessibility::resetForTesting();
        setApplicationActivationPolicy(ActivationPolicy::accessory);
    }
    void TearDown() override
    {
        // The installed queries capture locals of the finished test by reference, so the query is
        // dropped here before anything can call it again.
        NativeUIFixtureAccessibility::setQueryForTesting({});
        NativeUIFixtureAccessibility::resetForTesting();
        setApplicationActivationPolicy(ActivationPolicy::regular);
    }

    // A 480 x 320 fixture window with two buttons side by side.
    std::unique_ptr<NativeUIFixtureWindow> makeWindow()
    {
        // The window is the parent of both buttons and deletes them with itself. A second call
        // overwrites left and right, and both dangle once the returned window is gone.
        auto window = std::make_unique<NativeUIFixtureWindow>();
        window->setGeometry(40, 60, 480, 320);
        left = new QPushButton(QStringLiteral("left"), window.get());
        left->setObjectName(QStringLiteral("fixture.left"));
        // In window coordinates this button covers x 10 to 109 and its sibling x 110 to 209, both
        // on y 10 to 39. They touch without overlapping, so a click that is one button off shows
        // up.
        left->setGeometry(10, 10, 100, 30);
        right = new QPushButton(QStringLiteral("right"), window.get());
        right->setObjectName(QStringLiteral("fixture.right"));
        right->setGeometry(110, 10, 100, 30);
        return window;
    }

    // Not owned: valid only while the window from the latest makeWindow call lives.
    QPushButton *left = nullptr;
    QPushButton *right = nullptr;
};

} // namespace

// A switch counts wherever it stands in the list, but only as a whole argument: "--self-check"
// matches, while "--self-check=1" is a different string and does not.
TEST(NativeUICheckRun, OnlyAnExactSwitchOfTheTwentyOneMakesANativeUIRun)
{
    struct Case
    {
        const char *name;
        QStringList arguments;
        bool expected;
    };
    const Case cases[] = {
        {"self check anywhere", {"quorvel", "--verbose", "--self-check"}, true},
        {"last switch of the table", {"quorvel", "--top-entry-check"}, true},
        {"switch with a value", {"quorvel", "--self-check=1"}, false},
        {"index only alone", {"quorvel", "--launcher-index-only"}, false},
        {"suite outside the list", {"quorvel", "--vault-signing-check"}, false},
        {"no arguments", {}, false},
        {"program path only", {"quorvel"}, false},
    };
    // Pins the size of the table, so adding or removing a switch means changing this number too.
    EXPECT_EQ(nativeUICheckSwitches().size(), 21);
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isNativeUICheckRun(row.arguments), row.expected);
    }
}

// Five calls, two queries. The plain run is refused without asking; the first check run asks and
// caches; the next is served from the cache; requiring a window spends the one retry; the last
// call finds it spent and answers false unasked.
TEST_F(NativeUIFixtureHostTest, ProbeCachesAndSpendsOneWindowRetryPerProcess)
{
    int queries = 0;
    int windows = 0;
    // Both counters are captured by reference, so assigning windows between calls changes what the
    // next query would report.
    NativeUIFixtureAccessibility::setQueryForTesting([&] {
        ++queries;
        NativeUIFixtureAccessibility::Probe probe;
        probe.trusted = true;
        // Having no windows is reported as a "no value" error, printed below as -25212. The probe
        // accepts this one error as long as the caller does not require a window.
        probe.queryError = windows == 0 ? NativeUIFixtureAccessibility::kNoValue : 0;
        probe.windowCount = windows;
        return probe;
    });
    testing::internal::CaptureStdout();
    EXPECT_FALSE(NativeUIFixtureAccessibility::probeBridge(kPlainRun)) << "not a native-UI run";
    EXPECT_TRUE(NativeUIFixtureAccessibility::probeBridge(kCheckRun)) << "no window, none required";
    EXPECT_TRUE(NativeUIFixtureAccessibility::probeBridge(kCheckRun)) << "answered from the cache";
    windows = 0;
    EXPECT_FALSE(NativeUIFixtureAccessibility::probeBridge(kCheckRun, true)) << "the single retry still sees none";
    // A query made now would report two windows and succeed, so the false below shows that none is
    // made.
    windows = 2;
    EXPECT_FALSE(NativeUIFixtureAccessibility::probeBridge(kCheckRun, true)) << "retry spent: no further query";
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(queries, 2);
    // The comparison covers the whole output: one line for each query made, and nothing for the
    // refused, cached or exhausted calls.
    EXPECT_EQ(output, "DETAIL native UI own-process AX bridge trusted=true timeoutError=0 queryError=-25212 "
                      "ownWindowCount=0 requiringWindow=false\n"
                      "DETAIL native UI own-process AX bridge trusted=true timeoutError=0 queryError=-25212 "
                      "ownWindowCount=0 requiringWindow=true\n");
}

// Once a window has been seen, the cached answer serves callers that require one and callers that
// do not, so three calls cost a single query.
TEST_F(NativeUIFixtureHostTest, ProbeWithAWindowIsCachedForLaterPresentations)
{
    int queries = 0;
    NativeUIFixtureAccessibility::setQueryForTesting([&] {
        ++queries;
        NativeUIFixtureAccessibility::Probe probe;
        probe.windowCount = 1;
        return probe;
    });
    testing::internal::CaptureStdout();
    EXPECT_TRUE(NativeUIFixtureAccessibility::probeBridge(kCheckRun, true));
    EXPECT_TRUE(NativeUIFixtureAccessibility::probeBridge(kCheckRun, true));
    EXPECT_TRUE(NativeUIFixtureAccessibility::probeBridge(kCheckRun, false));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(queries, 1);
}

// Each row holds a single fault. Counts of 3 and 1 would satisfy a caller that needs a window, so
// there the error code alone must cause the refusal; in the last row both codes are zero and the
// negative count must.
TEST_F(NativeUIFixtureHostTest, FailedProbesAnswerFalseWhateverTheWindowCount)
{
    struct Case
    {
        const char *name;
        int timeoutError;
        int queryError;
        int windowCount;
    };
    const Case cases[] = {
        {"timeout error", -25204, 0, 3},
        {"query error", -25201, 0, 1},
        {"unknown count", 0, 0, -1},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Without this reset a row would be answered from what the previous row left in the cache,
        // and its own values would not be tried.
        NativeUIFixtureAccessibility::resetForTesting();
        NativeUIFixtureAccessibility::setQueryForTesting([&row] {
            NativeUIFixtureAccessibility::Probe probe;
            probe.timeoutError = row.timeoutError;
            probe.queryError = row.queryError;
            probe.windowCount = row.windowCount;
            return probe;
        });
        testing::internal::CaptureStdout();
        // The lenient call comes first: a failed probe is refused even when no window is asked
        // for, which sets it apart from the accepted "no value" case.
        EXPECT_FALSE(NativeUIFixtureAccessibility::probeBridge(kCheckRun, false));
        EXPECT_FALSE(NativeUIFixtureAccessibility::probeBridge(kCheckRun, true));
        testing::internal::GetCapturedStdout();
    }
}

// The closure is true from its first call, as the counter is already 1 when compared, so a count
// of at least 2 shows that one good pass is not enough.
TEST_F(NativeUIFixtureHostTest, PresentedWindowBecomesReadyAndSwitchesThePolicyToRegular)
{
    auto window = makeWindow();
    int closureCalls = 0;
    testing::internal::CaptureStdout();
    const bool ready = presentNativeUIFixture(
        window.get(), [&] { return ++closureCalls > 0; }, checkRunOptions());
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ready) << output;
    EXPECT_EQ(applicationActivationPolicy(), ActivationPolicy::regular);
    EXPECT_GE(closureCalls, 2) << "ready only on two consecutive passes";
    EXPECT_TRUE(isNativeUIFixtureReady(window.get()));
    EXPECT_NE(output.find("DETAIL native UI fixture ready=true axOrLayoutReady=true policy=0 "), std::string::npos)
        << output;
    // The host rectangle is in the window's own coordinates: it starts at 0, 0 although the window
    // was placed at 40, 60.
    EXPECT_NE(output.find("host=Optional((0.0, 0.0, 480.0, 320.0))\n"), std::string::npos) << output;
}

// Each row spoils one condition and leaves the others good. The two flags in the output tell the
// causes apart: only the row whose closure is false reports axOrLayoutReady=false, while opacity
// and a refused probe hold back ready alone.
TEST_F(NativeUIFixtureHostTest, WindowThatNeverBecomesUsableTimesOutWithFalse)
{
    struct Case
    {
        const char *name;
        double opacity;
        bool closure;
        QStringList arguments;
        const char *detail;
    };
    const Case cases[] = {
        {"translucent window", 0.5, true, kCheckRun, "ready=false axOrLayoutReady=true"},
        {"layout never ready", 1.0, false, kCheckRun, "ready=false axOrLayoutReady=false"},
        {"probe refused outside a check run", 1.0, true, kPlainRun, "ready=false axOrLayoutReady=true"},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        NativeUIFixtureAccessibility::resetForTesting();
        auto window = makeWindow();
        window->setWindowOpacity(row.opacity);
        NativeUIFixturePresentation options;
        options.arguments = row.arguments;
        // A failing presentation lasts until its timeout, so this value bounds how long each row
        // takes.
        options.timeout = std::chrono::milliseconds(300);
        testing::internal::CaptureStdout();
        const bool closure = row.closure;
        EXPECT_FALSE(presentNativeUIFixture(
            window.get(), [closure] { return closure; }, options));
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find(row.detail), std::string::npos) << output;
    }
}

// The layout closure would answer true, yet the line says axOrLayoutReady=false and the window
// stays hidden: cancellation is honoured before the window is shown or the layout is accepted.
TEST_F(NativeUIFixtureHostTest, CancelledPresentationAnswersFalseAtOnce)
{
    auto window = makeWindow();
    NativeUIFixturePresentation options;
    options.arguments = kCheckRun;
    options.cancelled = [] { return true; };
    testing::internal::CaptureStdout();
    EXPECT_FALSE(presentNativeUIFixture(
        window.get(), [] { return true; }, options));
    const std::string output = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the output begins with this text.
    EXPECT_EQ(output.rfind("DETAIL native UI fixture ready=false axOrLayoutReady=false", 0), 0U) << output;
    EXPECT_FALSE(window->isVisible());
}

// The value is compared as text, not read as a number or a boolean: "01" and "true" do not raise
// the window.
TEST_F(NativeUIFixtureHostTest, FloatingHostsRaiseOnlyForExactlyOne)
{
    struct Case
    {
        const char *value;
        bool floats;
    };
    for (const Case &row : {Case{"1", true}, Case{"true", false}, Case{"01", false}}) {
        SCOPED_TRACE(row.value);
        // Declared before the window, so the variable is set while the window is built and
        // presented and is restored only after the window is destroyed.
        ScopedEnvironment floating("QUORVEL_QA_FLOATING_HOSTS", row.value);
        auto window = makeWindow();
        NativeUIFixturePresentation options;
        options.arguments = kCheckRun;
        options.timeout = std::chrono::milliseconds(100);
        testing::internal::CaptureStdout();
        // The closure keeps the presentation from succeeding, and its result is ignored: the
        // window flag is set whether or not the fixture becomes ready.
        presentNativeUIFixture(
            window.get(), [] { return false; }, options);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint), row.floats);
    }
}

TEST_F(NativeUIFixtureHostTest, ClickReachesTheControlUnderThePointAndNotItsSibling)
{
    auto window = makeWindow();
    window->show();
    QSignalSpy leftClicks(left, &QPushButton::clicked);
    QSignalSpy rightClicks(right, &QPushButton::clicked);
    // Five pixels inside the right button, which is x 115, y 25 in the window. The left button
    // ends at x 109, so a small error in mapping the coordinates would hit the wrong one.
    const QPoint onRight = right->mapToGlobal(QPoint(5, 15));
    ASSERT_TRUE(postFixtureClick(window.get(), onRight));
    EXPECT_EQ(rightClicks.count(), 0) << "posted, not sent: nothing happens before the queue runs";
    QCoreApplication::processEvents();
    EXPECT_EQ(rightClicks.count(), 1);
    EXPECT_EQ(leftClicks.count(), 0);

    // A point between the buttons' rows reaches neither.
    ASSERT_TRUE(postFixtureClick(window.get(), window->mapToGlobal(QPoint(60, 200))));
    // The post answered true although no button lies at y 200. Its result says that the click was
    // queued, not that a control received it.
    QCoreApplication::processEvents();
    EXPECT_EQ(rightClicks.count(), 1);
    EXPECT_EQ(leftClicks.count(), 0);
}

// A false result is how the caller learns that nothing was queued, both for a window not yet shown
// and for a null one.
TEST_F(NativeUIFixtureHostTest, ClickIntoAWindowThatWasNeverShownPostsNothing)
{
    auto window = makeWindow();
    EXPECT_FALSE(postFixtureClick(window.get(), QPoint(10, 10)));
    EXPECT_FALSE(postFixtureClick(nullptr, QPoint(10, 10)));
}

TEST_F(NativeUIFixtureHostTest, RenderWritesAPngOnlyDuringACheckRunWithTheFolderSet)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Neither of the two folder levels exists yet, so the first render that is really written has
    // to create them.
    const QString output = folder.filePath(QStringLiteral("renders/nested"));
    auto window = makeWindow();
    window->show();

    {
        ScopedEnvironment variable("QUORVEL_USAGE_OUTPUT", output.toUtf8());
        writeFixtureRender(window.get(), QStringLiteral("plain.png"), kPlainRun);
        EXPECT_FALSE(QFile::exists(output + QStringLiteral("/plain.png"))) << "not a native-UI run";

        writeFixtureRender(window.get(), QStringLiteral("fixture.png"), kCheckRun);
        QImage image(output + QStringLiteral("/fixture.png"), "PNG");
        ASSERT_FALSE(image.isNull());
        // The picture is in device pixels: at a ratio of 2 the 480 x 320 window gives 960 x 640.
        EXPECT_EQ(image.size(), QSize(480, 320) * window->devicePixelRatio());

        // An existing file is replaced.
        window->resize(200, 100);
        // The window has a new size by now, so the size read back shows which of the two renders
        // the file holds.
        writeFixtureRender(window.get(), QStringLiteral("fixture.png"), kCheckRun);
        EXPECT_EQ(QImage(output + QStringLiteral("/fixture.png")).size(), QSize(200, 100) * window->devicePixelRatio());

        // Caught by hand rather than with EXPECT_THROW, because the error's code is checked as
        // well as its type.
        try {
            writeFixtureRender(nullptr, QStringLiteral("none.png"), kCheckRun);
            ADD_FAILURE() << "a missing widget must throw";
        } catch (const FixtureRenderError &error) {
            EXPECT_EQ(error.code(), 1);
        }
    }
    {
        // With no folder set the call returns before it looks at the widget, so the null that
        // threw above passes quietly here.
        qunsetenv("QUORVEL_USAGE_OUTPUT");
        EXPECT_NO_THROW(writeFixtureRender(nullptr, QStringLiteral("none.png"), kCheckRun));
    }
    {
        // A folder below a regular file cannot be made.
        const QString blocker = folder.filePath(QStringLiteral("blocker"));
        // The temporary stream closes at the end of the statement, so the regular file is on disk
        // before a folder is attempted beneath it.
        std::ofstream(blocker.toStdString()) << "x";
        ScopedEnvironment variable("QUORVEL_USAGE_OUTPUT", (blocker + QStringLiteral("/below")).toUtf8());
        // Trouble with the file system arrives as std::system_error, a missing widget as
        // FixtureRenderError; callers that tell them apart rely on this.
        EXPECT_THROW(writeFixtureRender(window.get(), QStringLiteral("x.png"), kCheckRun), std::system_error);
    }
}

TEST_F(NativeUIFixtureHostTest, AccessibleElementNeedsTheIdentifierAndAUsableFrame)
{
    auto window = makeWindow();
    auto *container = new QWidget(window.get());
    container->setGeometry(0, 100, 300, 100);
    // The identifier is the object name; the accessible name is what a user hears, and identifies nothing.
    auto *named = new QPushButton(QStringLiteral("named"), container);
    named->setObjectName(QStringLiteral("fixture.accessible"));
    named->setGeometry(0, 0, 80, 30);
    auto *spoken = new QPushButton(QStringLiteral("spoken"), container);
    spoken->setAccessibleName(QStringLiteral("fixture.spoken"));
    spoken->setGeometry(100, 0, 80, 30);
    auto *flat = new QWidget(container);
    flat->setObjectName(QStringLiteral("fixture.flat"));
    // Zero width with a height of 20: one empty dimension is enough to make the frame unusable,
    // although the identifier matches.
    flat->setGeometry(0, 40, 0, 20);
    window->show();

    struct Case
    {
        const char *identifier;
        // A QObject rather than a widget, so that the application itself can be the root; the
        // search then reaches its top-level windows.
        QObject *root;
        bool found;
    };
    const Case cases[] = {
        {"fixture.right", window.get(), true},    {"fixture.accessible", window.get(), true},
        {"fixture.accessible", qApp, true},       {"fixture.flat", window.get(), false},
        {"fixture.missing", window.get(), false}, {"fixture.left", container, false},
        {"fixture.spoken", window.get(), false},
    };
    // The root limits the search: "fixture.left" exists in the window but is the container's
    // sibling, so starting from the container does not find it.
    for (const Case &row : cases) {
        SCOPED_TRACE(row.identifier);
        EXPECT_EQ(NativeUIFixtureWindow::hasAccessibleElement(QString::fromLatin1(row.identifier), row.root),
                  row.found);
    }
    // This button was found in the first row, so hiding it is the only change that can turn the
    // answer to false.
    right->hide();
    EXPECT_FALSE(NativeUIFixtureWindow::hasAccessibleElement(QStringLiteral("fixture.right"), window.get()));
}

TEST_F(NativeUIFixtureHostTest, SearchEndsAfterEightThousandOneHundredNinetyTwoObjects)
{
    auto root = std::make_unique<QWidget>();
    // With the target added below, the root has 8201 children, just more than the search visits.
    for (int index = 0; index < 8200; ++index)
        new QWidget(root.get());
    auto *target = new QWidget(root.get());
    target->setObjectName(QStringLiteral("deep.target"));
    target->setGeometry(0, 0, 10, 10);
    // The target is the last child pushed, so it is visited first: it is found before the bound matters.
    root->show();
    EXPECT_TRUE(NativeUIFixtureWindow::hasAccessibleElement(QStringLiteral("deep.target"), root.get()));
    // The name moves to another widget, so two objects never carry it and the result depends on
    // the position alone.
    target->setObjectName(QString());
    // Children are listed in the order of creation. Counting the root, the oldest comes 8202nd in
    // the visiting order, ten past the bound of 8192.
    auto *first = root->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).first();
    first->setObjectName(QStringLiteral("deep.target"));
    first->setGeometry(0, 0, 10, 10);
    // The first child is visited last, beyond the bound.
    EXPECT_FALSE(NativeUIFixtureWindow::hasAccessibleElement(QStringLiteral("deep.target"), root.get()));
}

TEST_F(NativeUIFixtureHostTest, DetailLineWritesEveryFieldInOrder)
{
    auto window = makeWindow();
    const QString line = nativeUIFixtureDetailLine(window.get(), false, true);
    // The window was never shown, hence visible=false and occlusion=0, and policy=1 is the
    // accessory policy from SetUp. The two active fields are given without a value, as focus
    // depends on the desktop running the test.
    const QStringList expectedOrder{"ready=false",
                                    "axOrLayoutReady=true",
                                    "policy=1",
                                    "running=true",
                                    "finishedLaunching=true",
                                    "active=",
                                    "runningAppActive=",
                                    "hidden=false",
                                    "visible=false",
                                    "key=false",
                                    "canKey=true",
                                    "canMain=true",
                                    "occlusion=0",
                                    "alpha=1.0",
                                    "frame={{",
                                    "host=Optional((0.0, 0.0, 480.0, 320.0))"};
    qsizetype position = 0;
    for (const QString &field : expectedOrder) {
        // Each search starts where the previous field was found, so a field that stands too early
        // in the line is not found.
        const qsizetype found = line.indexOf(field, position);
        EXPECT_GE(found, position) << field.toStdString() << " in " << line.toStdString();
        position = found;
    }
    EXPECT_TRUE(line.startsWith(QStringLiteral("DETAIL native UI fixture ready=false axOrLayoutReady=true ")));
    window->setWindowOpacity(0.4); // kept in 255ths: 102/255 reads back as 0.4
    EXPECT_TRUE(nativeUIFixtureDetailLine(window.get(), false, true).contains(QStringLiteral(" alpha=0.4 ")));
}

} // namespace NativeUIFixtureHostTestCases
