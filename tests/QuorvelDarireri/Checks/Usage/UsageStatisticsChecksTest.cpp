#include "QuorvelDarireri/Checks/Usage/UsageStatisticsChecks.h"

#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsFixture.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsScenarios.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/UsageConnectionManager/UsageConnectionManager.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentationModule.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModule.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

#include "Support/TestPaths.h"
#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace QuorvelDarireri {
namespace UsageStatisticsChecksTestCases {

namespace {

// The two accounts of one run, kept side by side so that a test can compare the returned counts
// with the lines printed for them.
struct UsageRun
{
    CheckCounts counts;
    std::string output;
};

// The list starts with a program path, as an argv would, then the switch for the usage checks,
// then the caller's modifiers such as --connections-only. GoogleTest allows only one stdout
// capture at a time, so a hook or scenario that runs inside runWith must not start another one.
UsageRun runUsage(const UsageStatisticsChecks::Options &options, const QStringList &modifiers = {})
{
    testing::internal::CaptureStdout();
    UsageRun run;
    run.counts = UsageStatisticsChecks::runWith(
        options, QStringList{QStringLiteral("/usr/bin/quorvel"), QStringLiteral("--usage-ui-check")} + modifiers);
    run.output = testing::internal::GetCapturedStdout();
    return run;
}

/// Moves every history pager 5,000 points to the right whenever the page lays it out: a pager outside the window.
class PagerMover final : public QObject
{
public:
    using QObject::QObject;

protected:
    // The x() < 4000 guard ends the recursion: move() on a visible widget sends a Move event that
    // comes straight back through this filter. A pager laid out at x = 600 goes to 5600 and is
    // then left alone until a layout brings it back below 4000. The middle of the object name is
    // left open, so one filter catches the .next button of every history pager.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on qApp also sees events of objects that are not widgets, for which the cast
        // gives null.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget != nullptr && (event->type() == QEvent::Move || event->type() == QEvent::Show) &&
            widget->objectName().startsWith(QStringLiteral("qz.ai.history.")) &&
            widget->objectName().endsWith(QStringLiteral(".next")) && widget->x() < 4000)
            widget->move(widget->x() + 5000, widget->y());
        return QObject::eventFilter(watched, event);
    }
};

/// Gives every widget with the identifier the height whenever the page lays it out.
class HeightSetter final : public QObject
{
public:
    // The parent owns the filter. Qt drops a destroyed filter object by itself, so one that
    // belongs to the fixture window cannot reach into the next row's run.
    HeightSetter(QString identifier, int height, QObject *parent)
        : QObject(parent), m_identifier(std::move(identifier)), m_height(height)
    {
    }

protected:
    // Comparing the height first ends the recursion, because resize() on a visible widget sends
    // another Resize event through this filter. The width stays as the page laid it out, so that
    // only the height is at fault.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget != nullptr && (event->type() == QEvent::Resize || event->type() == QEvent::Show) &&
            widget->objectName() == m_identifier && widget->height() != m_height)
            widget->resize(widget->width(), m_height);
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_identifier;
    int m_height;
};

/// Hides every widget with the identifier as soon as it is shown or laid out.
class ElementHider final : public QObject
{
public:
    ElementHider(QString identifier, QObject *parent) : QObject(parent), m_identifier(std::move(identifier)) {}

protected:
    // The test is isHidden() and not isVisible(): a widget inside a window that is not shown is
    // not visible either, yet it still has to be hidden in its own right. After hide() the flag
    // holds, so a later Resize leaves the widget alone.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget != nullptr && (event->type() == QEvent::Show || event->type() == QEvent::Resize) &&
            widget->objectName() == m_identifier && !widget->isHidden())
            widget->hide();
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_identifier;
};

/// Takes the spoken label "编辑连接" off the API-balance detail's edit action each time the page builds it into its
/// header (the fixture's window stays hidden, so nothing is ever shown), as if the action were gone for everyone
/// who finds it by its label.
class EditLabelDropper final : public QObject
{
public:
    using QObject::QObject;

protected:
    // Qt sends ParentChange to the widget once it has its new parent, so the match works only for
    // an action that got its object name before it was put into the header. The object name stays
    // as it is, and a lookup by that name still finds the action.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget != nullptr && event->type() == QEvent::ParentChange &&
            widget->objectName() == QStringLiteral("qz.usage.api.edit"))
            widget->setAccessibleName(QString());
        return QObject::eventFilter(watched, event);
    }
};

