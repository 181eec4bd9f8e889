/*
 * Walks the month view through a table of window sizes, once per appearance, and records its
 * bounds and the centring of two actions at each size, with frames printed to standard output.
 * After the walk it compares a five-week month with a six-week one in the same window. Each resize
 * is followed by a wait for the bounded layout, and the result of that wait is what the next round
 * records.
 */
#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutProbe.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutRun.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"

#include <cstdio>

namespace QuorvelDarireri {

using namespace std::chrono_literals;

namespace {

namespace Probe = CalendarLayoutProbe;

struct MonthLayoutSize
{
    int width;
    int height;
    // Goes into check messages and image names, and the value "returned" also decides that no
    // image is written.
    const char *name;
};

/// The window sizes the month is laid out at, in order; the last one returns to the first after the widest.
constexpr MonthLayoutSize kMonthLayoutSizes[] = {
    {1120, 758, "regular"}, {960, 720, "narrow"}, {1728, 993, "wide"}, {1120, 758, "returned"}};

void monthLayoutDetail(const CalendarLayoutRun &run, const QString &size)
{
    QWidget *root = run.root();
    const QString line =
        QStringLiteral("DETAIL calendar layout ") + size + QStringLiteral(" month=") +
        Probe::optionalFrameText(Probe::findElement(QStringLiteral("qz.calendar.monthCard"), root)) +
        QStringLiteral(" side=") +
        Probe::optionalFrameText(Probe::findElement(QStringLiteral("qz.calendar.sideColumn"), root)) +
        QStringLiteral(" upcoming=") +
        Probe::optionalFrameText(Probe::findElement(QStringLiteral("qz.calendar.upcomingAgenda"), root));
    // Flushed at once, so the line is out even if a later step ends the process.
    std::fputs((line.toStdString() + "\n").c_str(), stdout);
    std::fflush(stdout);
}

bool boundedLayout(const CalendarLayoutRun &run)
{
    return Probe::boundedMonthLayout(run.root());
}

/// A five-week month against a six-week one in the same card: the five-week cells at least as tall, the card
/// still within its largest height.
void fiveAndSixWeekChecks(CalendarLayoutRun &run)
{
    // The month shown on entry must span five weeks, 5 × 7 = 35 cells. Its cell frames are read
    // before the switch, since they are gone afterwards.
    run.record(run.calendar->monthGridDays().size() == 35,
               QStringLiteral("calendar fixture covers an actual five-week month"));
    const QList<QRect> fiveWeeks = Probe::dayCellFrames(run.root());
    const int fiveWeekHeight = fiveWeeks.isEmpty() ? 0 : fiveWeeks.first().height();

    if (run.augustMonth)
        run.calendar->selectDay(*run.augustMonth);
    run.refreshAndSettle();
    // The 42 cells (6 × 7) and the layout are tested in one poll, so the bounds of the old month
    // cannot pass. Without an August date the month stays as it was and this check fails.
    run.record(run.waitUntil([&] { return run.calendar->monthGridDays().size() == 42 && boundedLayout(run); }),
               QStringLiteral("six-week calendar preserves bounded geometry without compressing its last row"));
    const QList<QRect> sixWeeks = Probe::dayCellFrames(run.root());
    // An empty list gives -0.5 here, which a five-week height of 0 would satisfy; the isEmpty
    // tests below rule that out. With six-week cells 70 high the limit is 69.5, so 70 passes and
    // 69 fails.
    const double sixWeekHeight = (sixWeeks.isEmpty() ? 0 : sixWeeks.first().height()) - 0.5;
    const auto month = Probe::findElement(QStringLiteral("qz.calendar.monthCard"), run.root());
    run.record(!fiveWeeks.isEmpty() && !sixWeeks.isEmpty() && fiveWeekHeight >= sixWeekHeight && month &&
                   month->height() <= 600.5,
               QStringLiteral("five weeks give the same remaining height to taller tiles; six weeks stay within the "
                              "maximum"));
    writeFixtureRender(run.root(), QStringLiteral("calendar-layout-six-weeks.png"), run.arguments);
}

} // namespace

// The first round does not resize or set an appearance: the caller supplies a 1120×758 window in
// light, which the first messages and image names assume.
void calendarMonthLayoutChecks(CalendarLayoutRun &run)
{
    std::size_t row = 0;
    bool darkPass = false;
    QString pass = QStringLiteral("light");
    bool held = run.waitUntil([&] { return boundedLayout(run); });
    for (;;) {
        const MonthLayoutSize &size = kMonthLayoutSizes[row];
        const QString name = QString::fromLatin1(size.name);
        run.record(held, QStringLiteral("calendar keeps bounded month, useful side width and readable dates in %1×%2")
                             .arg(size.width)
                             .arg(size.height));
        run.record(Probe::actionIsCentered(QStringLiteral("qz.calendar.empty.add-action"),
                                           QStringLiteral("qz.calendar.selectedAgenda"), run.root()),
                   QStringLiteral("empty-day add action is centered in ") + name);
        run.record(Probe::actionIsCentered(QStringLiteral("qz.calendar.pending.all-action"),
                                           QStringLiteral("qz.calendar.pendingReminders"), run.root()),
                   QStringLiteral("empty-reminder all action is centered in ") + name);
        if (name != QStringLiteral("returned"))
            writeFixtureRender(run.root(),
                               QStringLiteral("calendar-layout-") + name + QLatin1Char('-') + pass +
                                   QStringLiteral(".png"),
                               run.arguments);
        monthLayoutDetail(run, name);
        // Rows run 0 to 3 in light, then 0 to 3 in dark, eight rounds in all. The last row has the
        // size of the first, so the change to dark keeps the window size.
        if (row + 1 < std::size(kMonthLayoutSizes)) {
            ++row;
        } else if (!darkPass) {
            darkPass = true;
            pass = QStringLiteral("dark");
            run.appModel->setAppearance(ZazovoruVoda::DarireriAppearance::dark);
            row = 0;
        } else {
            break;
        }
        run.window()->resize(kMonthLayoutSizes[row].width, kMonthLayoutSizes[row].height);
        held = run.waitUntil([&] { return boundedLayout(run); });
    }
    // Runs where the loop ended, in dark at 1120×758.
    fiveAndSixWeekChecks(run);
}

} // namespace QuorvelDarireri
