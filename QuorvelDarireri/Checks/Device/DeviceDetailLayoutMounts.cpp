// The measurements of each mount of the device detail layout suite: the dashboard's capacity rows, the detail
// pages' card rows, the notices, the space-cleaning action and the network page.
#include "QuorvelDarireri/Checks/Device/DeviceDetailLayoutChecks.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"

#include <cmath>

namespace QuorvelDarireri::DeviceDetailLayoutChecks {

namespace {

double top(const QRectF &frame)
{
    return frame.top();
}
double bottom(const QRectF &frame)
{
    return frame.top() + frame.height();
}
double middle(const QRectF &frame)
{
    // Centres are compared where two texts should sit on one line, so a small height difference
    // spread evenly above and below does not count as a shift.
    return frame.top() + frame.height() / 2;
}

// Touching edges count as inside. There is no tolerance here; the caller grows the outer frame
// when it wants some.
bool inside(const QRectF &inner, const QRectF &outer)
{
    return inner.left() >= outer.left() && inner.top() >= outer.top() &&
           inner.left() + inner.width() <= outer.left() + outer.width() &&
           inner.top() + inner.height() <= outer.top() + outer.height();
}

// Joined with a suffix to give a full identifier, such as "qz.device.detail.card.cpu-processes".
const QString kCardPrefix = QStringLiteral("qz.device.detail.card.");

/// The linked-card pair of a page: one button over the whole card, beside its peer, without a corner action.
void checkLinkedCard(CheckCounts &counts, QWidget *root, const WindowLayout &layout, const QString &subject,
                     const QString &button, const QString &peer)
{
    // Two cards share the row with one gap of 12: (1070 − 12) / 2 = 529, and likewise 449 for 910
    // and 674 for 1360.
    const double half = (layout.contentWidth - 12) / 2;
    const Frame buttonFrame = accessibilityFrame(button, root);
    const Frame peerFrame = accessibilityFrame(peer, root);
    // The size floor rules out a small control carrying the card's identifier, and the role must
    // be that of a button. The last condition looks for the same identifier with ".action"
    // appended, which must have no usable frame, so the card itself stays the one target.
    const bool whole = buttonFrame && buttonFrame->width() > 100 && buttonFrame->height() > 28 &&
                       accessibilityRole(button, root) == QAccessible::Button &&
                       !accessibilityFrame(button + QStringLiteral(".action"), root);
    counts.record(whole, QStringLiteral("mounted ") + subject +
                             QStringLiteral(" exposes one complete summary Button without a separate corner action"));
    // Both frames are tested before they are dereferenced, so a missing card records a failure and
    // the number of checks stays the same.
    counts.record(buttonFrame && peerFrame && linkedRowFills(*buttonFrame, *peerFrame, half),
                  QStringLiteral("mounted ") + subject +
                      QStringLiteral(" action fills its entire equal-width card row including header and padding"));
    // Written whether the checks passed or not, with "nil" for an absent card, so a failure can be
    // read from the measured numbers.
    printCheckDetail(QStringLiteral("device-detail linked-card ") + subject + QStringLiteral(" button=") +
                     frameText(buttonFrame) + QStringLiteral(" peer=") + frameText(peerFrame));
}

} // namespace

QStringList detailCardIdentifiers(const QString &page)
{
    // The order is the row order from left to right, and the strings must match the cards'
    // identifiers exactly, including case and blanks. An unknown page leaves the list empty, which
    // `checkDetailCards` turns into failures.
    QStringList suffixes;
    if (page == QStringLiteral("cpu"))
        suffixes = {QStringLiteral("当前使用率"), QStringLiteral("用户进程"), QStringLiteral("系统")};
    else if (page == QStringLiteral("thermal"))
        suffixes = {QStringLiteral("CPU 温度"), QStringLiteral("GPU 温度"), QStringLiteral("散热状态")};
    else if (page == QStringLiteral("storage"))
        suffixes = {QStringLiteral("storage-usage"), QStringLiteral("卷信息")};
    QStringList identifiers;
    for (const QString &suffix : suffixes)
        identifiers << kCardPrefix + suffix;
    return identifiers;
}

void checkDashboardCapacity(CheckCounts &counts, QWidget *root, const WindowLayout &layout)
{
    // Expected heights come from the font metrics of the running system and not from constants, so
    // the comparison still holds when the application font differs between machines.
    const double caption = glyphHeight(QStringLiteral("已用内存"), 11);
    const double value = glyphHeight(QStringLiteral("\u2014"), 24);
    // The primary height is half of both glyph heights plus 28. With a caption of 15 and a value
    // of 29 that is 22 + 28 = 50. The bar's 5 is independent of the font.
    const std::pair<const char *, double> parts[] = {
        {"primary", (caption + value) / 2 + 28}, {"label", caption}, {"value", value}, {"bar", 5}};
    const QString memoryPrefix = QStringLiteral("qz.device.capacity.memory.");
    const QString storagePrefix = QStringLiteral("qz.device.capacity.storage.");
    for (const auto &part : parts) {
        const QString name = QString::fromLatin1(part.first);
        const double expected = part.second;
        const Frame memory = accessibilityFrame(memoryPrefix + name, root);
        const Frame storage = accessibilityFrame(storagePrefix + name, root);
        // Matching top and bottom edges tie the two cards to each other, and the heights tie both
        // to the expected number. Without the height part, two cards that are wrong in the same
        // way would pass.
        const bool passed = memory && storage && std::abs(top(*memory) - top(*storage)) < 1 &&
                            std::abs(bottom(*memory) - bottom(*storage)) < 1 &&
                            std::abs(memory->height() - expected) < 1 && std::abs(storage->height() - expected) < 1;
        counts.record(passed, QStringLiteral("mounted memory/storage ") + name +
                                  QStringLiteral(" glyphs or surfaces share their native ") + numberText(expected) +
                                  QStringLiteral(" pt height and vertical baseline in ") + layout.name);
        printCheckDetail(QStringLiteral("device-capacity ") + name + QLatin1Char(' ') + layout.name +
                         QStringLiteral(" memory=") + frameText(memory) + QStringLiteral(" storage=") +
                         frameText(storage));
    }
    // Index 0 collects the memory rows and index 1 the storage rows, in the order of `kinds`
    // below. A row that is not found is left out, which the cadence check notices by the count.
    std::vector<QRectF> rows[2];
    for (int index = 0; index < 3; ++index) {
        // Identifiers and detail lines count the rows from 0, while the recorded check names count
        // from 1.
        const QString suffix = QStringLiteral("fact.") + QString::number(index);
        const Frame memory = accessibilityFrame(memoryPrefix + suffix, root);
        const Frame storage = accessibilityFrame(storagePrefix + suffix, root);
        if (memory)
            rows[0].push_back(*memory);
        if (storage)
            rows[1].push_back(*storage);
        // Rows are aligned by their centres here, unlike the parts above, which compare both
        // edges. The height test then keeps each row to a single caption line.
        const bool passed = memory && storage && std::abs(middle(*memory) - middle(*storage)) < 1 &&
                            std::abs(memory->height() - caption) < 1 && std::abs(storage->height() - caption) < 1;
        counts.record(passed, QStringLiteral("mounted memory/storage auxiliary row ") + QString::number(index + 1) +
                                  QStringLiteral(" shares the same native caption glyph height and baseline in ") +
                                  layout.name);
        printCheckDetail(QStringLiteral("device-capacity fact.") + QString::number(index) + QLatin1Char(' ') +
                         layout.name + QStringLiteral(" nativeGlyphHeight=") + numberText(caption) +
                         QStringLiteral(" memory=") + frameText(memory) + QStringLiteral(" storage=") +
                         frameText(storage));
    }
    const QString kinds[] = {QStringLiteral("memory"), QStringLiteral("storage")};
    for (int kind = 0; kind < 2; ++kind) {
        const std::vector<QRectF> &found = rows[kind];
        // Needs all three rows, since with one missing the neighbours in the list would no longer
        // be neighbours on screen. Centres at 300, 322 and 344 pass; 300, 322 and 346 fail on the
        // second step, which is 24.
        bool cadence = found.size() == 3;
        // Written as `j + 1 < size` because `size - 1` would wrap for an empty list. `cadence` in
        // the condition ends the loop at the first wrong step.
        for (std::size_t j = 0; cadence && j + 1 < found.size(); ++j)
            cadence = std::abs(middle(found[j + 1]) - middle(found[j]) - 22) < 1;
        counts.record(cadence, QStringLiteral("mounted ") + kinds[kind] +
                                   QStringLiteral(" auxiliary glyphs retain the 22 pt cadence of the shared 16 pt "
                                                  "rows plus 6 pt gaps in ") +
                                   layout.name);
    }
    // An absence says something only when the dashboard is up, so the caller waits for both
    // capacity bars before this function runs.
    counts.record(
        !accessibilityFrame(QStringLiteral("qz.device.card.network"), root) &&
            !accessibilityFrame(QStringLiteral("qz.device.card.traffic"), root),
        QStringLiteral("mounted hardware dashboard does not duplicate the default network monitor cards in ") +
            layout.name);
}

void checkDetailCards(CheckCounts &counts, QWidget *root, const WindowLayout &layout, const QString &page)
{
    const QStringList identifiers = detailCardIdentifiers(page);
    const std::vector<QRectF> frames = cardFrames(identifiers, root);
    // For an unknown page this is 0 and the column width below is meaningless, but then no frames
    // exist either, so the loop that uses it does not run and the flags stay false.
    const std::size_t n = std::size_t(identifiers.size());
    const bool allFound = n > 0 && frames.size() == n;
    // Three cards at 1070 give (1070 − 24) / 3, about 348.67 each; the two storage cards give
    // (1070 − 12) / 2 = 529.
    const double column = (layout.contentWidth - 12.0 * double(n - 1)) / double(n);
    // All three flags start from `allFound` and can only turn false. If one card is missing, the
    // others cannot make the row pass, however well they fit.
    bool equal = allFound;
    bool edges = allFound;
    bool heights = allFound;
    for (const QRectF &frame : frames) {
        equal = equal && std::abs(frame.width() - column) < 1.5;
        // Each card is compared with the first one and not with its neighbour, so small offsets
        // cannot add up along the row.
        edges = edges && std::abs(top(frame) - top(frames.front())) < 1 &&
                std::abs(bottom(frame) - bottom(frames.front())) < 1;
        // Storage has a floor because its rows may make it taller. The other pages have a fixed
        // height: accessible frames are whole numbers, so 128 and 129 pass (0.25 and 0.75 away)
        // and 127 fails (1.25 away).
        heights = heights &&
                  (page == QStringLiteral("storage") ? frame.height() >= 218 : std::abs(frame.height() - 128.25) < 1);
    }
    counts.record(equal, QStringLiteral("mounted ") + page +
                             QStringLiteral(" detail cards share equal columns at the stable shell insets in ") +
                             layout.name);
    counts.record(edges, QStringLiteral("mounted ") + page +
                             QStringLiteral(" card surfaces stretch to identical top and bottom edges in ") +
                             layout.name);
    // Storage records two checks here and the other pages one. The suite's fixed number of checks
    // per window size depends on these branches, so a check added to one changes the total.
    if (page == QStringLiteral("storage")) {
        counts.record(heights, QStringLiteral("mounted storage cards preserve their readable minimum while allowing "
                                              "real volume rows to grow in ") +
                                   layout.name);
        // Looks the cards up again by itself, so it fails on its own when a card or its text is
        // missing.
        counts.record(staticTextStaysInside(identifiers, root),
                      QStringLiteral("mounted storage card text remains inside its surface without clipping in ") +
                          layout.name);
    } else {
        counts.record(heights,
                      QStringLiteral("mounted ") + page +
                          QStringLiteral(" cards keep the same compact reading height across window sizes in ") +
                          layout.name);
    }
    printCheckDetail(QStringLiteral("device-detail ") + page + QLatin1Char(' ') + layout.name +
                     QStringLiteral(" surfaces=") + framesText(frames));

    if (page == QStringLiteral("cpu")) {
        const double half = (layout.contentWidth - 12) / 2;
        // The processor card comes first in the list, so index 0 is the processor card and index 1
        // the processes card, if both were found.
        const std::vector<QRectF> lower = cardFrames(
            {kCardPrefix + QStringLiteral("cpu-processor"), kCardPrefix + QStringLiteral("cpu-processes")}, root);
        // Guards the indexing below: `&&` stops at a false `two`, so a list with fewer than two
        // entries is never read out of bounds.
        const bool two = lower.size() == 2;
        counts.record(
            two && std::abs(lower[0].width() - half) < 1.5 && std::abs(lower[1].width() - half) < 1.5 &&
                std::abs(bottom(lower[0]) - bottom(lower[1])) < 1 && std::abs(top(lower[0]) - top(lower[1])) < 1,
            QStringLiteral("mounted CPU lower cards share equal columns and matching top and bottom edges in ") +
                layout.name);
        // Kept apart from the column check, so a changed height and a broken row are reported as
        // separate failures.
        counts.record(two && std::abs(lower[0].height() - 130) < 1 && std::abs(lower[1].height() - 130) < 1,
                      QStringLiteral("mounted CPU lower cards retain the native 130 pt short-content structure in ") +
                          layout.name);
        printCheckDetail(QStringLiteral("device-detail cpu-lower ") + layout.name + QStringLiteral(" surfaces=") +
                         framesText(lower));
        // The processes card is the button and has to lie to the right of the processor card, its
        // peer. This adds two checks, which brings the CPU page to seven.
        checkLinkedCard(counts, root, layout, QStringLiteral("CPU related processes ") + layout.name,
                        kCardPrefix + QStringLiteral("cpu-processes"), kCardPrefix + QStringLiteral("cpu-processor"));
    } else if (page == QStringLiteral("thermal")) {
        // Asks only for a field with a usable frame and not for its text, so a machine without a
        // battery reading passes as long as the field is still shown.
        counts.record(accessibilityFrame(QStringLiteral("device-battery-cycle-count"), root).has_value(),
                      QStringLiteral("mounted thermal detail retains the real or explicitly unavailable battery cycle "
                                     "field in ") +
                          layout.name);
    }
}

void checkNotice(CheckCounts &counts, QWidget *root, const WindowLayout &layout, const QString &page)
{
    const Frame notice = accessibilityFrame(QStringLiteral("device-detail-") + page + QStringLiteral("-notice"), root);
    // The height range accepts a notice that wraps onto more lines in a narrow window, from 35 up
    // to but not including 100, while the width must match the whole row.
    counts.record(notice && std::abs(notice->width() - layout.contentWidth) < 1.5 && notice->height() >= 35 &&
                      notice->height() < 100,
                  QStringLiteral("mounted ") + page +
                      QStringLiteral(" notice occupies the full page in a padded surface in ") + layout.name);
    printCheckDetail(QStringLiteral("device-detail ") + page + QLatin1Char(' ') + layout.name +
                     QStringLiteral(" notice=") + frameText(notice));
}

void checkCoreComposition(CheckCounts &counts, QWidget *root, const WindowLayout &layout)
{
    // The expected height is measured from a sample label at size 12, so a line that wrapped, or
    // was drawn in another size, differs from it by more than the tolerance.
    const double glyphs = glyphHeight(QStringLiteral("核心构成"), 12);
    const Frame line = accessibilityFrame(QStringLiteral("device-profile-core-composition"), root);
    const Frame hardware = accessibilityFrame(kCardPrefix + QStringLiteral("硬件信息"), root);
    // The card is grown by 1 on each side before the containment test, because `inside` allows no
    // rounding error itself. Both frames must exist, so the line alone is not enough.
    counts.record(line && hardware && std::abs(line->height() - glyphs) < 1 && line->width() > 0 &&
                      inside(*line, hardware->adjusted(-1, -1, 1, 1)),
                  QStringLiteral("mounted hardware profile keeps its native body-sized CPU core-composition glyphs "
                                 "inside the hardware card in ") +
                      layout.name);
    printCheckDetail(QStringLiteral("device-profile-core ") + layout.name + QStringLiteral(" nativeGlyphHeight=") +
                     numberText(glyphs) + QStringLiteral(" core=") + frameText(line) + QStringLiteral(" hardware=") +
                     frameText(hardware));
}

// `expected` selects which of two opposite rules applies, and one check is recorded either way.
// The negative case relies on the caller having waited for the memory page, or the missing action
// would prove nothing.
void checkCleaningAction(CheckCounts &counts, QWidget *root, const WindowLayout &layout, bool expected)
{
    const Frame action = accessibilityFrame(QStringLiteral("device-detail-open-cleaning"), root);
    if (expected)
        counts.record(action && std::abs(action->height() - 32) < 1,
                      QStringLiteral("mounted storage detail exposes its 32 pt space-cleaning action in ") +
                          layout.name);
    else
        counts.record(!action,
                      QStringLiteral("mounted memory detail has no unrelated space-cleaning action in ") + layout.name);
}

void checkNetworkPage(CheckCounts &counts, QWidget *root, const WindowLayout &layout)
{
    const Frame picker = accessibilityFrame(QStringLiteral("device-network-interface-picker"), root);
    // The same 174×32 is required at all window sizes, so the control may neither stretch with the
    // page nor grow with its text.
    counts.record(picker && std::abs(picker->height() - 32) < 1 && std::abs(picker->width() - 174) < 1.5,
                  QStringLiteral("mounted speed interface summary stays one 32 pt control instead of expanding for "
                                 "multiple interface names in ") +
                      layout.name);
    printCheckDetail(QStringLiteral("device-detail network ") + layout.name + QStringLiteral(" interfacePicker=") +
                     frameText(picker));
    // Here the traffic card is the button on the right and the interface card is its peer on the
    // left. The size floor, role and gap rules are the same as for the CPU pair, at half of this
    // page's width less the gap.
    checkLinkedCard(counts, root, layout, QStringLiteral("network traffic ") + layout.name,
                    kCardPrefix + QStringLiteral("network-traffic"), kCardPrefix + QStringLiteral("接口信息"));
}

} // namespace QuorvelDarireri::DeviceDetailLayoutChecks