/// The titles of the printed "PASS " and "FAIL " lines, in the order the run recorded them.
std::vector<std::string> recordedTitles(const std::string &output)
{
    std::vector<std::string> titles;
    std::istringstream lines(output);
    // Both prefixes are five characters long, so substr(5) leaves the bare title for either
    // verdict: "FAIL a card" gives "a card". Other output, such as the summary lines, is passed
    // over.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("PASS ", 0) == 0 || line.rfind("FAIL ", 0) == 0)
            titles.push_back(line.substr(5));
    return titles;
}

/// A registry with only the presentation suite, standing in with fixed counts.
CheckSuiteRegistry presentationOnly(CheckCounts counts)
{
    CheckSuiteRegistry registry;
    // The lambda holds the counts by value because it is called long after this function has
    // returned.
    registry.counted["UsagePresentationModelChecks.run"] = [counts](const QStringList &) { return counts; };
    return registry;
}

} // namespace

// Checks how a run adds up: what the nested suites return, plus one failed check for each nested
// suite the registry lacks, plus one if the fixture cannot be set up. The scenario is replaced by
// one that counts nothing, so no page check blurs the sum.
TEST(UsageStatisticsChecksTest, NestedSuitesCountFirstAndAMissingOneFailsByName)
{
    struct Case
    {
        const char *name;
        bool rootBelowAFile;
        CheckCounts nested;
        CheckCounts expected;
        int fixtureFailures;
    };
    // The missing suite adds {1, 1} to each row, so {31, 2} becomes {32, 3}. In the last row the
    // fixture failure adds another {1, 1}, which takes {31, 0} to {33, 2}.
    const Case cases[] = {
        // The connection manager's suite is missing from the registry: one failed check of its own.
        {"the nested counts are the run's", false, {31, 0}, {32, 1}, 0},
        {"a nested failure fails the run", false, {31, 2}, {32, 3}, 0},
        {"a root below a regular file adds one fixture failure", true, {31, 0}, {33, 2}, 1},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        QTemporaryDir temporary;
        ASSERT_TRUE(temporary.isValid());
        const std::filesystem::path folder = temporary.path().toStdString();
        UsageStatisticsChecks::Options options;
        options.temporaryFolder = folder;
        if (row.rootBelowAFile) {
            // No folder can be created below a regular file, so the run cannot set up its root
            // there. The unnamed stream closes at the end of the statement, and the file is on
            // disk before the run starts. It is also the one entry the folder may still hold
            // afterwards.
            std::ofstream(folder / "plain-file") << "not a folder";
            options.temporaryFolder = folder / "plain-file";
        }
        const CheckCounts nested = row.nested;
        options.suites = [nested] { return presentationOnly(nested); };
        options.scenario = [](UsageStatisticsFixture &, const QStringList &) { return CheckCounts{}; };
        const UsageRun run = runUsage(options);

        EXPECT_EQ(run.counts, row.expected) << run.output;
        EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(
                      run.output, "FAIL nested suite UsageConnectionManagerChecks.run not in this build"),
                  1);
        EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(run.output, "FAIL isolated usage fixture: "),
                  row.fixtureFailures);
        // The newline ties the match to the end of the line, so a summary that ran on with further
        // text would not be found.
        EXPECT_NE(run.output.find(CheckDispatch::summaryLine("Usage UI checks: ", row.expected) + "\n"),
                  std::string::npos)
            << run.output;
        // Nothing of the run is left beside what the case planted.
        EXPECT_EQ(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(),
                  row.rootBelowAFile ? 1 : 0);
    }
}

