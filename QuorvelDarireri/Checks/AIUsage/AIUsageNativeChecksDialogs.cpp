// The AI suite's dialog geometry scenario: each dialog of the page opens in the shared host with a readable body
// between a header and a footer of its own, at the heights its content asks for.
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsagePage/AIQuotaLayoutInspection.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageDialogContent.h"
#include "QuorvelDarireri/Checks/AIUsage/AIUsageNativeChecks.h"
#include "QuorvelDarireri/Checks/AIUsage/AIUsageNativeFixture.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"

#include <QWidget>
#include <chrono>
#include <cmath>
#include <iterator>
#include <system_error>
#include <vector>

namespace QuorvelDarireri {

namespace {

using namespace std::chrono_literals;
using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIUsageDialog;

// The longest wait for a closed dialog to leave the host, before CheckWait::scaled stretches it.
constexpr std::chrono::milliseconds kClosedBound = 2000ms;
constexpr const char *kShortError = "隔离验证：尚未连接计量来源。";

// Rejects NaN and infinity in any part of the frame, since an infinite width would pass a plain
// "wider than 100" test.
bool finite(const QRectF &frame)
{
    return std::isfinite(frame.x()) && std::isfinite(frame.y()) && std::isfinite(frame.width()) &&
           std::isfinite(frame.height());
}

// Adds the three heights only; gaps or overlaps between the regions do not count. Regions of 60,
// 150 and 50 give 260 wherever they stand.
double totalHeight(const AIUsageNativeChecks::DialogRegions &regions)
{
    return regions.header.height() + regions.body.height() + regions.footer.height();
}

// The name does double duty: it is matched against the options' dialogRows and it opens the
// recorded title, so changing it changes both.
struct NamedDialog
{
    AIUsageDialog dialog;
    const char *name;
};

// One pass over all sizes and rows. Each row opens a dialog, waits, records one check, closes the
// dialog and waits for it to go, so no row measures the dialog before it. With the default options
// that is 7 rows at 3 sizes, 21 checks. The object keeps references to the fixture and the options
// and must not outlive either.
class DialogGeometryRun
{
public:
    DialogGeometryRun(AIUsageNativeFixture &fixture, const AIUsageNativeChecks::Options &options)
        : m_fixture(fixture), m_options(options), m_model(fixture.model()), m_window(fixture.window())
    {
    }

    CheckCounts run()
    {
        const std::filesystem::path preview = m_fixture.root() / "isolated-preview";
        std::error_code error;
        // The error_code overload reports failure without throwing. Its return value is not used,
        // because it is false also when the folder already exists; the error and is_directory
        // decide instead. A failure records one failed check and ends the run before any dialog
        // opens.
        std::filesystem::create_directories(preview, error);
        if (error || !std::filesystem::is_directory(preview, error)) {
            m_counts.record(false,
                            QStringLiteral("AI dialog geometry fixture creates its isolated empty preview directory"));
            return m_counts;
        }
        // A copy, because the options are const and an empty list has to be filled with the
        // fixture's sizes.
        std::vector<AIUsageNativeFixture::WindowSize> sizes = m_options.dialogSizes;
        if (sizes.empty())
            sizes.assign(std::begin(AIUsageNativeFixture::kWindowSizes), std::end(AIUsageNativeFixture::kWindowSizes));
        for (const AIUsageNativeFixture::WindowSize &size : sizes) {
            // The window is resized once per size, before its rows, and no dialog is open at that
            // moment unless the last close ran out of time.
            m_fixture.resizeWindow(size);
            const QString label = QStringLiteral("%1×%2").arg(size.width).arg(size.height);
            if (runs("manual"))
                manual(label);
            for (const NamedDialog &named : {NamedDialog{AIUsageDialog::alert(), "alert"},
                                             NamedDialog{AIUsageDialog::claudeConnect(), "Claude connection"},
                                             NamedDialog{AIUsageDialog::help(), "help"},
                                             NamedDialog{AIUsageDialog::disconnect(AIProvider::claude), "disconnect"}})
                if (runs(named.name))
                    further(named, label);
            if (runs("connection preview"))
                connectionPreview(preview, label);
            if (runs("short error"))
                shortError(label);
        }
        printCheckLine("AI manual expanded/reset layout requires DEBUG; 9 state-driven mounted layout checks did not "
                       "run. Remaining AI behavior and geometry checks ran.");
        return m_counts;
    }

private:
    // Mapped to screen coordinates because the registered region frames are screen rectangles too;
    // without the mapping the containment test would compare different origins. It is computed at
    // each call, so it follows a resize.
    QRectF content() const { return QRectF(m_window.mapToGlobal(QPoint(0, 0)), QSizeF(m_window.size())); }

    bool fits(double minimumBody) const
    {
        // The regions are read afresh on each call, so a wait can poll this. A dialog with only
        // part of its regions registered counts as not fitting yet.
        const auto regions = AIUsageNativeChecks::dialogRegions(m_fixture.inspection());
        return regions && AIUsageNativeChecks::dialogChromeFits(content(), minimumBody, *regions);
    }

