// The cleaning suite finds the scroll view behind an identified region by its distance from the region's frame,
// measured along the left and bottom edges, the width and the height; a view that only shares the top edge is as
// far off as its height says twice.
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeProbes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>

using namespace QuorvelDarireri;
namespace Probes = SpaceCleaningNativeProbes;

namespace SpaceCleaningNativeScrollProbesTestCases {

TEST(SpaceCleaningNativeScrollProbes, AScrollViewIsTakenOnlyWithinEightPointsOfTheRegionAlongItsBottomEdge)
{
    struct Case
    {
        const char *name;
        QRect scroll;
        bool found;
    };
    // The region is (40, 40) 200 × 100; each scroll view stands alone beside it.
    const Case cases[] = {
        {"the same rectangle", {40, 40, 200, 100}, true},
        {"moved up 3 points: 3 at the bottom edge", {40, 37, 200, 100}, true},
        {"3 points taller below: 3 at the bottom edge and 3 in height", {40, 40, 200, 103}, true},
        {"4 points taller below: 8 in all", {40, 40, 200, 104}, false},
        {"5 points taller above: the bottom edge kept, 5 in height", {40, 35, 200, 105}, true},
        {"5 points shorter at the bottom: 10 in all", {40, 40, 200, 95}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(400, 300);
        auto *region = new QWidget(&window);
        region->setObjectName(QStringLiteral("fixture-region"));
        region->setGeometry(40, 40, 200, 100);
        auto *scroll = new QScrollArea(&window);
        scroll->setWidget(new QLabel(QStringLiteral("内容")));
        scroll->setGeometry(c.scroll);
        window.show();
        QCoreApplication::processEvents();
        QAbstractScrollArea *chosen = Probes::scrollViewForElement(QStringLiteral("fixture-region"), &window);
        EXPECT_EQ(chosen == scroll, c.found);
        EXPECT_TRUE(chosen == nullptr || chosen == scroll);
    }
}

} // namespace SpaceCleaningNativeScrollProbesTestCases
