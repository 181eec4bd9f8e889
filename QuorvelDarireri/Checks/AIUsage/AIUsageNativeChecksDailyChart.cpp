// The AI suite's daily chart checks: the provider page's chart shows the last 31 days as columns over an 88-high
// plot, draws each window's real readings as a line with gaps where a day has none, labels every day with what
// was observed, and keeps its columns still while a day is hovered.
#include "QuorvelDarireri/AIUsagePage/AIDailyQuotaChart.h"
#include "QuorvelDarireri/AIUsagePage/AIQuotaLayoutInspection.h"
#include "QuorvelDarireri/Checks/AIUsage/AIUsageNativeChecks.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/Fixtures/CheckProbe.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include "ZazovoruVoda/ServiceUsage/UsageDatePresentation.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMetaEnum>
#include <QPixmap>
#include <QWidget>
#include <chrono>
#include <cmath>

namespace QuorvelDarireri {

namespace {

using namespace std::chrono_literals;
using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIQuotaDailyCell;
using ZazovoruVoda::AIQuotaDailyWindowSeries;

// Serves as both the expected height of the plot and its scale: a used percentage p lies p * 88 /
// 100 above the baseline, so one percent is 0.88.
constexpr double kDailyPlotHeight = 88;
constexpr double kDailyGap = 5;
// The longest wait for the hover text, stretched by CheckWait::scaled where it is used.
constexpr std::chrono::milliseconds kDailyTextBound = 2000ms;

// The comparison is strict, so a difference equal to the tolerance already fails, and so does a
// NaN coordinate, because any comparison with NaN is false.
bool dailyNear(double value, double expected, double tolerance)
{
    return std::abs(value - expected) < tolerance;
}

// Trims the ends and turns each inner run of white space into one space, so a line break inside a
// label does not defeat a substring search.
QString dailyFolded(const QString &text)
{
    return text.simplified();
}

/// What a day's label must name as the origin of its reading: the check's own words, so that a page that drops or
/// rewords an origin fails here instead of agreeing with itself.
QString dailySourceLabel(ZazovoruVoda::AIQuotaSource source)
{
    switch (source) {
    case ZazovoruVoda::AIQuotaSource::localSession:
        return QStringLiteral("Codex 本地会话额度");
    case ZazovoruVoda::AIQuotaSource::claudeStatusLine:
        return QStringLiteral("Claude 官方状态栏读数");
    case ZazovoruVoda::AIQuotaSource::claudeCLI:
        return QStringLiteral("Claude 官方客户端额度");
    case ZazovoruVoda::AIQuotaSource::imported:
        return QStringLiteral("用户导入的额度读数");
    case ZazovoruVoda::AIQuotaSource::manual:
        return QStringLiteral("用户手动记录");
    }
    // Reached only by a value outside the named sources. labelDescribesDay treats the empty answer
    // as a failure.
    return {};
}

// Answers a pointer into series.days, valid only while the series lives unchanged. The match is on
// the whole Date value, which works because the caller takes its dates from the cells of the same
// history. Null means the series has no cell for that date, and the caller reads it like a cell
// without a reading.
const AIQuotaDailyCell *dailyCellOn(const AIQuotaDailyWindowSeries &series, ZazovoruVoda::Date date)
{
    for (const AIQuotaDailyCell &cell : series.days)
        if (cell.date == date)
            return &cell;
    return nullptr;
}

// The index is the day's position among the in-range days, not in the vector of found columns.
// When one day has no frame, the days after it keep their own place and their expected left edge
// stays right.
struct DailyColumn
{
    int index;
    ZazovoruVoda::Date date;
    QRectF frame;
};

/// The texts of the shown widgets under `root` that mention `title`, at most 12, each as its element's role (its
/// type name when it has none), the attribute ("accessibilityLabel" or "accessibilityValue"), "=" and the text
/// quoted: the record a reader of the line can match to what a screen reader hears.
QStringList dailyTextsMentioning(QWidget *root, const QString &title)
{
    QStringList found;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        if (face == nullptr)
            continue;
        // valueToKey answers null for a role the enum has no name for; the class name then stands
        // in, so the entry still says which element spoke.
        const char *role = QMetaEnum::fromType<QAccessible::Role>().valueToKey(face->role());
        const QString element =
            role != nullptr ? QString::fromLatin1(role) : QString::fromUtf8(widget->metaObject()->className());
        const std::pair<QAccessible::Text, const char *> attributes[] = {{QAccessible::Name, ".accessibilityLabel"},
                                                                         {QAccessible::Value, ".accessibilityValue"}};
        for (const auto &[attribute, name] : attributes) {
            const QString text = face->text(attribute);
            // The limit of 12 keeps the DETAIL line bounded on a page that repeats the title. The
            // text is folded for the search but quoted unfolded, so line breaks stay visible in
            // the output.
            if (!text.isEmpty() && dailyFolded(text).contains(title) && found.size() < 12)
                found << element + QString::fromLatin1(name) + QStringLiteral("=") +
                             AIUsageNativeChecks::quotedLiteral(text);
        }
    }
    return found;
}

} // namespace