    /// Lays out and evaluates every 10 ms until the dialog is ready, at most 2 s; it ends as soon as it is.
    bool waitFor(const std::function<bool()> &ready)
    {
        CheckWait::LayoutPasses passes = CheckWait::windowPasses(&m_window);
        passes.poll = 10ms;
        passes.settle = 0ms;
        return CheckWait::untilLaidOut(ready, passes);
    }

    /// Lets the closed dialog leave the host and its regions go before the next one opens.
    void settleClosed()
    {
        WorkbenchModalCoordinator &coordinator = m_fixture.coordinator();
        CheckWait::until(
            [&] {
                // Both conditions are needed. If the old regions were still registered, the next
                // row's wait could accept them at once and judge the wrong dialog. The wait's
                // answer is dropped, so after the bound the run simply goes on.
                return !coordinator.topmostPresentation().has_value() &&
                       !AIUsageNativeChecks::dialogRegions(m_fixture.inspection()).has_value();
            },
            CheckWait::scaled(kClosedBound));
    }

    bool runs(const char *row) const
    {
        // Names must match exactly, including case; a name no row has selects nothing.
        return m_options.dialogRows.isEmpty() || m_options.dialogRows.contains(QString::fromUtf8(row));
    }

    /// Hands the dialog the host now holds to the options' hook, if any.
    void opened()
    {
        if (!m_options.afterDialogOpened)
            return;
        // Without a topmost presentation or its content the hook is skipped and the row goes on.
        const auto top = m_fixture.coordinator().topmostPresentation();
        if (top && top->content)
            m_options.afterDialogOpened(*top->content);
    }

    std::optional<double> presentationWidth() const
    {
        // Stays empty when nothing is presented; the manual row then fails, since an empty
        // optional never equals a width.
        const auto top = m_fixture.coordinator().topmostPresentation();
        return top ? std::optional<double>(top->width) : std::nullopt;
    }

    void manual(const QString &label)
    {
        m_model.dialogs().presentDialog(AIUsageDialog::manual(), AIProvider::claude);
        opened();
        // The answer is passed on but not counted for this row. The wait is still needed, because
        // it gives the form time to be laid out before the regions are read.
        const bool ready = waitFor([this] { return fits(180); });
        m_counts.record(AIUsageNativeChecks::dialogRowPasses(AIUsageNativeChecks::DialogRow::manual, ready, content(),
                                                             AIUsageNativeChecks::dialogRegions(m_fixture.inspection()),
                                                             presentationWidth()),
                        QStringLiteral("manual AI dialog has a readable body with separate header and footer inside ") +
                            label);
        // Closing comes after the record, since the verdict reads the regions and the width of the
        // open dialog.
        m_model.dialogs().discardDialogChanges();
        settleClosed();
    }

    void further(const NamedDialog &named, const QString &label)
    {
        m_model.dialogs().presentDialog(named.dialog);
        opened();
        const bool ready = waitFor([this] { return fits(12); });
        // Only the disconnection has upper limits on its height; the other dialogs of this method
        // may be as tall as the window allows. Both kinds share the wait for a body above 12.
        const auto row = named.dialog.kind == AIUsageDialog::Kind::disconnect
                             ? AIUsageNativeChecks::DialogRow::confirmation
                             : AIUsageNativeChecks::DialogRow::plain;
        m_counts.record(AIUsageNativeChecks::dialogRowPasses(row, ready, content(),
                                                             AIUsageNativeChecks::dialogRegions(m_fixture.inspection()),
                                                             presentationWidth()),
                        QString::fromUtf8(named.name) +
                            QStringLiteral(" AI dialog uses its real nonzero content height and visible separate "
                                           "chrome in ") +
                            label);
        m_model.dialogs().discardDialogChanges();
        settleClosed();
    }

    void connectionPreview(const std::filesystem::path &folder, const QString &label)
    {
        // Works on a copy of the Codex configuration and changes only its sessions path, so the
        // preview looks at the empty folder.
        ZazovoruVoda::AIUsageSourceConfiguration previewed = m_model.sources().configuration(AIProvider::codex);
        previewed.sessionsPath = folder.string();
        m_model.previews().startConnectionPreview(previewed, false, folder.string());
        opened();
        // The chrome alone is not enough: the preview must also have finished loading and have a
        // result, and its body must be higher than 100.
        const auto previewed100 = [this] {
            return !m_model.previews().connectionPreviewLoading() &&
                   m_model.previews().connectionPreview().has_value() && fits(100);
        };
        const bool ready = waitFor(previewed100);
        const auto &shown = m_model.previews().connectionPreview();
        // The path shows that the result belongs to this folder, and the empty records show that
        // nothing was imported. The row therefore relies on the model holding no token records
        // when it starts.
        const bool sameFolder = shown && shown->path == folder.string() && m_model.tokens().records().empty();
        bool passed = ready && sameFolder;
        // After a wait that ran out, the state is judged once more as it stands, so a preview that
        // finished just after the last pass can still pass. All the conditions of the wait and the
        // folder test apply unchanged.
        if (!ready)
            passed = !m_model.previews().connectionPreviewLoading() && shown &&
                     AIUsageNativeChecks::dialogRegions(m_fixture.inspection()) && fits(100) && sameFolder;
        m_counts.record(passed, QStringLiteral("real isolated connection preview has readable content and separate "
                                               "chrome in ") +
                                    label + QStringLiteral(" without importing or connecting"));
        m_model.previews().cancelConnectionPreview();
        // The dialog is dismissed only if the cancellation has left one in the host.
        if (m_fixture.coordinator().topmostPresentation())
            m_model.dialogs().dismissDialog();
        settleClosed();
    }

