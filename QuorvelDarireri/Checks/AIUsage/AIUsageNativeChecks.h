#pragma once

#include "QuorvelDarireri/Checks/AIUsage/AIUsageNativeFixture.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "ZazovoruVoda/AIUsage/AIQuotaDailyHistory.h"
#include "ZazovoruVoda/AIUsage/AIQuotaSnapshot.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <QRectF>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace QuorvelDarireri {

class AIQuotaLayoutInspection;

/// The self-check suite of the AI usage page, nested in `--self-check`. It writes "sources.json" and
/// "quota-history.json" into a temporary root through the production encoders (both sources off, over folders
/// that never exist, a weekly-only Pro reading and a Claude reading entered by hand, 31 readings over the last 30
/// days), starts the real `AIUsageModel` over it with a notification service that never grants or delivers and a
/// home folder inside the root, and mounts the real page under a shared modal host in an 864x660 fixture window.
/// It then drives the filters, lays every route out at three sizes (measuring the overview's quota rows and, on
/// each provider page, the paired cards, the source action, the history notice, the daily chart, the reset choice
/// and the local token and coverage cards), replaces the weekly-only reading, aligns the quota bars, hosts the
/// reminder and manual dialogs in the modal host, measures every dialog's header, body and footer at three sizes,
/// keeps the settings return and proves that no live account or conversation was read. Prints "AI native checks:
/// passed/checks passed" last; a fixture that cannot be built records one "AI native fixture failed: " check.
class AIUsageNativeChecks
{
public:
    static constexpr const char *suiteName = "AIUsageNativeChecks.run";

    struct Options
    {
        /// Where the fixture root is made; the checks' temporary folder when empty.
        std::filesystem::path temporaryFolder;
        /// Runs once on the mounted page before the first check: a test plants a fault here (a page narrower than
        /// its window).
        std::function<void(QWidget &page)> afterMount;
        /// The window sizes the dialog geometry rows are laid out at; the fixture's three when empty. A test lays
        /// them out in a window too short for a dialog's whole body.
        std::vector<AIUsageNativeFixture::WindowSize> dialogSizes;
        /// The dialog geometry rows run at each size, by name ("manual", "alert", "Claude connection", "help",
        /// "disconnect", "connection preview", "short error"); all of them when empty.
        QStringList dialogRows;
        /// Runs on each dialog the geometry rows open, once the host holds it and before its row waits: a test
        /// plants a fault here (a dialog whose body ignores the window's height).
        std::function<void(QWidget &dialog)> afterDialogOpened;
    };

    static void run(CheckCounts &counts, const QStringList &arguments);
    static CheckCounts runWith(const Options &options, const QStringList &arguments = {});

    /// The fixture's quota history: for each of the days 1, 2, 4, 5, 7, 9, 10, 12, 14, 16, 19, 22, 25, 28 and 30
    /// before the local day of `now`, at noon, a weekly-only Pro Codex reading entered by hand and an imported
    /// Claude reading with both windows; on the day two days back also a manual Claude reading an hour earlier.
    /// Throws the validation error of a window it cannot make.
    static std::vector<ZazovoruVoda::AIQuotaSnapshot> syntheticQuotaHistory(ZazovoruVoda::Date now);
    /// The summary line: "AI native checks: " + passed + "/" + checks + " passed".
    static std::string summaryLine(const CheckCounts &counts);

    // ----- probes; frames are global (screen) rectangles, y growing downward -----
    /// The frame of the largest widget under `root` (root included) whose object name or accessible name is
    /// `identifier`, shown, with a positive finite area; none without one.
    static std::optional<QRectF> largestFrame(QWidget *root, const QString &identifier);
    /// Minimum x, minimum y, width and height each differ by less than 0.5.
    static bool framesMatch(const QRectF &first, const QRectF &second);
    /// Both regions are registered with frames whose vertical centres and heights each differ by less than 1.
    static bool sharesRow(const QString &first, const QString &second, const AIQuotaLayoutInspection &inspection);
    /// "Optional((x, y, width, height))", or "nil" without a frame.
    static QString frameText(const std::optional<QRectF> &frame);

