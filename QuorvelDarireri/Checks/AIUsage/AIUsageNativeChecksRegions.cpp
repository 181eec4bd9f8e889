// The AI suite's probes and the region checks of the overview's quota cards and of a provider page's top.
#include "QuorvelDarireri/AIUsagePage/AIQuotaLayoutInspection.h"
#include "QuorvelDarireri/Checks/AIUsage/AIUsageNativeChecks.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"

#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {

using ZazovoruVoda::AIProvider;

/// An absolute difference below `tolerance`.
bool near(double value, double expected, double tolerance)
{
    // The comparison is strict, so a difference equal to the tolerance fails, and a NaN on either
    // side fails too.
    return std::abs(value - expected) < tolerance;
}

/// The shortest decimal form of the double, with ".0" for a whole number.
QString number(double value)
{
    // Seventeen significant digits read back to the same double, so this form is the fallback when
    // the six-digit default loses something.
    QString text = QString::number(value, 'g', 17);
    const QString shortest = QString::number(value);
    // 37.6 reads back unchanged and is printed as "37.6"; 1234567.5 becomes "1.23457e+06" by
    // default, which reads back as another number, so the long form stays.
    if (shortest.toDouble() == value)
        text = shortest;
    // The 'n' catches "nan" and "inf", and the 'e' an exponent, neither of which may get a suffix:
    // 287 becomes "287.0", while 1000000 stays "1e+06".
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')))
        text += QStringLiteral(".0");
    return text;
}

// Rejects empty and non-finite frames, so that a widget without any area counts as missing instead
// of as a region.
bool usable(const QRectF &frame)
{
    return std::isfinite(frame.x()) && std::isfinite(frame.y()) && std::isfinite(frame.width()) &&
           std::isfinite(frame.height()) && frame.width() > 0 && frame.height() > 0;
}

} // namespace

// Looks the name up in the live widget tree and gives the frame in global coordinates, so that
// frames of widgets with different parents can be compared. Several widgets may carry the same
// name; the one with the largest area wins. A null root, or no visible match with an area, gives
// nullopt.
std::optional<QRectF> AIUsageNativeChecks::largestFrame(QWidget *root, const QString &identifier)
{
    if (root == nullptr)
        return std::nullopt;
    std::optional<QRectF> largest;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    // findChildren returns descendants without the widget it is called on, so the root is added by
    // hand.
    widgets.prepend(root);
    for (QWidget *widget : widgets) {
        if (widget->objectName() != identifier)
            continue;
        // isVisible is also false while an ancestor is hidden, so in a window that is not shown no
        // frame is found.
        if (!widget->isVisible())
            continue;
        // As a QRectF the right edge is x plus width, without the one-pixel offset of QRect; the
        // gap checks below subtract such edges directly.
        const QRectF frame(widget->mapToGlobal(QPoint(0, 0)), QSizeF(widget->size()));
        if (!usable(frame))
            continue;
        // Equal areas keep the frame found first, because the comparison is strict.
        if (!largest || frame.width() * frame.height() > largest->width() * largest->height())
            largest = frame;
    }
    return largest;
}

// Compares position and size separately, each to less than half a point, so two regions of equal
// size at different places do not match.
bool AIUsageNativeChecks::framesMatch(const QRectF &first, const QRectF &second)
{
    return near(first.x(), second.x(), 0.5) && near(first.y(), second.y(), 0.5) &&
           near(first.width(), second.width(), 0.5) && near(first.height(), second.height(), 0.5);
}

// Two regions share a row when their vertical centres and their heights each differ by less than
// one point; horizontal position plays no part. An identifier the inspection has no frame for
// makes the answer false, so a missing region fails the check instead of being skipped.
bool AIUsageNativeChecks::sharesRow(const QString &first, const QString &second,
                                    const AIQuotaLayoutInspection &inspection)
{
    const auto a = inspection.screenFrame(first);
    const auto b = inspection.screenFrame(second);
    return a && b && near(a->center().y(), b->center().y(), 1) && near(a->height(), b->height(), 1);
}

