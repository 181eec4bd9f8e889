/*
 * Drives the token history page through its controls and its navigation model, and judges the
 * result by the text and the frames of the host's widgets. The page itself carries the state from
 * step to step: `tabMatrix` ends on the second page of the records tab and `pagination` takes its
 * first reading there, so the two run in that order. A press or a model change is followed by a
 * settle before the page is read again. Failed expectations are recorded and the run goes on,
 * while a launcher configuration that cannot be saved ends it with an exception.
 */
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Checks/Harness/CheckOffscreenLayout.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsFixture.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsLayout.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsProbes.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsScenarios.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QAbstractScrollArea>

namespace QuorvelDarireri::UsageStatisticsScenarios {

namespace {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::DarireriAppearance;
namespace Probes = UsageStatisticsProbes;
namespace Layout = UsageStatisticsLayout;

struct HistorySize
{
    int width;
    int height;
};

// The last entry is also the size at which `pagination` reads the page, because nothing here
// resizes the fixture after the matrix.
const HistorySize kHistorySizes[] = {{1120, 758}, {960, 720}, {1728, 993}};

// `number` completes the tab's identifier, `pager` is the identifier of the next-page control
// expected on that tab, and `picture` starts the file name of its render.
struct HistoryTab
{
    int number;
    const char *pager;
    const char *picture;
};

// The records tab has to stay last: the press after the loops in `tabMatrix` looks for the records
// pager on the tab left open.
const HistoryTab kHistoryTabs[] = {{0, "qz.ai.history.months.next", "summary"},
                                   {1, "qz.ai.history.records.next", "details"}};

// Compares by substring over the whole transcript. Because `range` builds the text from 第 to the
// closing 条, 1–8 cannot match inside 41–48, nor a total of 6 inside 16.
bool transcriptHas(UsageStatisticsFixture &fixture, const QString &range)
{
    return Probes::transcript(Probes::elements(&fixture.host())).contains(range);
}

QString range(int first, int last, int total)
{
    // The dash is U+2013, not a hyphen, and the spaces count too: `range(9, 16, 48)` gives 第 9–16
    // 条，共 48 条.
    return QStringLiteral("第 %1\u2013%2 条，共 %3 条").arg(first).arg(last).arg(total);
}

// Settles even when the press failed. The result tells about the press alone; whether the page
// moved has to be read from the transcript.
bool pressAndSettle(UsageStatisticsFixture &fixture, const QString &identifier)
{
    const bool pressed = Probes::press(identifier, &fixture.host());
    fixture.settle();
    return pressed;
}

// Found by its accessible name, so a changed label makes the lookup return null. The pointer is
// good until the page is rebuilt, which a choice of page size does.
WBPopUpButton *pageSizePopUp(UsageStatisticsFixture &fixture)
{
    for (QWidget *element : Probes::elements(&fixture.host()))
        if (auto *popUp = qobject_cast<WBPopUpButton *>(element);
            popUp != nullptr && popUp->accessibleName() == QStringLiteral("每页条数"))
            return popUp;
    return nullptr;
}

// A row of the list chosen as the user's choice would be: the row selected, then the action sent.
void choosePageSize(UsageStatisticsFixture &fixture, WBPopUpButton &popUp, int index)
{
    popUp.selectItem(index);
    Q_EMIT popUp.activated();
    // The rebuild may take `popUp` with it, so it is not touched after this.
    fixture.settle();
}

// Two looks, three sizes and two tabs make twelve passes of three checks each, or four where
// renders are kept. With the press at the end that is 37 checks, or 49 with the output variable
// set.
void tabMatrix(Run &run)
{
    UsageStatisticsFixture &fixture = run.fixture;
    CheckCounts &counts = run.counts;
    for (const bool light : {true, false}) {
        fixture.app().setAppearance(light ? DarireriAppearance::light : DarireriAppearance::dark);
        for (const HistorySize &size : kHistorySizes) {
            fixture.resize(QSize(size.width, size.height));
            for (const HistoryTab &tab : kHistoryTabs) {
                counts.record(pressAndSettle(fixture, QStringLiteral("qz.ai.history.tab.%1").arg(tab.number)),
                              QStringLiteral("native history tab responds"));
                // The width is read back from the host, not from the table, so a title names the
                // width the page really had, as in `1120 / true / tab 0`.
                const QString prefix = QStringLiteral("%1 / %2 / tab %3")
                                           .arg(fixture.host().width())
                                           .arg(light ? QStringLiteral("true") : QStringLiteral("false"))
                                           .arg(tab.number);
                const std::vector<QWidget *> elements = Probes::elements(&fixture.host());
                counts.record(Probes::visibleWideScrollViews(elements).size() == 1,
                              prefix + QStringLiteral(": one page scroll only"));
                counts.record(Layout::frameLiesInside(
                                  Layout::framed(Probes::frameUnion(QString::fromLatin1(tab.pager), elements)),
                                  fixture.hostRectangle())
                                  .value_or(false),
                              prefix + QStringLiteral(": pagination fully visible"));
                // One render of the page (kept nowhere), half a second for what it set off, then a layout pass:
                // the capture shows the page as it has come to rest.
                fixture.host().grab();
                CheckWait::settle(std::chrono::milliseconds(500));
                CheckOffscreenLayout::layoutSubtree(&fixture.host());
                // Presence decides, not content: a variable set to an empty value still turns the
                // captures on.
                if (qEnvironmentVariableIsSet("QUORVEL_USAGE_OUTPUT")) {
                    bool written = true;
                    try {
                        writeFixtureRender(&fixture.host(),
                                           QStringLiteral("%1-%2-%3.png")
                                               .arg(QString::fromLatin1(tab.picture))
                                               .arg(fixture.host().width())
                                               .arg(light ? QStringLiteral("light") : QStringLiteral("dark")),
                                           run.arguments);
                    } catch (const std::exception &failure) {
                        // A render that cannot be written costs one failed check and leaves the
                        // remaining passes to run.
                        written = false;
                        printCheckDetail(QString::fromUtf8(failure.what()));
                    }
                    counts.record(written, QStringLiteral("native history captured"));
                }
            }
        }
    }
    // The last pass left the records tab open, so this press moves it from 1–8 to 9–16, the range
    // `pagination` expects first.
    counts.record(pressAndSettle(fixture, QStringLiteral("qz.ai.history.records.next")),
                  QStringLiteral("detail next page responds"));
}

// Needs a ledger of 48 records, 16 of them under `claude`, and 12 monthly rows, 6 of them under
// `codex`. The steps build on one another: leaving one out shifts the ranges expected after it.
void pagination(Run &run)
{
    UsageStatisticsFixture &fixture = run.fixture;
    CheckCounts &counts = run.counts;
    AIUsageModel &ai = fixture.modules().ai->model();
    counts.record(transcriptHas(fixture, range(9, 16, 48)),
                  QStringLiteral("detail pagination advances by eight records"));
    // The filter is set while the second page shows. Had the page been kept, the text would read
    // 9–16 of 16, so 1–8 of 16 proves both the reset and the new total.
    ai.navigation().setSelectedProvider(AIProvider::claude);
    fixture.settle();
    counts.record(transcriptHas(fixture, range(1, 8, 16)),
                  QStringLiteral("source filter resets page and record count"));
    // No provider means all sources, 48 records again. At eight a page, five presses from the
    // first page lead to record 1 + 5 × 8 = 41.
    ai.navigation().setSelectedProvider(std::nullopt);
    fixture.settle();
    for (int press = 0; press < 5; ++press)
        pressAndSettle(fixture, QStringLiteral("qz.ai.history.records.next"));
    counts.record(transcriptHas(fixture, range(41, 48, 48)),
                  QStringLiteral("all records are reachable on the last page"));
    // The result of this press is ignored: what matters is that the range stays the same.
    pressAndSettle(fixture, QStringLiteral("qz.ai.history.records.next"));
    counts.record(transcriptHas(fixture, range(41, 48, 48)),
                  QStringLiteral("last page cannot advance beyond the data"));

    if (WBPopUpButton *popUp = pageSizePopUp(fixture)) {
        // Index 1 is the sixteen-row choice and index 2 the one of thirty-two. The choice is made
        // from the sixth page, so 1–16 also shows the return to the start.
        choosePageSize(fixture, *popUp, 1);
        counts.record(transcriptHas(fixture, range(1, 16, 48)),
                      QStringLiteral("changing page size resets to the first sixteen records"));
        // The page was rebuilt with the choice: the control is looked up again.
        if (WBPopUpButton *again = pageSizePopUp(fixture))
            choosePageSize(fixture, *again, 2);
        // Had the second lookup found nothing, the text would still read 1–16 and this check would
        // fail.
        counts.record(transcriptHas(fixture, range(1, 32, 48)),
                      QStringLiteral("the larger page uses thirty-two records"));
        const auto scrolls = Probes::visibleWideScrollViews(Probes::elements(&fixture.host()));
        // The size test comes first because `front()` on an empty vector is undefined.
        counts.record(scrolls.size() == 1 && Layout::scrollsVertically(scrolls.front()).value_or(false),
                      QStringLiteral("a longer page scrolls the workspace without an inner list scroll"));
    } else {
        counts.record(false, QStringLiteral("page size control is reachable"));
    }

    pressAndSettle(fixture, QStringLiteral("qz.ai.history.tab.0"));
    // Months come four to a page, so this press turns 1–4 into 5–8 of 12.
    counts.record(pressAndSettle(fixture, QStringLiteral("qz.ai.history.months.next")),
                  QStringLiteral("monthly history next page responds"));
    counts.record(transcriptHas(fixture, range(5, 8, 12)), QStringLiteral("monthly paging reaches older summaries"));
    // With six rows, a kept second page would read 5–6, so 1–4 shows the reset.
    ai.navigation().setSelectedProvider(AIProvider::codex);
    fixture.settle();
    counts.record(transcriptHas(fixture, range(1, 4, 6)), QStringLiteral("monthly provider filter resets the page"));
    counts.record(fixture.windowStaysHidden() && fixture.collectsNothing(),
                  QStringLiteral("history acceptance remains hidden and does not collect live sources"));
}

} // namespace

void tokenHistory(Run &run)
{
    UsageStatisticsFixture &fixture = run.fixture;
    DarireriController &launcher = fixture.launcher();
    try {
        launcher.store().save(launcher.configuration());
    } catch (const std::exception &failure) {
        throw UsageFixtureStepError(failure.what());
    }
    fixture.modules().ai->model().navigation().navigate(ZazovoruVoda::AIUsageDestination::history());
    fixture.settle();
    tabMatrix(run);
    pagination(run);
}

} // namespace QuorvelDarireri::UsageStatisticsScenarios
