/*
 * Tests the device layout checks from both sides: planted pages must fail just where they are
 * wrong, and the production pages must pass everything. PlantedPage stands in for a page by
 * placing named, bare widgets at chosen frames; a check then runs inside printed(), which collects
 * its counters and output for comparison with a table. A planted page has to be filled first and
 * shown afterwards, since the checks measure shown elements. The last test runs the complete suite
 * on an isolated launcher and then takes that launcher down by hand.
 */
#include "QuorvelDarireri/Checks/Device/DeviceDetailLayoutChecks.h"

#include "QuorvelDarireri/Checks/Harness/CheckIsolatedLauncher.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchNativeChecks.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"

#include "Support/TemporaryFolder.h"
#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <sstream>

namespace QuorvelDarireri {
namespace DeviceDetailLayoutChecksTestCases {

using ZazovoruVodaTests::TemporaryFolder;
namespace Layout = DeviceDetailLayoutChecks;

using Printed = QuorvelDarireriTests::PrintedRun;

// Hands the body a fresh set of counters and captures what it prints, so the counts of one case
// never add to those of another.
template <class Body> Printed printed(Body body)
{
    Printed result;
    testing::internal::CaptureStdout();
    body(result.counts);
    std::istringstream stream(testing::internal::GetCapturedStdout());
    for (std::string line; std::getline(stream, line);)
        result.lines.push_back(line);
    return result;
}

/// A window whose children stand where a page would put its elements, named by their identifiers.
struct PlantedPage
{
    // Owns the widgets added to it, directly or through a parent card, so raw pointers returned by
    // add() are valid only as long as the page.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();