// Leaves the suites and the scenario at their defaults, so this is the one test here that goes
// through the real nested suites and the whole page run.
TEST(UsageStatisticsChecksTest, TheBuiltInRunNestsTheRealPresentationSuite)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    UsageStatisticsChecks::Options options;
    options.temporaryFolder = temporary.path().toStdString();
    const UsageRun run = runUsage(options);
    EXPECT_EQ(run.counts.failures, 0) << run.output;
    EXPECT_NE(run.output.find("Usage presentation checks: "), std::string::npos);
    // The nested suite has to finish and print its summary before the page's own one appears.
    EXPECT_LT(run.output.find("Usage presentation checks: "), run.output.find("Usage UI checks: "));
    // With no failures, each counted check has a PASS line, so the total must equal the number of
    // those lines, the nested suite's included.
    EXPECT_EQ(run.counts.checks, QuorvelDarireriTests::countLinesStartingWith(run.output, "PASS "));
    EXPECT_TRUE(QDir(temporary.path()).isEmpty());
}

// From the mounted overview, the AI card draft and then the service detail with its connection editing record the
// checks of their steps in order, each passing; the run ends on the service detail with no editor left open.
TEST(UsageStatisticsChecksTest, TheAIDraftAndServiceDetailStretchRecordsItsStepsInOrder)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    UsageStatisticsChecks::Options options;
    options.temporaryFolder = temporary.path().toStdString();
    options.suites = [] {
        CheckSuiteRegistry registry;
        for (const std::string &name : UsageStatisticsChecks::nestedSuiteNames())
            registry.counted[name] = [](const QStringList &) { return CheckCounts{}; };
        return registry;
    };
    bool editorsClosed = false;
    // The flag is captured by reference because a scenario can hand back nothing but counts, and
    // the page is gone by the time runUsage returns.
    options.scenario = [&editorsClosed](UsageStatisticsFixture &fixture, const QStringList &arguments) {
        CheckCounts counts;
        // The steps record into counts through run, so counts is declared first and returned only
        // after the last step.
        UsageStatisticsScenarios::Run run{fixture, counts, arguments};
        UsageStatisticsScenarios::aiDisplayDraft(run);
        const ProviderUsagePresentation &page = fixture.modules().usagePresentation->presentation();
        // The page is looked at after each stretch. The draft must leave no editor, no discard
        // question and no selected source, while the service detail must end with the first
        // traffic source selected.
        editorsClosed = page.aiEditor() == nullptr && !page.discardEditor() && !page.selectedSourceID();
        UsageStatisticsScenarios::serviceDetail(run);
        // Joined with the earlier value, so that a leftover of the first stretch is not covered up
        // by a good end of the second.
        editorsClosed = editorsClosed && page.editor() == nullptr && !page.discardEditor() &&
                        page.selectedSourceID() == fixture.traffic()[0].configuration.id;
        return counts;
    };
    const UsageRun run = runUsage(options);

    // The whole list is compared, so an extra, missing or reordered check fails the test. When
    // QUORVEL_USAGE_OUTPUT is set, the render title is inserted at index 7, between the date-only
    // check and the shared modal host, and the eleven titles become twelve.
    std::vector<std::string> expected = {
        "source navigation preserves a new AI display draft before its modal mounts",
        "AI display edits use explicit discard protection",
        "whole service card exposes a native action",
        "service card opens its own independent detail",
        "service detail replaces the AI overview and mounts its native order action",
        "service detail exposes the official order link without opening a browser during checks",
        "a date-only service detail preserves the source date and explains why no timezone conversion or countdown "
        "is available",
        "connection editing uses the shared modal host",
        "Mini navigation preserves the open connection draft",
        "dismiss asks before discarding a changed connection",
        "discard clears the temporary credential and leaves saved metadata unchanged",
    };
    // The render is a check only where renders are kept.
    if (qEnvironmentVariableIsSet("QUORVEL_USAGE_OUTPUT"))
        expected.insert(expected.begin() + 7, "service detail renders offscreen");
    EXPECT_EQ(recordedTitles(run.output), expected) << run.output;
    // recordedTitles drops the verdicts, so it is the zero here that shows that each step passed.
    EXPECT_EQ(run.counts, (CheckCounts{std::int64_t(expected.size()), 0})) << run.output;
    EXPECT_TRUE(editorsClosed);
    EXPECT_TRUE(QDir(temporary.path()).isEmpty());
}

