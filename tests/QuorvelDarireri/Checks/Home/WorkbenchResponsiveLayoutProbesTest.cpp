// The responsive layout checks' probes: frames of identified widgets (unusable ones dropped, the first of equal
// areas kept), accessible texts, presses, and the choice of the page's primary scroll area.

#include "QuorvelDarireri/Checks/Home/WorkbenchResponsiveLayoutProbes.h"

#include "QuorvelDarireri/Checks/Home/WorkbenchResponsiveLayoutChecks.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

namespace QuorvelDarireri {
namespace WorkbenchResponsiveLayoutProbesTestCases {

namespace Probes = WorkbenchResponsiveLayoutProbes;

QWidget *child(QWidget *parent, const QString &name, QRect geometry)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

TEST(WorkbenchResponsiveLayoutProbes, FramesDropEmptyMatchesAndTheFirstOfEqualAreasIsLargest)
{
    QWidget root;
    root.resize(400, 300);
    child(&root, QStringLiteral("card"), QRect(10, 10, 100, 50));
    child(&root, QStringLiteral("card"), QRect(200, 10, 50, 100)); // same area, visited first (last child first)
    child(&root, QStringLiteral("card"), QRect(0, 0, 0, 40));      // unusable
    QWidget *outer = child(&root, QStringLiteral("outer"), QRect(0, 150, 300, 100));
    child(outer, QStringLiteral("outer"), QRect(5, 5, 20, 20)); // a match inside a match is found too
    root.show();
    QCoreApplication::processEvents();

    EXPECT_EQ(Probes::accessibilityFrames(QStringLiteral("card"), &root).size(), 2);
    const std::optional<QRectF> largest = Probes::largestAccessibilityFrame(QStringLiteral("card"), &root);
    ASSERT_TRUE(largest.has_value());
    EXPECT_EQ(largest->width(), 50);
    EXPECT_EQ(Probes::accessibilityFrames(QStringLiteral("outer"), &root).size(), 2);
    EXPECT_EQ(Probes::accessibilityFramesWithPrefix(QStringLiteral("ou"), &root).size(), 2);
    EXPECT_FALSE(Probes::largestAccessibilityFrame(QStringLiteral("missing"), &root).has_value());
}

TEST(WorkbenchResponsiveLayoutProbes, TextJoinsNameAndValueAndAPressReachesOnlyButtons)
{
    QWidget root;
    auto *day = new QPushButton(&root);
    day->setObjectName(QStringLiteral("qz.home.calendar.day.2031-03-09"));
    day->setAccessibleName(QStringLiteral("3月9日"));
    DarireriAccessibility::setValue(day, QStringLiteral("已选择"));
    int clicks = 0;
    QObject::connect(day, &QPushButton::clicked, [&] { ++clicks; });
    child(&root, QStringLiteral("plain"), QRect(0, 0, 10, 10));

    EXPECT_EQ(Probes::accessibilityText(QStringLiteral("qz.home.calendar.day.2031-03-09"), &root),
              QStringLiteral("3月9日 已选择"));
    EXPECT_EQ(Probes::accessibilityText(QStringLiteral("missing"), &root), QString());
    EXPECT_TRUE(Probes::performAccessibilityPress(QStringLiteral("qz.home.calendar.day.2031-03-09"), &root));
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Probes::performAccessibilityPress(QStringLiteral("plain"), &root));
    day->setEnabled(false);
    EXPECT_FALSE(Probes::performAccessibilityPress(QStringLiteral("qz.home.calendar.day.2031-03-09"), &root));
}

TEST(WorkbenchResponsiveLayoutProbes, ThePrimaryScrollAreaIsTheLargestVisibleOneNotNestedInAnother)
{
    QWidget root;
    root.resize(800, 600);
    auto *page = new QScrollArea(&root);
    page->setGeometry(0, 0, 800, 500);
    auto *inner = new QScrollArea;
    inner->setGeometry(0, 0, 790, 900); // larger, but inside the page's scroll area
    page->setWidget(inner);
    auto *hidden = new QScrollArea(&root);
    hidden->setGeometry(0, 0, 800, 600);
    hidden->hide();
    auto *outside = new QScrollArea(&root);
    outside->setGeometry(900, 0, 800, 600); // beyond the root's bounds
    root.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(Probes::primaryScrollView(&root), page);
}

TEST(WorkbenchResponsiveLayoutProbes, PageColumnAndDayIdentifiers)
{
    const std::pair<double, double> widths[] = {{50, 0},    {30, 0},      {1000, 950}, {889, 839},
                                                {890, 840}, {1410, 1360}, {2000, 1360}};
    for (const auto &[root, column] : widths)
        EXPECT_EQ(Probes::pageColumnWidth(root), column) << root;
    EXPECT_EQ(WorkbenchResponsiveLayoutChecks::homeCalendarDayIdentifier(QDate(2031, 3, 9)),
              QStringLiteral("qz.home.calendar.day.2031-03-09"));
    EXPECT_EQ(WorkbenchResponsiveLayoutChecks::homeCalendarDayIdentifier(QDate(2032, 1, 1)),
              QStringLiteral("qz.home.calendar.day.2032-01-01"));
}

} // namespace WorkbenchResponsiveLayoutProbesTestCases
} // namespace QuorvelDarireri