    /// The four quota-card alignment checks of the overview at `width` ("... at <width> pt"), recorded into
    /// `counts`, then their DETAIL line; answers how many failed.
    static int checkQuotaRows(CheckCounts &counts, QWidget *root, const AIQuotaLayoutInspection &inspection, int width);
    /// The seven surface checks of a provider page whose content is `width` wide ("... in <p> at <width> pt"),
    /// recorded into `counts`, then their DETAIL line; answers how many failed.
    static int checkProviderSurfaces(CheckCounts &counts, ZazovoruVoda::AIProvider provider, QWidget *root,
                                     double width);
    /// The six checks of a provider page's lower cards ("... in <p> at <width> pt"): the reset card holding a
    /// window choice exactly when the reading has two or more of its `windows` (none at all without one), the daily
    /// history card measured as its region, the local token card with its figure and the record coverage card with
    /// its four facts in order, side by side in equal columns 12 apart, 12 below the history notice; then their
    /// DETAIL line. Answers how many failed.
    static int checkProviderCards(CheckCounts &counts, ZazovoruVoda::AIProvider provider, QWidget *root,
                                  const AIQuotaLayoutInspection &inspection, std::size_t windows, double width);

    /// An open AI dialog's header, body and footer as its shell registers them.
    struct DialogRegions
    {
        QRectF header;
        QRectF body;
        QRectF footer;
    };
    /// All three regions, or none when one is missing.
    static std::optional<DialogRegions> dialogRegions(const AIQuotaLayoutInspection &inspection);
    /// Header, body and footer each wider than 100 and inside `content` grown by 2; the header at least 20 high,
    /// the body higher than `minimumBodyHeight`, the footer at least 32; stacked downward with at most 2 of overlap.
    static bool dialogChromeFits(const QRectF &content, double minimumBodyHeight, const DialogRegions &regions);
    /// A day's name in the layout registry: "qz.ai.history." + key + ".quota.cell." + whole seconds since 1970.
    static QString dayCellIdentifier(const std::string &key, ZazovoruVoda::Date date);
    /// Whether a day's label tells the series' reading of that day: its last observation and the reading's source,
    /// or, without a reading, the series' title followed by "无额度读数".
    static bool labelDescribesDay(const QString &text, const std::optional<ZazovoruVoda::AIQuotaDailyReading> &reading,
                                  const ZazovoruVoda::AIQuotaDailyWindowSeries &series);
    /// Whether a shown widget under `root` says `text` (white space folded) in its accessible name or its accessible
    /// value, the label and value a client reads; the description is help and does not count.
    static bool pageShowsText(QWidget *root, const QString &text);
    /// `text` as a quoted literal for a DETAIL line: in double quotes, with backslashes, double quotes and control
    /// characters escaped ("\n", "\r", "\t", "\0", else "\u{1B}"), everything else as it stands.
    static QString quotedLiteral(const QString &text);
    /// The daily chart checks of one provider's chart shown under `root` (a window) against the history the checks
    /// expect: the 31 mounted columns on the 88-high plot, their 5 gaps and baseline, no padding day, per window
    /// its line and its day labels, and on Claude's chart the zero day on the baseline, its hover text and the
    /// stable column; with `QUORVEL_HOVER_VISUAL_DIR` set also the window's screenshot. Titles end " in " +
    /// provider + " at " + width + " pt".
    static CheckCounts checkDailyChart(ZazovoruVoda::AIProvider provider,
                                       const ZazovoruVoda::AIQuotaDailyHistory &history, QWidget *root,
                                       const AIQuotaLayoutInspection &inspection, int width,
                                       const std::string &timeZone);

    /// What a row of the dialog geometry scenario asks of its dialog beyond readiness.
    enum class DialogRow {
        /// The manual entry: the chrome with a body above 180, in the host's 470-wide presentation.
        manual,
        /// The reminder, the Claude connection and the help: the chrome with a body above 12.
        plain,
        /// The disconnection: the chrome, a body below 180 and the three regions together below 350 high.
        confirmation,
        /// A short refusal: a body below 120 and the three regions together below 300 high.
        shortError,
    };
    /// The verdict of one row, given whether its wait found the dialog ready, the window's content frame, the
    /// regions read after the wait and the width of the host's topmost presentation.
    static bool dialogRowPasses(DialogRow row, bool ready, const QRectF &content,
                                const std::optional<DialogRegions> &regions, std::optional<double> presentationWidth);
    /// The dialog geometry scenario over the mounted fixture: at 864x660, 736x620 and 1360x880 (or the options'
    /// sizes) the manual entry, the reminder, the Claude connection, the help and the Claude disconnection, a
    /// connection preview of an empty "isolated-preview" folder of the root and a short refusal; 7 checks a size.
    /// Leaves the window at the last size and no dialog open.
    static CheckCounts checkDialogGeometry(AIUsageNativeFixture &fixture, const Options &options = {});
};

} // namespace QuorvelDarireri