// A fault planted into the mounted page or its models turns exactly the checks that hold the page to that rule to
// FAIL (each title pattern matching one or more matrix cells), the run reports it, and every other check still
// passes. The nested suites stand aside (an empty registry) so that the case reads only this suite's lines.
TEST(UsageStatisticsChecksFaults, EachPlantedFaultFailsExactlyItsChecks)
{
    // One fault, the hook that plants it and the titles it must turn to FAIL. Rows are filled by
    // position, so the order of the fields matters, and an unused hook before a used one has to be
    // written as {}.
    struct Case
    {
        const char *name;
        // Called with the mounted page; an empty function plants nothing there.
        std::function<void(UsageStatisticsFixture &)> plant;
        // Regular expressions searched for within a title. A title may match any one of them, and
        // a pattern without a closing $ also accepts titles that go on after it.
        std::vector<const char *> failing;
        // Called for both connector writes, with a folder for the export and with the manifest's
        // path for the registration. A row tells them apart with is_directory and returns early
        // for the one it does not want.
        std::function<void(const std::filesystem::path &)> plantConnector = {};
        // Works on the document files themselves. The sources document is already written when
        // this is called, since the Codex row reads it back.
        std::function<void(UsageStatisticsFixture &)> damageDocuments = {};
        // Gets the connection manager while drafts are parked in it, and may change them without
        // the page's doing.
        std::function<void(UsageConnectionManager &)> loseDraft = {};
        QStringList modifiers = {};
        /// Runs in place of the page scenarios: a row about one stretch runs that stretch alone.
        std::function<CheckCounts(UsageStatisticsFixture &, const QStringList &)> scenario = {};
    };
    namespace Installer = ZazovoruVoda::ProviderUsageBrowserBridgeInstaller;
    // Each row breaks one rule as narrowly as it can. Titles that are not listed are expected to
    // pass, so a fault that spreads further than its patterns fails the test as surely as one that
    // does nothing.
    const Case cases[] = {
        {"a traffic card 230 points high",
         [](UsageStatisticsFixture &fixture) {
             // The card's object name carries the source id in upper case, so the id text is
             // raised before the search. A name that matched no widget would plant nothing.
             const QString card = QStringLiteral("qz.usage.source.") +
                                  QString::fromStdString(fixture.traffic()[0].configuration.id.text()).toUpper();
             // A fixed height sets both the minimum and the maximum, so the grid's layout cannot
             // stretch the card back to the height of its neighbours.
             for (QWidget *widget : fixture.host().findChildren<QWidget *>(card))
                 widget->setFixedHeight(230);
         },
         {"^usage [0-9]+/(true|false): subscription, traffic and currency cards share adaptive equal widths",
          "^usage [0-9]+/(true|false): a unified grid wraps at its minimum width"}},
        {"the fixture window put on the screen",
         [](UsageStatisticsFixture &fixture) { fixture.window().show(); },
         {"^usage [0-9]+/(true|false): remains hidden and non-key",
          "^split manager geometry check remains isolated from live services$",
          "^Bandwagon editor [0-9]+/(true|false): hidden checks do not query a live service or open the browser$",
          "^reset detail interactions remain hidden and do not refresh live sources$",
          "^version display [0-9]+/(true|false): settings stay hidden with collection and the real updater disabled$",
          "^home readings [0-9]+/(true|false): mounting Home never activates a window or starts live collection$"}},
        {"a top bar without the date, time and weather",
         [](UsageStatisticsFixture &fixture) {
             // The pages share this one widget, so deleting it fails checks on settings, Home,
             // device status and network monitoring alike. A deleted widget, unlike a hidden one,
             // cannot be shown again by a later step.
             delete fixture.host().findChild<QWidget *>(QStringLiteral("top-context-display"));
         },
         {"^global context [0-9]+/(true|false): date, time and weather remain in the settings top bar$",
          "^global context [0-9]+/(true|false): Home uses the shared top-bar date, time and weather$",
          "^the complete device card opens device status while retaining global date and weather$",
          "^the complete network card opens network monitoring while retaining global date and weather$",
          "^global context remains available on [a-z]+ without starting a weather request$"}},
        {"a disk bar that no longer speaks its share",
         [](UsageStatisticsFixture &fixture) {
             // Home is built anew on each visit: every time its disk bar is shown, it is hidden again.
             qApp->installEventFilter(new ElementHider(QStringLiteral("home-storage-progress"), &fixture.window()));
         },
         {"^home readings [0-9]+/(true|false): disk and memory progress remain labeled inside their whole-card "
          "actions$"}},
        {"a storage card a point taller than its row",
         [](UsageStatisticsFixture &fixture) {
             // Every time the page lays the storage card out, it is 233 points high.
             auto *stretcher = new HeightSetter(QStringLiteral("home-open-cleaning"), 233, &fixture.window());
             // Installed on the application and not on the card, because Home builds its cards
             // anew on each visit and a filter on one card would miss the next. One point above
             // the 232 in the title is enough to fail it.
             qApp->installEventFilter(stretcher);
         },
         {"^home layout [0-9]+/(true|false): three column-wide cards, the device card over the 232-point storage "
          "and network row, retain the network trend$"}},
        {"a traffic card left off the grid",
         [](UsageStatisticsFixture &fixture) {
             // The card is taken off through the appearance model, as a setting would do it, and
             // not by touching the widget. Unlike the 230-point card, this fault leaves the
             // minimum-width check passing, as the cards that remain still wrap.
             fixture.modules().usageAppearance->model().setVisible(
                 false, ZazovoruVoda::UsagePresentationSourceID::service(fixture.traffic()[0].configuration.id));
             fixture.settle();
         },
         {"^usage [0-9]+/(true|false): subscription, traffic and currency cards share adaptive equal widths",
          "^usage [0-9]+/(true|false): traffic cards expose used percentages"}},
        {"a registered launcher left open to everyone",
         {},
         {"^App registration restricts launcher and manifest to the current user$"},
         [](const std::filesystem::path &written) {
             // A folder means the export, which this row leaves alone.
             if (std::filesystem::is_directory(written))
                 return;
             // support/<browser>/NativeMessagingHosts/<manifest>: the launcher lies in support/Quorvel.
             const std::filesystem::path support = written.parent_path().parent_path().parent_path();
             // Mode 0755 lets group and others read and run the launcher, which breaks the limit
             // to the current user. By default permissions() replaces the whole mode and does not
             // add to it.
             std::filesystem::permissions(support / "Quorvel" / "Connectors" / "IPRoyal" /
                                              std::string(Installer::kLauncherName),
                                          std::filesystem::perms(0755));
         }},
        {"an exported host manifest that allows a second origin",
         {},
         {"^bundled exporter restricts its native host to the exact extension$"},
         [](const std::filesystem::path &written) {
             // Only the exported folder is changed here; the registered manifest arrives as a file
             // and is left as it is.
             if (!std::filesystem::is_directory(written))
                 return;
             const std::filesystem::path manifest = written / Installer::manifestFileName();
             std::ifstream in(manifest);
             ZazovoruVoda::Json json = ZazovoruVoda::Json::parse(in);
             // The second origin is added next to the existing entries, so the right extension
             // stays allowed and only the exactness is broken. The document is fully parsed by
             // now, and truncating the same file below loses nothing.
             json["allowed_origins"].push_back("chrome-extension://abcdefghijklmnopabcdefghijklmnop/");
             std::ofstream(manifest, std::ios::trunc) << json.dump(2);
         }},
        {"a pager outside the window",
         [](UsageStatisticsFixture &fixture) {
             // Every time the page lays a pager out, it lands far to the right of the window.
             auto *mover = new PagerMover(&fixture.window());
             qApp->installEventFilter(mover);
         },
         {"^[0-9]+ / (true|false) / tab [01]: pagination fully visible$"},
         {},
         {},
         {},
         {QStringLiteral("--token-history-check")}},
        {"the API detail's edit action without its label",
         [](UsageStatisticsFixture &fixture) { qApp->installEventFilter(new EditLabelDropper(&fixture.window())); },
         {"^API detail opens its own connection editor$",
          "^API editing loads the selected source into the same split manager$",
          "^overview navigation preserves an unsaved API connection draft$",
          "^changed API fields require explicit discard$",
          "^discard clears the transient API key without altering stored currency metadata$",
          "^API detail names and exposes its real parent return action$"}},
        {"a refused navigation that drops the unsaved AI card draft",
         [](UsageStatisticsFixture &fixture) {
             // The workbench shows the page it kept instead of leaving it, and the page lets the AI card's editor
             // go without asking.
             ProviderUsagePresentation &page = fixture.modules().usagePresentation->presentation();
             // Assigning the callback replaces what was there, so a refused navigation now drops
             // the editor where it would have revealed the window. The first check then finds no
             // draft, and the second has nothing left to ask about.
             fixture.app().revealWindow = [&page] { page.dropAIEditor(); };
         },
         {"^source navigation preserves a new AI display draft before its modal mounts$",
          "^AI display edits use explicit discard protection$"}},
        {"a parked draft the manager loses",
         {},
         {"^returning to new connection preserves the unfinished form$",
          "^canceling close preserves all connection drafts$"},
         {},
         {},
         [](UsageConnectionManager &manager) {
             // The new connection's parked key and instance are gone when it comes back.
             const std::optional<std::string> shown = manager.selectedSourceID();
             // The selection is noted before this call, because opening the new-connection form
             // changes it. The same selection is put back at the end, so the run goes on where it
             // was and only the parked key and instance differ.
             manager.beginNewConnection();
             UsageConnectionDraft draft = manager.draft();
             draft.secret.clear();
             draft.resourceID.clear();
             manager.setDraft(draft);
             if (shown)
                 manager.select(*shown);
         },
         {QStringLiteral("--connections-only")}},
        {"a connection editor that also opens as a dialog over the window",
         [](UsageStatisticsFixture &fixture) {
             // While the service editor is open, a window-modal dialog of the fixture window stands over it.
             ProviderUsagePresentation &page = fixture.modules().usagePresentation->presentation();
             auto *sheet = new QDialog(&fixture.window());
             sheet->setWindowModality(Qt::WindowModal);
             // The dialog follows page.editor() alone, so the AI card's editor does not bring it
             // up. It is also the connection's context object, and the connection ends when the
             // fixture window destroys it.
             QObject::connect(&page, &ProviderUsagePresentation::changed, sheet,
                              [&page, sheet] { sheet->setVisible(page.editor() != nullptr); });
         },
         {"^connection editing uses the shared modal host$"}},
        {"a confirmed close that leaves a typed key in the manager",
         {},
         {"^confirmed close clears all transient connection drafts$"},
         {},
         {},
         [](UsageConnectionManager &manager) {
             // Once the close has cleared the drafts, a key is typed into the blank form again before it goes.
             QObject::connect(&manager, &UsageConnectionManager::changed, &manager, [&manager] {
                 // Acts only on a blank new-connection form: no service chosen and no key typed.
                 // The key set below makes this test fail, so a changed signal raised by setDraft
                 // itself ends here and does not loop.
                 if (!manager.isNewConnection() || manager.draft().service || !manager.draft().secret.empty())
                     return;
                 UsageConnectionDraft draft = manager.draft();
                 draft.secret = "left-behind-key";
                 manager.setDraft(draft);
             });
         },
         {QStringLiteral("--connections-only")}},
        {"a Codex reading without its short window",
         {},
         {"^isolated subscription retains both reset windows$"},
         {},
         [](UsageStatisticsFixture &fixture) {
             // The hand-entered Codex reading keeps its weekly window only: no reset check of the sub-suite runs.
             const std::filesystem::path file =
                 fixture.aiDocuments() / ZazovoruVoda::AIUsageDocuments::kSourcesFileName;
             std::ifstream in(file, std::ios::binary);
             // The extra parentheses around the first iterator keep this from being read as a
             // function declaration.
             const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
             auto sources = ZazovoruVoda::AIUsageDocuments::decodeConfigurations(bytes, fixture.now());
             // Only hand-entered sources have a snapshot to cut. The list is encoded again by the
             // same document code, so the file stays well formed and lacks nothing but the short
             // window.
             for (auto &source : sources)
                 if (source.manualSnapshot)
                     source.manualSnapshot->shortWindow.reset();
             std::ofstream(file, std::ios::binary | std::ios::trunc)
                 << ZazovoruVoda::AIUsageDocuments::encodeConfigurations(sources);
         },
         {},
         {},
         [](UsageStatisticsFixture &fixture, const QStringList &arguments) {
             CheckCounts counts;
             UsageStatisticsScenarios::Run run{fixture, counts, arguments};
             UsageStatisticsScenarios::resetTimes(run);
             return counts;
         }},
        {"a device model that samples while the usage grid is checked",
         [](UsageStatisticsFixture &fixture) { fixture.modules().device->model().startSampling(); },
         {"^usage fixture performs no live collection$"},
         {},
         {},
         {},
         {},
         [](UsageStatisticsFixture &fixture, const QStringList &arguments) {
             // Sampling goes on for the whole run, so the row keeps to the grid stretch, where a
             // single check is expected to notice it.
             CheckCounts counts;
             UsageStatisticsScenarios::Run run{fixture, counts, arguments};
             UsageStatisticsScenarios::surfaceGrid(run);
             return counts;
         }},
        {"a damaged display document",
         {},
         {"^usage card displays load from the isolated display document$"},
         {},
         [](UsageStatisticsFixture &fixture) {
             // The folder may not exist yet, and opening the stream would not create it. The text
             // breaks off after the colon, so it is not valid JSON at all, which differs from a
             // readable document with a wrong version.
             std::filesystem::create_directories(fixture.displayDocument().parent_path());
             std::ofstream(fixture.displayDocument(), std::ios::trunc) << "{\"schemaVersion\": ";
         }},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        QTemporaryDir temporary;
        ASSERT_TRUE(temporary.isValid());
        UsageStatisticsChecks::Options options;
        options.temporaryFolder = temporary.path().toStdString();
        // The nested suites are in the build and check nothing, so that only the planted fault fails.
        options.suites = [] {
            CheckSuiteRegistry registry;
            for (const std::string &name : UsageStatisticsChecks::nestedSuiteNames())
                registry.counted[name] = [](const QStringList &) { return CheckCounts{}; };
            return registry;
        };
        // Hooks are passed on as the row has them. A row without a scenario runs the page
        // scenarios in full.
        options.afterMount = row.plant;
        options.afterDocuments = row.damageDocuments;
        options.afterDraftsParked = row.loseDraft;
        options.scenario = row.scenario;
        // The connector is exported and registered for the built program, whose resources lie beside it.
        const std::filesystem::path program = ZazovoruVodaTests::TestPaths::executable();
        options.connector = Installer::Application{program, program.parent_path() / "resources"};
        options.afterConnectorWrite = row.plantConnector;
        const UsageRun run = runUsage(options, row.modifiers);

        int failed = 0;
        // Goes through all recorded checks and not just the listed ones, so an unexpected FAIL is
        // reported by its title as clearly as a missing one.
        for (const auto &[title, verdict] : QuorvelDarireriTests::checkVerdicts(run.output)) {
            bool expected = false;
            for (const char *pattern : row.failing)
                expected =
                    expected ||
                    QRegularExpression(QString::fromUtf8(pattern)).match(QString::fromStdString(title)).hasMatch();
            EXPECT_EQ(verdict, expected ? "FAIL" : "PASS") << title;
            failed += verdict == "FAIL" ? 1 : 0;
        }
        // Without this, a fault that changed nothing, with patterns that match no title, would let
        // the row pass.
        EXPECT_GT(failed, 0);
        // The returned failures must be the printed ones, so a check cannot be counted without its
        // line or the other way round.
        EXPECT_EQ(run.counts.failures, QuorvelDarireriTests::countLinesStartingWith(run.output, "FAIL "));
        EXPECT_TRUE(QDir(temporary.path()).isEmpty());
    }
}

} // namespace UsageStatisticsChecksTestCases
} // namespace QuorvelDarireri