// Writes x, y, width and height in that order: a frame at the origin of 864 by 37.6 reads
// "Optional((0.0, 0.0, 864.0, 37.6))".
QString AIUsageNativeChecks::frameText(const std::optional<QRectF> &frame)
{
    if (!frame)
        return QStringLiteral("nil");
    return QStringLiteral("Optional((%1, %2, %3, %4))")
        .arg(number(frame->x()), number(frame->y()), number(frame->width()), number(frame->height()));
}

// The verdicts come from the frames held by the inspection; the root serves just the printed list
// of identifiers and may be null. The width goes into the texts and is not measured against.
// Returns the number of failed checks, which are also recorded in the counts.
int AIUsageNativeChecks::checkQuotaRows(CheckCounts &counts, QWidget *root, const AIQuotaLayoutInspection &inspection,
                                        int width)
{
    const QString at = QStringLiteral(" at %1 pt").arg(width);
    const auto id = [](const char *key) { return QStringLiteral("qz.ai.quota.") + QString::fromUtf8(key); };
    int failures = 0;
    // Each verdict goes both to the shared counts and to the local sum that is returned, so the
    // two cannot drift apart.
    const auto record = [&](bool passed, const char *title) {
        counts.record(passed, QString::fromUtf8(title) + at);
        failures += passed ? 0 : 1;
    };
    record(sharesRow(id("header.codex"), id("header.claude"), inspection),
           "AI provider headers share a stable row despite differing source and membership metadata");
    // The weekly-only Codex reading shows its one window in the first row, beside Claude's five-hour window.
    record(sharesRow(id("codex.1.progress"), id("claude.0.progress"), inspection),
           "the first actual quota readings align without reserving a missing short-window slot");
    record(sharesRow(id("footer.codex"), id("footer.claude"), inspection),
           "AI source status footers align below the shared metric area");
    // Index 0 is the short window and 1 the weekly one. Codex has no short window here, so its
    // text has to stand level with Claude's weekly block, and a bar under codex.0 would mean that
    // a reading was invented.
    record(sharesRow(id("codex.availability"), id("claude.1"), inspection) &&
               !inspection.screenFrame(id("codex.0.progress")) && inspection.screenFrame(id("claude.0.progress")),
           "the missing short-window explanation fills the second metric row without fabricating a progress bar");

    // The details are gathered and printed whether or not the checks passed; a region without a
    // frame shows as "nil".
    QStringList items;
    for (const char *key : {"header.codex", "header.claude", "codex.availability", "claude.0", "codex.1.progress",
                            "claude.1.progress", "footer.codex", "footer.claude"})
        items << QString::fromUtf8(key) + QLatin1Char('=') + frameText(inspection.screenFrame(id(key)));
    QStringList identifiers;
    if (root != nullptr)
        for (const QWidget *widget : root->findChildren<QWidget *>())
            if (widget->objectName().startsWith(QStringLiteral("qz.ai.quota.")))
                identifiers << QLatin1Char('"') + widget->objectName() + QLatin1Char('"');
    // Every element that carries one, so that a region registered twice shows twice.
    identifiers.sort();
    // Both texts go in through one arg call, so a percent sign inside the first is not taken for a
    // placeholder of the second.
    printCheckDetail(QStringLiteral("AI quota native regions at %1 pt: %2; AX metric IDs=[%3]")
                         .arg(width)
                         .arg(items.join(QLatin1Char(' ')), identifiers.join(QStringLiteral(", "))));
    return failures;
}