    /// A short sentence of the run's own, shown the way the model shows its failures.
    void shortError(const QString &label)
    {
        m_model.showErrorMessage(kShortError);
        opened();
        // This wait is the one place where the row tests the chrome; dialogRowPasses adds only the
        // upper limits for a short error.
        const bool ready = waitFor([this] { return fits(12); });
        m_counts.record(AIUsageNativeChecks::dialogRowPasses(
                            AIUsageNativeChecks::DialogRow::shortError, ready, content(),
                            AIUsageNativeChecks::dialogRegions(m_fixture.inspection()), presentationWidth()),
                        QStringLiteral("short AI errors fit their actual message rather than a large fixed-height "
                                       "panel in ") +
                            label);
        m_model.clearErrorMessage();
        settleClosed();
    }

    AIUsageNativeFixture &m_fixture;
    const AIUsageNativeChecks::Options &m_options;
    AIUsageModel &m_model;
    QWidget &m_window;
    // Collects the checks of all sizes and rows; run() returns a copy.
    CheckCounts m_counts;
};

} // namespace

std::optional<AIUsageNativeChecks::DialogRegions>
AIUsageNativeChecks::dialogRegions(const AIQuotaLayoutInspection &inspection)
{
    const auto header = inspection.screenFrame(QStringLiteral("qz.ai.dialog.header"));
    const auto body = inspection.screenFrame(QStringLiteral("qz.ai.dialog.body"));
    const auto footer = inspection.screenFrame(QStringLiteral("qz.ai.dialog.footer"));
    // All or nothing: a caller never sees a half-registered shell, and a closing dialog counts as
    // gone as soon as one region is.
    if (!header || !body || !footer)
        return std::nullopt;
    return DialogRegions{*header, *body, *footer};
}

bool AIUsageNativeChecks::dialogChromeFits(const QRectF &content, double minimumBodyHeight,
                                           const DialogRegions &regions)
{
    // Allows for rounding at the edges: a content frame at (100, 100) of 864x660 accepts regions
    // from 98 to 966 across and from 98 to 762 down.
    const QRectF container = content.adjusted(-2, -2, 2, 2);
    for (const QRectF &region : {regions.header, regions.body, regions.footer}) {
        // Written as a negated "greater than" so that a NaN width is rejected here as well.
        if (!(region.width() > 100) || !finite(region) || !container.contains(region))
            return false;
    }
    // Frames are y-down: the header's bottom may reach at most 2 into the body, the body's into the footer.
    return regions.header.height() >= 20 && regions.body.height() > minimumBodyHeight &&
           regions.footer.height() >= 32 && regions.header.bottom() <= regions.body.top() + 2 &&
           regions.body.bottom() <= regions.footer.top() + 2;
}

bool AIUsageNativeChecks::dialogRowPasses(DialogRow row, bool ready, const QRectF &content,
                                          const std::optional<DialogRegions> &regions,
                                          std::optional<double> presentationWidth)
{
    // Without all three regions every row fails, which also lets the cases below dereference the
    // optional freely.
    if (!regions)
        return false;
    switch (row) {
    case DialogRow::manual:
        // The wait's own answer does not count here: the form is judged as it stands, in the host's width.
        return dialogChromeFits(content, 180, *regions) && presentationWidth == AIUsageDialogContent::kWidth;
    case DialogRow::plain:
        return ready && dialogChromeFits(content, 12, *regions);
    // The limits are strict: regions of 64, 120 and 56 pass with a total of 240, while a body of
    // exactly 180 fails.
    case DialogRow::confirmation:
        // A confirmation holds one sentence: a short body and a small dialog.
        return ready && dialogChromeFits(content, 12, *regions) && regions->body.height() < 180 &&
               totalHeight(*regions) < 350;
    case DialogRow::shortError:
        return ready && regions->body.height() < 120 && totalHeight(*regions) < 300;
    }
    return false;
}

CheckCounts AIUsageNativeChecks::checkDialogGeometry(AIUsageNativeFixture &fixture, const Options &options)
{
    // The run is a temporary that ends with this statement, so the references it holds stay valid
    // throughout, even for the default options.
    return DialogGeometryRun(fixture, options).run();
}

} // namespace QuorvelDarireri