    PlantedPage() { window->setGeometry(0, 0, 1800, 1200); }
    // The frame is relative to the parent, or to the window when no parent is given. toRect()
    // rounds to whole pixels, so a card planted 128.25 high at y = 100 really is 128 high.
    QWidget *add(const QString &identifier, const QRectF &frame, QWidget *parent = nullptr)
    {
        auto *element = new QWidget(parent != nullptr ? parent : window.get());
        element->setObjectName(identifier);
        element->setGeometry(frame.toRect());
        element->show();
        return element;
    }
    // Handles the pending show and layout events before a check measures anything.
    void show()
    {
        window->show();
        QApplication::processEvents();
    }
};

// Both table tests plant and measure against this one layout. The list must not be empty, because
// front() has no answer for an empty one.
const Layout::WindowLayout &firstLayout()
{
    return Layout::windowLayouts().front();
}

/// Memory and storage capacity blocks as the cards draw them, the storage block `storageShift` lower in one part.
void plantCapacity(PlantedPage &page, const char *shiftedPart, double shift, double barHeight, int storageFacts,
                   double factStep)
{
    // Heights come from the suite's own measuring function and not from fixed numbers, so the
    // planted blocks agree with the checks whatever font is installed.
    const double a = Layout::glyphHeight(QStringLiteral("已用内存"), 11);
    const double b = Layout::glyphHeight(QStringLiteral("\u2014"), 24);
    for (const char *kind : {"memory", "storage"}) {
        const double left = std::string(kind) == "memory" ? 20 : 400;
        const bool storage = std::string(kind) == "storage";
        // Moves one part of the storage block only; the memory block stays put as the reference.
        // An empty part name matches nothing and so plants no shift.
        const auto offset = [&](const char *part) { return storage && std::string(part) == shiftedPart ? shift : 0.0; };
        const QString prefix = QStringLiteral("qz.device.capacity.") + QString::fromLatin1(kind) + QLatin1Char('.');
        // The height is the same expression that the primary title below is built from, so an
        // unshifted block agrees with the number in the title.
        page.add(prefix + QStringLiteral("primary"), QRectF(left, 100 + offset("primary"), 300, (a + b) / 2 + 28));
        page.add(prefix + QStringLiteral("label"), QRectF(left, 100 + offset("label"), 60, a));
        page.add(prefix + QStringLiteral("value"), QRectF(left, 120 + offset("value"), 80, b));
        page.add(prefix + QStringLiteral("bar"), QRectF(left, 160 + offset("bar"), 300, storage ? barHeight : 5));
        // Memory keeps three rows 22 apart, at 180, 202 and 224. Only the storage rows vary: a
        // step of 24 puts them at 180, 204 and 228.
        const int facts = storage ? storageFacts : 3;
        for (int index = 0; index < facts; ++index)
            page.add(prefix + QStringLiteral("fact.") + QString::number(index),
                     QRectF(left, 180 + index * (storage ? factStep : 22), 300, a));
    }
}

TEST(DeviceDetailLayoutChecks, CapacityRowsFailOnlyTheChecksTheirFaultBreaks)
{
    const QString name = firstLayout().name;
    // The title carries a measured height, so it has to be put together with the same numbers and
    // the same numberText as in the check. A difference in one character would make the comparison
    // of failures miss.
    const QString primary = QStringLiteral("mounted memory/storage primary glyphs or surfaces share their native ") +
                            Layout::numberText((Layout::glyphHeight(QStringLiteral("已用内存"), 11) +
                                                Layout::glyphHeight(QStringLiteral("\u2014"), 24)) /
                                                   2 +
                                               28) +
                            QStringLiteral(" pt height and vertical baseline in ") + name;
    const QString value = QStringLiteral("mounted memory/storage value glyphs or surfaces share their native ") +
                          Layout::numberText(Layout::glyphHeight(QStringLiteral("\u2014"), 24)) +
                          QStringLiteral(" pt height and vertical baseline in ") + name;
    const QString bar = QStringLiteral("mounted memory/storage bar glyphs or surfaces share their native 5.0 pt height "
                                       "and vertical baseline in ") +
                        name;
    const QString row3 =
        QStringLiteral(
            "mounted memory/storage auxiliary row 3 shares the same native caption glyph height and baseline in ") +
        name;
    const QString row2 =
        QStringLiteral(
            "mounted memory/storage auxiliary row 2 shares the same native caption glyph height and baseline in ") +
        name;
    const QString storageCadence = QStringLiteral("mounted storage auxiliary glyphs retain the 22 pt cadence of the "
                                                  "shared 16 pt rows plus 6 pt gaps in ") +
                                   name;
    const QString network =
        QStringLiteral("mounted hardware dashboard does not duplicate the default network monitor cards in ") + name;
    // Each row changes one thing from the aligned page and lists the titles that must fail because
    // of it, in the order in which they are reported.
    struct Case
    {
        const char *what;
        const char *shiftedPart;
        double shift;
        double barHeight;
        int storageFacts;
        double factStep;
        bool trafficCard;
        std::vector<QString> failures;
    };
    // One fault can break several checks. With two storage rows, row 3 has no partner and the
    // cadence can't be shown, so both fail. With rows 24 apart, row 2 is 2 lower than in memory
    // and row 3 is 4 lower, and the step itself is wrong, which makes three failures.
    const Case cases[] = {
        {"aligned blocks", "", 0, 5, 3, 22, false, {}},
        {"value 1 pt lower", "value", 1, 5, 3, 22, false, {value}},
        {"bar 6 pt high", "", 0, 6, 3, 22, false, {bar}},
        {"two fact rows", "", 0, 5, 2, 22, false, {row3, storageCadence}},
        {"rows 24 apart", "", 0, 5, 3, 24, false, {row2, row3, storageCadence}},
        {"traffic card shown", "", 0, 5, 3, 22, true, {network}},
        {"primary 2 pt lower", "primary", 2, 5, 3, 22, false, {primary}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PlantedPage page;
        plantCapacity(page, c.shiftedPart, c.shift, c.barHeight, c.storageFacts, c.factStep);
        if (c.trafficCard)
            page.add(QStringLiteral("qz.device.card.traffic"), QRectF(20, 400, 300, 200));
        page.show();
        const Printed run = printed(
            [&](CheckCounts &counts) { Layout::checkDashboardCapacity(counts, page.window.get(), firstLayout()); });
        // The number of checks is the same for every fault: a missing element has to be counted as
        // a failure, not skipped.
        EXPECT_EQ(run.counts.checks, 10);
        std::vector<std::string> expected;
        for (const QString &title : c.failures)
            expected.push_back(title.toStdString());
        // Compares the whole list, order included, so an unexpected extra failure is caught as
        // well as a missing one.
        EXPECT_EQ(run.failed(), expected);
    }
}

TEST(DeviceDetailLayoutChecks, DetailCardRowsFollowTheirWidthHeightAndTextRules)
{
    const Layout::WindowLayout &layout = firstLayout();
    const double W = layout.contentWidth;
    // Only the number of failures is compared here, not their titles; the printed lines are shown
    // when the number is off.
    struct Case
    {
        const char *what;
        QString page;
        int cards;
        double gap;
        double height;
        /// A text of the first card reaching this far below it.
        double textOverhang;
        int failures;
    };
    // The pairs mark the tolerances: a height of 129 passes and 130 fails, and a text may reach 1
    // below its card but not 2. Storage cards go by other height rules than thermal ones, so 400
    // is accepted while 217 is not.
    const Case cases[] = {
        {"three equal cards", QStringLiteral("thermal"), 3, 12, 128.25, 0, 0},
        {"13 pt gaps still pass", QStringLiteral("thermal"), 3, 13, 128.25, 0, 0},
        {"16 pt gaps fail the columns", QStringLiteral("thermal"), 3, 16, 128.25, 0, 1},
        {"130 high fails the height", QStringLiteral("thermal"), 3, 12, 130, 0, 1},
        {"129 high passes", QStringLiteral("thermal"), 3, 12, 129, 0, 0},
        {"two of three found", QStringLiteral("thermal"), 2, 12, 128.25, 0, 3},
        {"storage 217 high", QStringLiteral("storage"), 2, 12, 217, 0, 1},
        {"storage 400 high", QStringLiteral("storage"), 2, 12, 400, 0, 0},
        {"storage text 2 pt out", QStringLiteral("storage"), 2, 12, 300, 2, 1},
        {"storage text 1 pt out", QStringLiteral("storage"), 2, 12, 300, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PlantedPage page;
        const QStringList identifiers = Layout::detailCardIdentifiers(c.page);
        // Cards always share the full content width, so a wider gap makes them narrower. With
        // three cards, a gap of 13 in place of 12 takes 2/3 off each one, and a gap of 16 takes
        // about 2.7. Dividing by the identifiers and not by the planted cards keeps the width
        // right when one card is left out.
        const double width = (W - c.gap * (identifiers.size() - 1)) / identifiers.size();
        for (int index = 0; index < c.cards; ++index) {
            QWidget *card = page.add(identifiers[index], QRectF(20 + index * (width + c.gap), 100, width, c.height));
            auto *text = new QLabel(QStringLiteral("卷信息"), card);
            // The label is 20 high and ends at the card's height plus the overhang. For a height
            // of 300 and an overhang of 2 it runs from 282 to 302, which is 2 past the card's
            // edge.
            text->setGeometry(QRectF(10, c.height - 20 + c.textOverhang, 60, 20).toRect());
        }
        if (c.page == QStringLiteral("thermal"))
            page.add(QStringLiteral("device-battery-cycle-count"), QRectF(20, 300, 100, 20));
        // Labels are never shown one by one; they appear here together with the window because
        // they were added before it was shown.
        page.show();
        const Printed run =
            printed([&](CheckCounts &counts) { Layout::checkDetailCards(counts, page.window.get(), layout, c.page); });
        EXPECT_EQ(run.counts.checks, 4);
        std::string shown;
        for (const std::string &line : run.lines)
            shown += line + "\n";
        EXPECT_EQ(run.counts.failures, c.failures) << shown;
    }
}

TEST(DeviceDetailLayoutChecks, ProbesMeasureTheLargestShownElementAndLinkedRows)
{
    PlantedPage page;
    page.add(QStringLiteral("twice"), QRectF(10, 10, 20, 20));
    page.add(QStringLiteral("twice"), QRectF(40, 10, 30, 30));
    page.add(QStringLiteral("flat"), QRectF(10, 60, 100, 0));
    // add() shows its widget, so it has to be hidden again explicitly. A child hidden in this way
    // stays hidden when the window is shown.
    QWidget *hidden = page.add(QStringLiteral("hidden"), QRectF(10, 80, 100, 20));
    hidden->hide();
    page.show();
    const Layout::Frame twice = Layout::accessibilityFrame(QStringLiteral("twice"), page.window.get());
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->size(), QSizeF(30, 30));
    // An element with no height gives no frame at all, just like a hidden one, so neither can pass
    // for a shown element.
    EXPECT_FALSE(Layout::accessibilityFrame(QStringLiteral("flat"), page.window.get()));
    EXPECT_FALSE(Layout::accessibilityFrame(QStringLiteral("hidden"), page.window.get()));
    EXPECT_EQ(Layout::frameText(std::nullopt), QStringLiteral("nil"));
    EXPECT_EQ(Layout::numberText(5), QStringLiteral("5.0"));
    EXPECT_EQ(Layout::numberText(49.5), QStringLiteral("49.5"));

    // Two columns with a gap of 12 in a width of 1070 are 529 each, so the row that passes starts
    // at 541 and ends at 1070.
    const double half = (1070.0 - 12) / 2;
    const QRectF peer(0, 0, half, 130);
    EXPECT_TRUE(Layout::linkedRowFills(QRectF(half + 12, 0, half, 130), peer, half));
    EXPECT_FALSE(Layout::linkedRowFills(QRectF(-half - 12, 0, half, 130), peer, half)) << "button left of its peer";
    // Position and width are right here, but the row ends at 132 while its peer ends at 130, which
    // is enough to refuse it.
    EXPECT_FALSE(Layout::linkedRowFills(QRectF(half + 12, 0, half, 132), peer, half)) << "lower bottom edge";
}

/// The whole suite over the production workbench and device page, in an isolated window beside a launcher.
TEST(DeviceDetailLayoutChecks, TheProductionDevicePagesPassEveryLayoutAndAreRestored)
{
    TemporaryFolder folder;
    // The stack is built with these counters, but the assertions read the ones that runNested
    // returns. Declared after the folder and before the stack, they outlive the stack, and the
    // folder outlives both.
    CheckCounts own;
    WorkbenchNativeChecksStack stack{own, {QStringLiteral("quorvel"), QStringLiteral("--self-check")}};
    stack.root = folder.path();
    stack.controller = makeIsolatedCheckLauncher(folder.path(), "--self-check");
    const Printed run = printed([&](CheckCounts &counts) { counts += Layout::runNested(stack); });
    std::string shown;
    for (const std::string &line : run.lines)
        shown += line + "\n";
    // The exact total matters as much as the absence of failures: a layout or page that is
    // silently left out would fail nothing but would lower the count.
    EXPECT_EQ(run.counts.checks, 99);
    EXPECT_EQ(run.counts.failures, 0) << shown;
    EXPECT_TRUE(run.has("Device detail layout checks: 99/99 passed"));
    // The suite works in a subfolder of the stack's root and must have removed it by the time it
    // returns.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "device-detail-layout"));
    // Either service may be absent, so each is tested before use. Both registrations are released
    // while the controller still exists, because its services are reached through it and are out
    // of reach after the reset.
    if (stack.controller->services().hotKey)
        stack.controller->services().hotKey->unregister();
    if (stack.controller->services().bindingHotKeys)
        stack.controller->services().bindingHotKeys->unregisterAll();
    stack.controller.reset();
}

} // namespace DeviceDetailLayoutChecksTestCases
} // namespace QuorvelDarireri