QString AIUsageNativeChecks::dayCellIdentifier(const std::string &key, ZazovoruVoda::Date date)
{
    return QStringLiteral("qz.ai.history.") + QString::fromStdString(key) + QStringLiteral(".quota.cell.") +
           AIDailyQuotaChart::epochText(date);
}

QString AIUsageNativeChecks::quotedLiteral(const QString &text)
{
    return checkDetailQuoted(text);
}

// A day without a reading must name the series title directly followed by the missing-reading
// words, so the words alone are not enough. A day with a reading must carry both the
// last-observation words and the origin of that very reading.
bool AIUsageNativeChecks::labelDescribesDay(const QString &text,
                                            const std::optional<ZazovoruVoda::AIQuotaDailyReading> &reading,
                                            const AIQuotaDailyWindowSeries &series)
{
    if (!reading)
        return text.contains(QString::fromStdString(series.title()) + QStringLiteral("无额度读数"));
    // The empty test is needed because every string contains the empty string: without it an
    // unknown source would accept any label that has the observation words.
    const QString origin = dailySourceLabel(reading->source);
    return text.contains(QStringLiteral("当天最后观测")) && !origin.isEmpty() && text.contains(origin);
}

bool AIUsageNativeChecks::pageShowsText(QWidget *root, const QString &text)
{
    if (root == nullptr)
        return false;
    const QString wanted = dailyFolded(text);
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    // findChildren lists descendants only, so the root is added by hand to let a text on the
    // window itself count.
    widgets.prepend(root);
    for (QWidget *widget : widgets) {
        // isVisible is also false for a widget whose ancestor is hidden, so text on a page that is
        // not shown cannot match.
        if (!widget->isVisible())
            continue;
        // The element's label and value as a client reads them; the description is help, never what is shown.
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
        if (face == nullptr)
            continue;
        for (const QString &shown : {face->text(QAccessible::Name), face->text(QAccessible::Value)})
            if (!shown.isEmpty() && dailyFolded(shown).contains(wanted))
                return true;
    }
    return false;
}