// Measures the widgets themselves through largestFrame, so the page has to be visible and laid out
// at the given width before the call. Each check tests its optionals before it reads them: a
// missing region fails every check that needs it, and the rest still run.
int AIUsageNativeChecks::checkProviderSurfaces(CheckCounts &counts, AIProvider provider, QWidget *root, double width)
{
    const QString key = provider == AIProvider::codex ? QStringLiteral("codex") : QStringLiteral("claude");
    const QString label = QStringLiteral(" in %1 at %2 pt").arg(key).arg(int(width));
    const auto quota = largestFrame(root, QStringLiteral("qz.ai.detail.quota.") + key);
    const auto validity = largestFrame(root, QStringLiteral("qz.ai.detail.validity"));
    const auto title = largestFrame(root, QStringLiteral("qz.ai.detail.validity.title"));
    const auto action = largestFrame(root, QStringLiteral("qz.ai.detail.manageSources"));
    const auto notice = largestFrame(root, QStringLiteral("qz.ai.detail.historyNotice"));
    const auto text = largestFrame(root, QStringLiteral("qz.ai.notice.text"));
    int failures = 0;
    const auto record = [&](bool passed, const char *name) {
        counts.record(passed, QString::fromUtf8(name) + label);
        failures += passed ? 0 : 1;
    };
    // The frames are y-down: a frame's top is its minimum y.
    record(quota && validity && title && action && notice && text,
           "provider title, actual source action, paired surfaces and history notice are mounted");
    // Two columns and one 12 pt gap fill the width: 864 gives (864 - 12) / 2 = 426 each. An odd
    // width such as 735 gives 361.5, and the tolerance of one accepts both 361 and 362.
    const double column = (width - 12) / 2;
    record(quota && validity && near(quota->width(), column, 1) && near(validity->width(), column, 1) &&
               near(validity->left() - quota->right(), 12, 1),
           "provider quota and validity surfaces preserve their equal columns and 12 pt gap");
    // Exactly 1200 still takes the lower minimum. The heights are compared with it without a
    // tolerance, unlike the edges.
    const double floor = width > 1200 ? 287 : 283;
    record(quota && validity && near(quota->top(), validity->top(), 1) &&
               near(quota->bottom(), validity->bottom(), 1) && quota->height() >= floor && validity->height() >= floor,
           "provider surfaces keep the same top and bottom with the frozen minimum height and room for longer real "
           "content");
    record(action && near(action->width(), 60, 1.5) && near(action->height(), 28, 1),
           "Manage Sources retains the frozen 60 by 28 pt compact control");
    // Offsets are taken from the validity card's own edges, so the check holds wherever the page
    // stands on the screen.
    record(validity && title && action && near(title->center().y(), action->center().y(), 1) &&
               near(validity->right() - action->right(), 14, 1) &&
               near(action->center().y() - validity->top(), 25, 1) && near(title->left() - validity->left(), 37, 1),
           "Manage Sources sits beside the title at the card top with the frozen 14 pt inset instead of at its bottom");
    // Widget sizes are whole numbers, so 37.6 cannot be met exactly; 37 and 38 both lie within the
    // tolerance.
    record(notice && near(notice->width(), width, 1) && near(notice->height(), 37.6, 1),
           "history notice spans the page and retains its 17.6 pt line box plus 20 pt padding");
    // The left offset is 12 + 16 + 8 = 36, and the centre lies at 10 + 17.6 / 2 = 18.8 below the
    // notice's top.
    record(notice && text && near(text->left() - notice->left(), 36, 1) &&
               near(text->center().y() - notice->top(), 18.8, 1) && notice->contains(*text),
           "history notice text follows the 12 pt inset, 16 pt info icon, 8 pt gap and centered 17.6 pt line box "
           "below its 10 pt padding");
    printCheckDetail(QStringLiteral("AI provider %1 at %2 pt quota=%3 validity=%4 title=%5 action=%6 notice=%7 text=%8")
                         .arg(key)
                         .arg(int(width))
                         .arg(frameText(quota), frameText(validity), frameText(title), frameText(action),
                              frameText(notice), frameText(text)));
    return failures;
}

