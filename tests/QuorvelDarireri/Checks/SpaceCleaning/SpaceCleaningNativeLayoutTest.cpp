#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeLayout.h"

#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeTestFrames.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
namespace Layout = QuorvelDarireri::SpaceCleaningNativeLayout;

namespace SpaceCleaningNativeLayoutTestCases {

namespace {

using SpaceCleaningNativeTestFrames::Frames;
using SpaceCleaningNativeTestFrames::lookup;

// A two-column preparation page whose every verdict holds (y grows downwards).
Frames twoColumnHome()
{
    return {{"space-cleaning", {0, 0, 1120, 700}},
            {"space-cleaning-home-scroll", {20, 20, 1080, 600}},
            {"space-cleaning-rules-link", {20, 630, 200, 20}},
            {"space-cleaning-volume-card", {20, 20, 340, 560}},
            {"space-cleaning-configuration-card", {372, 20, 728, 560}},
            {"space-cleaning-home-actions", {380, 520, 700, 50}},
            {"space-cleaning-start", {980, 530, 90, 32}},
            {"space-cleaning-disk-occupancy", {40, 60, 60, 300}},
            {"space-cleaning-disk-percentage", {40, 380, 60, 20}},
            {"space-cleaning-disk-used", {120, 60, 100, 20}},
            {"space-cleaning-disk-available", {120, 90, 100, 20}},
            {"space-cleaning-disk-total", {120, 120, 100, 20}}};
}

// The one-column form: the capacity card stands above the configuration card with a 12-point gap.
Frames oneColumnHome()
{
    Frames frames = twoColumnHome();
    frames["space-cleaning-home-scroll"] = QRectF(20, 20, 700, 600);
    frames["space-cleaning-volume-card"] = QRectF(20, 20, 680, 420);
    frames["space-cleaning-configuration-card"] = QRectF(20, 452, 680, 400);
    frames["space-cleaning-home-actions"] = QRectF(30, 800, 600, 40);
    frames["space-cleaning-start"] = QRectF(600, 2000, 90, 32); // outside the module: only two columns judge it
    return frames;
}

std::vector<bool> passes(const Layout::Verdicts &verdicts)
{
    std::vector<bool> result;
    for (const auto &verdict : verdicts)
        result.push_back(verdict.first);
    return result;
}

} // namespace

TEST(SpaceCleaningNativeLayout, PreparationLayoutJudgesBothLayouts)
{
    struct Case
    {
        const char *name;
        Frames frames;
        std::vector<bool> expected;
    };
    Frames shortLink = twoColumnHome();
    shortLink["space-cleaning-rules-link"] = QRectF(20, 655.5, 200, 20); // 35.5 below the viewport
    Frames wideGap = twoColumnHome();
    wideGap["space-cleaning-configuration-card"] = QRectF(374, 20, 726, 560); // a 14-point gap
    Frames upsideDown = oneColumnHome();
    upsideDown["space-cleaning-configuration-card"] = QRectF(20, 20, 680, 400);
    upsideDown["space-cleaning-volume-card"] = QRectF(20, 432, 680, 420);
    Frames noAvailable = twoColumnHome();
    noAvailable.erase("space-cleaning-disk-available");
    Frames squareColumn = twoColumnHome();
    squareColumn["space-cleaning-disk-occupancy"] = QRectF(40, 60, 60, 60);
    const Case cases[] = {
        {"two columns in place", twoColumnHome(), {true, true, true, true, true, true, true}},
        {"one column in place, start outside passes", oneColumnHome(), {true, true, true, true, true, true, true}},
        {"rules link 35.5 below", shortLink, {false, true, true, true, true, true, true}},
        {"14-point column gap", wideGap, {true, false, true, true, true, true, true}},
        {"configuration above capacity", upsideDown, {true, false, true, true, false, false, true}},
        {"available value missing", noAvailable, {true, true, true, true, true, true, false}},
        {"occupancy column as wide as tall", squareColumn, {true, true, true, true, true, false, true}},
        {"nothing found", {}, {false, false, true, false, false, false, false}},
    };
    for (const Case &testCase : cases)
        EXPECT_EQ(passes(Layout::checkPreparationLayout(lookup(testCase.frames))), testCase.expected) << testCase.name;
}

TEST(SpaceCleaningNativeLayout, ScopeCardsNeedEqualTilesInAlignedRows)
{
    const QStringList tiles = {"t0", "t1", "t2", "t3", "t4", "t5"};
    const auto grid = [&](int perRow, double height) {
        Frames frames;
        for (int index = 0; index < 6; ++index)
            frames[tiles[index]] =
                QRectF(10 + (index % perRow) * 110, 10 + (index / perRow) * (height + 8), 100, height);
        return frames;
    };
    Frames fourAndTwo = grid(4, 60);
    const auto text = [](const QString &) { return QStringLiteral("下载 文稿"); };
    struct Case
    {
        const char *name;
        Frames frames;
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {"one row", grid(6, 60), {true, true, false}},        {"3 + 3 grid", grid(3, 60), {true, true, false}},
        {"4 + 2 grid", fourAndTwo, {true, true, false}},      {"51.5-point tiles", grid(3, 51.5), {false, true, false}},
        {"single column", grid(1, 60), {true, false, false}},
    };
    for (const Case &testCase : cases)
        EXPECT_EQ(passes(Layout::checkScopeCardLayout(lookup(testCase.frames), text, tiles, {"下载", "文稿", "桌面"})),
                  testCase.expected)
            << testCase.name;
    EXPECT_TRUE(Layout::checkScopeCardLayout(lookup(grid(3, 60)), text, tiles, {"下载", "文稿"})[2].first);
}

TEST(SpaceCleaningNativeLayout, SelectionFooterBranchesAndTolerances)
{
    const Frames method = {{"space-cleaning", {0, 0, 1120, 758}},
                           {"space-cleaning-selection-footer", {20, 660, 1080, 80}},
                           {"space-cleaning-method-selector", {600, 684, 200, 32}},
                           {"space-cleaning-remember-method", {810, 688, 120, 24}},
                           {"space-cleaning-cleanup", {940, 684, 144, 32}},
                           {"space-cleaning-result-list", {20, 100, 1080, 68}}};
    struct Case
    {
        const char *name;
        Frames changes;
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {"in place", {}, {true, true, true, true, true, true}},
        {"controls touch",
         {{"space-cleaning-remember-method", {800, 688, 120, 24}}},
         {true, true, true, true, true, true}},
        {"controls overlap by half a point",
         {{"space-cleaning-remember-method", {799.5, 688, 120, 24}}},
         {true, false, true, true, true, true}},
        {"button 31 high", {{"space-cleaning-cleanup", {940, 684.5, 144, 31}}}, {true, true, true, false, true, true}},
        {"button 31.5 high",
         {{"space-cleaning-cleanup", {940, 684.25, 144, 31.5}}},
         {true, true, true, true, true, true}},
        {"button 143 wide", {{"space-cleaning-cleanup", {940, 684, 143, 32}}}, {true, true, true, false, true, true}},
        {"checkbox centre 2 lower",
         {{"space-cleaning-remember-method", {810, 690, 120, 24}}},
         {true, true, false, true, true, true}},
        {"control 1.5 outside the footer",
         {{"space-cleaning-method-selector", {600, 658.5, 200, 32}}},
         {false, true, false, true, false, true}},
    };
    for (const Case &testCase : cases) {
        Frames frames = method;
        for (const auto &[identifier, frame] : testCase.changes)
            frames[identifier] = frame;
        EXPECT_EQ(passes(Layout::checkSelectionFooterLayout(lookup(frames))), testCase.expected) << testCase.name;
    }
    Frames confirming = method;
    confirming["space-cleaning-confirm-execute"] = QRectF(940, 684, 144, 32);
    confirming["space-cleaning-permanent-acknowledgement"] = QRectF(600, 688, 300, 24);
    EXPECT_EQ(passes(Layout::checkSelectionFooterLayout(lookup(confirming))), (std::vector<bool>{true, true, true}));
    confirming["space-cleaning-result-list"] = QRectF(20, 100, 1080, 67.5);
    EXPECT_EQ(passes(Layout::checkSelectionFooterLayout(lookup(confirming))), (std::vector<bool>{true, true, false}));
    // A confirm button without acknowledgement is the active button of the method branch.
    Frames unacknowledged = method;
    unacknowledged.erase("space-cleaning-cleanup");
    unacknowledged["space-cleaning-confirm-execute"] = QRectF(940, 684, 144, 32);
    EXPECT_EQ(Layout::checkSelectionFooterLayout(lookup(unacknowledged)).size(), 6u);
    EXPECT_TRUE(Layout::checkSelectionFooterLayout(lookup(unacknowledged))[3].first);
}

TEST(SpaceCleaningNativeLayout, AnchoringAndPredicateThresholds)
{
    const QStringList ids = {"a"};
    const std::vector<Layout::Frame> baseline = {QRectF(10, 10, 100, 32)};
    EXPECT_TRUE(
        Layout::framesShareEdges(ids, baseline, lookup({{"a", {10.9, 10, 100, 32}}}), Layout::topOf, Layout::widthOf));
    EXPECT_FALSE(
        Layout::framesShareEdges(ids, baseline, lookup({{"a", {10, 11, 100, 32}}}), Layout::topOf, Layout::widthOf));
    EXPECT_FALSE(Layout::framesShareEdges(ids, {std::nullopt}, lookup({{"a", {10, 10, 100, 32}}}), Layout::topOf,
                                          Layout::widthOf));
    EXPECT_TRUE(Layout::framesShareEdges({}, {}, lookup({}), Layout::topOf, Layout::widthOf));

    for (const double height : {31.1, 32.9})
        EXPECT_EQ(Layout::isFullHeightTarget(QRectF(0, 0, 10, height)), true) << height;
    for (const double height : {31.0, 33.0})
        EXPECT_EQ(Layout::isFullHeightTarget(QRectF(0, 0, 10, height)), false) << height;
    EXPECT_EQ(Layout::isFullHeightTarget(std::nullopt), std::nullopt);
    EXPECT_EQ(Layout::isDetailCardWidth(QRectF(0, 0, 284.1, 10)), true);
    EXPECT_EQ(Layout::isDetailCardWidth(QRectF(0, 0, 284, 10)), false);
    EXPECT_FALSE(Layout::selectionControlsShareColumn(QRectF(0, 0, 19.5, 20), QRectF(0, 0, 19.5, 20)));
    EXPECT_TRUE(Layout::selectionControlsShareColumn(QRectF(0, 0, 28, 20), QRectF(0, 30, 28, 20)));
    EXPECT_EQ(Layout::detailCardKeepsColumnGap(QRectF(0, 0, 100, 10), QRectF(110.1, 0, 50, 10)), true);
    EXPECT_EQ(Layout::detailCardKeepsColumnGap(QRectF(0, 0, 100, 10), QRectF(114, 0, 50, 10)), false);
    EXPECT_EQ(Layout::detailCardKeepsColumnGap(QRectF(0, 0, 100, 10), QRectF(90, 0, 50, 10)), false);
}

TEST(SpaceCleaningNativeLayout, AScrollerKeepsItsEdgesOnlyWithOverlayBarsAndAnUnchangedColumn)
{
    // The home page's scroller as the city modal finds it: clip as wide as the scroller, document in the clip.
    const QRectF clip(20, 80, 1080, 660);
    const QRectF document(20, 80, 1080, 1400);
    const Layout::ScrollerReading steady{QRectF(20, 80, 1080, 660), clip, document, true};
    struct Case
    {
        const char *name;
        std::optional<Layout::ScrollerReading> now;
        Layout::Frame earlierClip;
        Layout::Frame earlierDocument;
        std::optional<bool> expected;
    };
    const auto with = [&steady](auto change) {
        Layout::ScrollerReading reading = steady;
        change(reading);
        return std::optional<Layout::ScrollerReading>(reading);
    };
    const Case cases[] = {
        {"unchanged overlay page", steady, clip, document, true},
        {"clip moved just under a point", with([](auto &r) { r.clip.translate(0.9, 0); }), clip, document, true},
        {"a legacy bar narrows the clip by its track", with([](auto &r) { r.clip.setWidth(1065); }), clip, document,
         false},
        {"document shifted a point", with([](auto &r) { r.document->translate(1, 0); }), clip, document, false},
        {"document narrower", with([](auto &r) { r.document->setWidth(1079); }), clip, document, false},
        {"bars no longer overlay", with([](auto &r) { r.overlay = false; }), clip, document, false},
        {"clip narrower than its scroller", with([](auto &r) { r.bounds.setWidth(1081); }), clip, document, false},
        {"no document now", with([](auto &r) { r.document.reset(); }), clip, document, false},
        {"no earlier clip", steady, std::nullopt, document, false},
        {"no earlier document", steady, clip, std::nullopt, false},
        {"no scroller", std::nullopt, clip, document, std::nullopt},
    };
    for (const Case &row : cases)
        EXPECT_EQ(Layout::keepsScrollEdges(row.now, row.earlierClip, row.earlierDocument), row.expected) << row.name;

    EXPECT_EQ(Layout::matchesClipWidth(clip, *with([](auto &r) { r.clip.setWidth(1080.9); })), true);
    EXPECT_EQ(Layout::matchesClipWidth(clip, *with([](auto &r) { r.clip.setWidth(1079); })), false);
    EXPECT_EQ(Layout::matchesClipWidth(std::nullopt, steady), std::nullopt);
}

TEST(SpaceCleaningNativeLayout, ChangedBytesCountDifferencesOfThreeOrMore)
{
    QByteArray before(20, char(100));
    QByteArray after = before;
    for (int index = 0; index < 11; ++index)
        after[index] = char(103);
    after[11] = char(102);
    EXPECT_EQ(Layout::countChangedBytes(before, after), 11);
    after[11] = char(103);
    EXPECT_EQ(Layout::countChangedBytes(before, after), 12);
    EXPECT_EQ(Layout::countChangedBytes(before, QByteArray(19, char(100))), std::nullopt);
    EXPECT_EQ(Layout::countChangedBytes(std::nullopt, after), std::nullopt);
}

} // namespace SpaceCleaningNativeLayoutTestCases