// Waits for the columns, reads their frames once, and judges everything against those frames. The
// hover comes after the geometry checks, so these measure the chart at rest. The result holds four
// fixed checks, two per series, three more for Claude's zero and missing days, and one for the
// picture when its folder variable is set: a Claude chart with two series gives 4 + 4 + 3 = 11
// without the picture.
CheckCounts AIUsageNativeChecks::checkDailyChart(AIProvider provider, const ZazovoruVoda::AIQuotaDailyHistory &history,
                                                 QWidget *root, const AIQuotaLayoutInspection &inspection, int width,
                                                 const std::string &timeZone)
{
    const std::string key = provider == AIProvider::codex ? "codex" : "claude";
    const QString label = QStringLiteral(" in %1 at %2 pt").arg(QString::fromStdString(key)).arg(width);
    const QString prefix = QStringLiteral("qz.ai.history.") + QString::fromStdString(key);
    CheckCounts counts;
    const auto record = [&](bool passed, const QString &title) { counts.record(passed, title + label); };

    // The columns mount as the page lays the chart out; the wait ends once every day of the range has one.
    std::vector<const AIQuotaDailyCell *> inRange;
    // history.days also carries padding cells that fill up weeks; only in-range days are expected
    // to have a column. The pointers stay valid because the history is not changed during the
    // call.
    for (const AIQuotaDailyCell &cell : history.days)
        if (cell.isInRange)
            inRange.push_back(&cell);
    const auto allMounted = [&] {
        // Stops at the first day without a frame. With no in-range day it would answer true at
        // once; the demand for exactly 31 columns comes in the shape check below.
        for (const AIQuotaDailyCell *cell : inRange)
            if (!inspection.screenFrame(dayCellIdentifier(key, cell->date)))
                return false;
        return true;
    };
    // Laid out and looked up every 5 ms, at most 2 s; it ends at the first pass that finds every column.
    CheckWait::LayoutPasses passes = CheckWait::windowPasses(root);
    passes.poll = 5ms;
    passes.settle = 0ms;
    // A wait that runs out does not end the function: the checks below still run on whatever
    // frames exist, so the output shows which of them fail as well.
    const bool mounted = CheckWait::untilLaidOut(allMounted, passes);
    record(!history.series.empty() && mounted,
           QStringLiteral("all 31 real calendar day cells mount in the combined chart"));

    // The grid frame is the reference for all positions below. Without it the shape, spacing and
    // line checks fail instead of reading an empty optional.
    const auto grid = inspection.screenFrame(prefix + QStringLiteral(".quota.grid"));
    std::vector<DailyColumn> columns;
    for (std::size_t index = 0; index < inRange.size(); ++index)
        if (const auto frame = inspection.screenFrame(dayCellIdentifier(key, inRange[index]->date)))
            columns.push_back({int(index), inRange[index]->date, *frame});

    // At a width just above 500 a column is about (500 + 5) / 31 - 5 = 11.3 wide, so the limit of
    // 8 below leaves room at the narrowest accepted plot.
    bool shaped =
        grid && grid->width() > 500 && dailyNear(grid->height(), kDailyPlotHeight, 0.5) && columns.size() == 31;
    for (const DailyColumn &column : columns)
        shaped = shaped && column.frame.width() > 8 && dailyNear(column.frame.height(), kDailyPlotHeight, 0.5);
    record(shaped, QStringLiteral("the combined chart has 31 date columns on a responsive 88 pt quota plot"));

    // Frames are y-down: the baseline is the grid's bottom edge.
    bool spaced = grid.has_value();
    // 31 columns with 30 gaps fill the grid, so the step from one left edge to the next is (width
    // + 5) / 31. On a grid 615 wide the step is 20, column 3 starts at 60, and column 30 starts at
    // 600 and ends at 615, the right edge.
    for (const DailyColumn &column : columns)
        spaced = spaced &&
                 dailyNear(column.frame.left() - grid->left(), (grid->width() + kDailyGap) * column.index / 31, 0.5) &&
                 dailyNear(column.frame.bottom(), grid->bottom(), 0.5);
    record(spaced, QStringLiteral("daily columns share one baseline and 5 pt gaps"));

    // Padding dates are looked up under the same identifiers as real days; a single registered
    // frame among them fails the check.
    bool noPadding = true;
    for (const AIQuotaDailyCell &cell : history.days)
        if (!cell.isInRange && inspection.screenFrame(dayCellIdentifier(key, cell.date)))
            noPadding = false;
    record(noPadding, QStringLiteral("week-alignment padding creates no false observed or missing day cells"));

    for (const AIQuotaDailyWindowSeries &series : history.series) {
        // The window length in minutes keeps the point identifiers of two series apart, as in
        // "qz.ai.history.claude.300.point." followed by the epoch text.
        const QString seriesPrefix = prefix + QStringLiteral(".%1").arg(series.durationMinutes);
        const QString title = QString::fromStdString(series.title());
        bool line = grid.has_value();
        bool states = true;
        for (const DailyColumn &column : columns) {
            const AIQuotaDailyCell *cell = dailyCellOn(series, column.date);
            // A date absent from the series and a cell without a reading both become an empty
            // optional, so both must show a gap and the missing-reading label.
            const std::optional<ZazovoruVoda::AIQuotaDailyReading> reading =
                cell ? cell->reading : std::optional<ZazovoruVoda::AIQuotaDailyReading>();
            const auto point = inspection.screenFrame(seriesPrefix + QStringLiteral(".point.") +
                                                      AIDailyQuotaChart::epochText(column.date));
            // With y growing downward, 25% must lie 25 * 88 / 100 = 22 above the grid's bottom,
            // centred on its column. The tolerance of 0.75 is less than the 0.88 of one percent,
            // so a point a full percent off fails. A day without a reading must have no point
            // registered at all.
            if (grid) {
                if (reading)
                    line = line && point &&
                           dailyNear(point->center().y(),
                                     grid->bottom() - reading->window.usedPercent * kDailyPlotHeight / 100, 0.75) &&
                           dailyNear(point->center().x(), column.frame.center().x(), 0.75);
                else
                    line = line && !point;
            }
            // Starts false for each day, so a day with no widget under its identifier fails. Where
            // several widgets share the identifier, one fitting label is enough.
            bool described = false;
            for (QWidget *day : CheckProbe::findAll(
                     prefix + QStringLiteral(".quota.day.") + AIDailyQuotaChart::epochText(column.date), root))
                described = described || labelDescribesDay(day->accessibleName(), reading, series);
            states = states && described;
        }
        record(line, title + QStringLiteral(" plots real percentages on its line and leaves missing readings as gaps"));
        record(states,
               title + QStringLiteral(" exposes actual observations and missing days as distinct accessible states"));
        printCheckDetail(QStringLiteral("daily chart %1 at %2 pt duration=%3 grid=%4 cells=%5 observedDays=%6")
                             .arg(QString::fromStdString(key))
                             .arg(width)
                             .arg(series.durationMinutes)
                             .arg(frameText(grid))
                             .arg(columns.size())
                             .arg(series.observedDays().size()));
    }

    // Kept outside the Claude block so that the hover is still on when the picture is taken and
    // can be withdrawn at the very end.
    QWidget *hovered = nullptr;
    if (provider == AIProvider::claude) {
        const AIQuotaDailyWindowSeries *fiveHours = nullptr;
        for (const AIQuotaDailyWindowSeries &series : history.series)
            if (series.durationMinutes == 300)
                fiveHours = &series;
        const AIQuotaDailyCell *zero = nullptr;
        const AIQuotaDailyCell *missing = nullptr;
        if (fiveHours != nullptr)
            for (const AIQuotaDailyCell &cell : fiveHours->days) {
                // The first observed zero is taken from the five-hour series; whether that day has
                // a column is settled by the frame lookup below.
                if (!zero && cell.reading && cell.reading->window.usedPercent == 0)
                    zero = &cell;
                // The range test matters here: a padding cell can lack a reading too, but it has
                // no column to measure.
                if (!missing && cell.isInRange && !cell.reading)
                    missing = &cell;
            }
        const auto zeroColumn = zero ? inspection.screenFrame(dayCellIdentifier(key, zero->date)) : std::nullopt;
        const auto missingColumn =
            missing ? inspection.screenFrame(dayCellIdentifier(key, missing->date)) : std::nullopt;
        // The three checks inside are recorded only when both example days were found and both
        // have a column, so the number of checks depends on the history passed in.
        if (zeroColumn && missingColumn) {
            const QString points = prefix + QStringLiteral(".300.point.");
            const auto zeroPoint = inspection.screenFrame(points + AIDailyQuotaChart::epochText(zero->date));
            record(
                zeroPoint && grid && dailyNear(zeroPoint->center().y(), grid->bottom(), 0.75) &&
                    !inspection.screenFrame(points + AIDailyQuotaChart::epochText(missing->date)),
                QStringLiteral("a real observed zero sits on the baseline while a missing observation has no point"));

            // The hover is a synthetic pointer inside the process: the person's own pointer stays where it is.
            hovered = CheckProbe::hoverAt(root, zeroColumn->center().toPoint());
            // The date is written in the caller's time zone, because the same instant can fall on
            // another calendar day elsewhere. The rest is the series title and " 0%", as the
            // hovered day is the observed zero.
            const QString expected =
                QString::fromStdString(ZazovoruVoda::UsageDatePresentation::templateText(zero->date, "Md", timeZone)) +
                QStringLiteral(" · ") + QString::fromStdString(fiveHours->title()) + QStringLiteral(" 0%");
            const bool shown =
                CheckWait::until([&] { return pageShowsText(root, expected); }, CheckWait::scaled(kDailyTextBound));
            // Printed after the wait, so "actual" is what the page says at the moment of the
            // verdict. Both texts go into one arg call, which fills the two markers in a single
            // pass: a marker such as "%4" inside the first text is not replaced by the second.
            printCheckDetail(QStringLiteral("daily hover %1 at %2 pt expected=%3 actual=%4")
                                 .arg(QString::fromStdString(key))
                                 .arg(width)
                                 .arg(AIUsageNativeChecks::quotedLiteral(expected),
                                      dailyTextsMentioning(root, QString::fromStdString(fiveHours->title()))
                                          .join(QStringLiteral(" | "))));
            record(shown, QStringLiteral("hovering a daily cell shows that day's last real observation rather than an "
                                         "inferred daily total"));
            // Read again while the pointer is still over the day and compared with the frame from
            // before the hover, so a column that grows or shifts by 0.5 or more fails.
            const auto after = inspection.screenFrame(dayCellIdentifier(key, zero->date));
            record(after && framesMatch(*after, *zeroColumn),
                   QStringLiteral("daily hover leaves the bar target and neighboring date columns stable"));
        }
    }

    if (qEnvironmentVariableIsSet("QUORVEL_HOVER_VISUAL_DIR")) {
        const QByteArray png = encodeReviewPicture(root->grab().toImage());
        // Anything of 1000 bytes or fewer counts as no picture: no file is written and the check
        // below fails.
        const bool encoded = png.size() > 1000;
        bool written = false;
        if (encoded) {
            const QDir folder(qEnvironmentVariable("QUORVEL_HOVER_VISUAL_DIR"));
            // Provider and width are part of the name, so one run's pictures do not overwrite each
            // other: Claude at 620 gives "ai-daily-heatmap-claude-620.png".
            QFile file(folder.filePath(
                QStringLiteral("ai-daily-heatmap-%1-%2.png").arg(QString::fromStdString(key)).arg(width)));
            // mkpath also succeeds when the folder already exists. A write shorter than the
            // picture counts as a failure, and each failure prints its cause before the check is
            // recorded as failed.
            if (!QDir().mkpath(folder.path()))
                printCheckDetail(QStringLiteral("AI daily bar chart capture: cannot create ") + folder.path());
            else if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size())
                printCheckDetail(QStringLiteral("AI daily bar chart capture: ") + file.errorString());
            else
                written = true;
        }
        record(written, QStringLiteral("daily bar chart exports its mounted synthetic provider page screenshot"));
    }
    // Comes after the capture so that the picture keeps the hover, and leaves the page without a
    // hovered day for whatever the caller measures next. It stays null when no hover was made, as
    // for Codex.
    if (hovered != nullptr)
        CheckProbe::unhover(hovered);
    return counts;
}

} // namespace QuorvelDarireri