// The number of windows decides which reset regions must exist. The other cards are expected
// whatever that number is, and as in checkProviderSurfaces a missing one counts as a failure.
int AIUsageNativeChecks::checkProviderCards(CheckCounts &counts, AIProvider provider, QWidget *root,
                                            const AIQuotaLayoutInspection &inspection, std::size_t windows,
                                            double width)
{
    const QString key = provider == AIProvider::codex ? QStringLiteral("codex") : QStringLiteral("claude");
    const QString label = QStringLiteral(" in %1 at %2 pt").arg(key).arg(int(width));
    const auto resets = largestFrame(root, QStringLiteral("qz.ai.reset-details"));
    const auto choice = largestFrame(root, QStringLiteral("qz.ai.reset-windows"));
    const auto daily = largestFrame(root, QStringLiteral("qz.ai.detail.dailyHistory"));
    // This frame comes from the inspection and the one above from the widget tree; the check below
    // demands that both describe the same area.
    const auto measured = inspection.screenFrame(QStringLiteral("qz.ai.history.") + key + QStringLiteral(".section"));
    const auto notice = largestFrame(root, QStringLiteral("qz.ai.detail.historyNotice"));
    const auto tokens = largestFrame(root, QStringLiteral("qz.ai.detail.tokens"));
    const auto figure = largestFrame(root, QStringLiteral("qz.ai.tokens.total"));
    const auto coverage = largestFrame(root, QStringLiteral("qz.ai.detail.coverage"));
    int failures = 0;
    const auto record = [&](bool passed, const char *name) {
        counts.record(passed, QString::fromUtf8(name) + label);
        failures += passed ? 0 : 1;
    };
    // With no window neither region may exist, with one the card stands without a choice, and from
    // two on the choice must also lie inside the card.
    const bool resetShape = windows == 0   ? !resets && !choice
                            : windows == 1 ? resets && !choice
                                           : resets && choice && resets->contains(*choice);
    record(resetShape, "the reset card offers a window choice only between two or more windows and is absent "
                       "without one");
    record(daily && measured && framesMatch(*daily, *measured), "the daily history card is measured as its own region");
    record(tokens && figure && tokens->contains(*figure), "the local token card shows the period's token figure");
    // The coverage facts by their titles, each the topmost shown label of that text inside the card.
    bool ordered = coverage.has_value();
    QStringList tops;
    // Starts below any real screen coordinate, since a screen placed above the primary one has
    // negative y values.
    double previous = -1e9;
    // largestFrame gives just a rectangle, so the widget behind it is found again by name and
    // frame in order to search its labels.
    QWidget *coverageWidget = nullptr;
    if (root != nullptr && coverage)
        for (QWidget *widget : root->findChildren<QWidget *>(QStringLiteral("qz.ai.detail.coverage")))
            if (widget->isVisible() &&
                framesMatch(QRectF(widget->mapToGlobal(QPoint()), QSizeF(widget->size())), *coverage))
                coverageWidget = widget;
    // The order of this list is the order demanded on the screen, and the label texts must match
    // exactly.
    for (const char *title : {"当前扫描", "读取文件", "本次识别", "保留历史"}) {
        std::optional<double> top;
        if (coverageWidget != nullptr)
            for (const QLabel *text : coverageWidget->findChildren<QLabel *>())
                if (text->isVisible() && text->text() == QString::fromUtf8(title)) {
                    const double y = text->mapToGlobal(QPoint()).y();
                    top = top ? std::min(*top, y) : y;
                }
        tops << (top ? number(*top) : QStringLiteral("nil"));
        // Each title must lie strictly lower than the one before: tops of 500, 530 and 530 fail at
        // the third. Once false, the result stays false, but the loop goes on so that the printed
        // list has all the tops.
        ordered = ordered && top && *top > previous;
        previous = top.value_or(previous);
    }
    record(ordered, "the record coverage card lists its scan, files, recognised records and kept history in order");
    const double column = (width - 12) / 2;
    record(tokens && coverage && near(tokens->width(), column, 1) && near(coverage->width(), column, 1) &&
               near(coverage->left() - tokens->right(), 12, 1) && near(tokens->top(), coverage->top(), 1) &&
               near(tokens->bottom(), coverage->bottom(), 1),
           "the local token and record coverage cards share one row of equal columns 12 pt apart");
    // Ties this row to the notice above it: with the notice ending at 400, the token card must
    // start between 411 and 413, both excluded.
    record(tokens && notice && near(tokens->top() - notice->bottom(), 12, 1),
           "the local cards follow the history notice 12 pt below it");
    // The three single values fill %1 to %3 first; the last call then fills %4 to %11 in one pass.
    printCheckDetail(QStringLiteral("AI provider cards %1 at %2 pt windows=%3 resets=%4 choice=%5 daily=%6 "
                                    "measured=%7 tokens=%8 figure=%9 coverage=%10 facts=[%11]")
                         .arg(key)
                         .arg(int(width))
                         .arg(windows)
                         .arg(frameText(resets), frameText(choice), frameText(daily), frameText(measured),
                              frameText(tokens), frameText(figure), frameText(coverage), tops.join(QLatin1Char(' '))));
    return failures;
}

} // namespace QuorvelDarireri
