// The responsive layout checks' probes: frames of identified widgets (unusable ones dropped, the first of equal
// areas kept), accessible texts, presses, and the choice of the page's primary scroll area.

#include "QuorvelDarireri/Checks/Home/WorkbenchResponsiveLayoutProbes.h"

#include "QuorvelDarireri/Checks/Home/WorkbenchResponsiveLayoutChecks.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

namespace QuorvelDarireri {
namespace WorkbenchResponsiveLayoutProbesTestCases {

namespace Probes = WorkbenchResponsiveLayoutProbes;

// Builds a bare widget for the probes to find: the object name is its identifier and the geometry
// is in the parent's coordinates. The parent owns it. A child made before the root is shown
// appears with it; one added to a visible parent stays hidden until it is shown itself.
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
    // 50 x 100 and 100 x 50 both give 5000, so area cannot decide between the two cards; the width
    // of 50 expected below can come from this one alone.
    child(&root, QStringLiteral("card"), QRect(200, 10, 50, 100)); // same area, visited first (last child first)
    child(&root, QStringLiteral("card"), QRect(0, 0, 0, 40));      // unusable
    QWidget *outer = child(&root, QStringLiteral("outer"), QRect(0, 150, 300, 100));
    child(outer, QStringLiteral("outer"), QRect(5, 5, 20, 20)); // a match inside a match is found too
    // Widgets become visible with the root, and the event round lets pending show and layout work
    // finish before frames are read.
    root.show();
    QCoreApplication::processEvents();

    // Three cards were made, but the one of zero width has no area and is not counted.
    EXPECT_EQ(Probes::accessibilityFrames(QStringLiteral("card"), &root).size(), 2);
    const std::optional<QRectF> largest = Probes::largestAccessibilityFrame(QStringLiteral("card"), &root);
    ASSERT_TRUE(largest.has_value());
    EXPECT_EQ(largest->width(), 50);
    EXPECT_EQ(Probes::accessibilityFrames(QStringLiteral("outer"), &root).size(), 2);
    // The prefix picks up the same two nested widgets and leaves the cards out.
    EXPECT_EQ(Probes::accessibilityFramesWithPrefix(QStringLiteral("ou"), &root).size(), 2);
    EXPECT_FALSE(Probes::largestAccessibilityFrame(QStringLiteral("missing"), &root).has_value());
}

TEST(WorkbenchResponsiveLayoutProbes, TextJoinsNameAndValueAndAPressReachesOnlyButtons)
{
    QWidget root;
    auto *day = new QPushButton(&root);
    day->setObjectName(QStringLiteral("qz.home.calendar.day.2031-03-09"));
    day->setAccessibleName(QStringLiteral("3月9日"));
    // Help in the description is not what the element reads as its value or its state.
    day->setAccessibleDescription(QStringLiteral("已选择"));
    // The expected text is the name alone and the day counts as unselected, so neither the
    // description nor this dynamic property may feed the probes.
    day->setProperty("accessibleValue", QStringLiteral("已选择"));
    int clicks = 0;
    QObject::connect(day, &QPushButton::clicked, [&] { ++clicks; });
    child(&root, QStringLiteral("plain"), QRect(0, 0, 10, 10));
    auto *reading = new QWidget(&root);
    // This widget gets no accessible name, so its text must consist of the value by itself, with
    // no separator left over.
    reading->setObjectName(QStringLiteral("reading"));
    DarireriAccessibility::setRole(reading, QAccessible::StaticText);
    DarireriAccessibility::setValue(reading, QStringLiteral("下载 1 KB/s"));

    struct Case
    {
        const char *identifier;
        QString text;
    };
    // An unknown identifier must give an empty text; QString's comparison does not tell null from
    // empty.
    for (const Case &item : {Case{"qz.home.calendar.day.2031-03-09", QStringLiteral("3月9日")},
                             Case{"reading", QStringLiteral("下载 1 KB/s")}, Case{"missing", QString()}})
        EXPECT_EQ(Probes::accessibilityText(QString::fromLatin1(item.identifier), &root), item.text) << item.identifier;

    const QString dayID = QStringLiteral("qz.home.calendar.day.2031-03-09");
    EXPECT_FALSE(Probes::accessibilitySelected(dayID, &root));
    // A button ignores setChecked until it is checkable, so this has to come first.
    day->setCheckable(true);
    day->setChecked(true);
    EXPECT_TRUE(Probes::accessibilitySelected(dayID, &root));
    EXPECT_FALSE(Probes::accessibilitySelected(QStringLiteral("missing"), &root));
    // setChecked emits toggled but not clicked, so the counter is still 0 here and the press
    // accounts for the single click.
    day->setChecked(false);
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
    // At 400000 square units this is the smallest of the four areas: the inner one has 711000, the
    // hidden and outside ones 480000 each. Picking by size without the other rules would therefore
    // give a wrong answer.
    page->setGeometry(0, 0, 800, 500);
    auto *inner = new QScrollArea;
    inner->setGeometry(0, 0, 790, 900); // larger, but inside the page's scroll area
    // setWidget takes ownership of the inner area and moves it below the page's viewport, which
    // makes it nested; as the page is not widget-resizable, it keeps its 790 x 900.
    page->setWidget(inner);
    auto *hidden = new QScrollArea(&root);
    hidden->setGeometry(0, 0, 800, 600);
    // An explicit hide before the root is shown keeps this area hidden when root.show() brings up
    // the other children.
    hidden->hide();
    auto *outside = new QScrollArea(&root);
    outside->setGeometry(900, 0, 800, 600); // beyond the root's bounds
    root.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(Probes::primaryScrollView(&root), page);
}

// A 1120-point workbench window whose content holds the page's scroll area and the three home cards in the
// three-column arrangement (column 1070 wide from x 25, thirds of 348.7): each case breaks one rule.
TEST(WorkbenchResponsiveLayoutProbes, HomeLayoutNeedsTheWindowContentBottomAlignedCardsAndNoOverflow)
{
    enum class Fault { none, notTheContent, networkBottomHigher, documentOverflows };
    for (const Fault fault :
         {Fault::none, Fault::notTheContent, Fault::networkBottomHigher, Fault::documentOverflows}) {
        // The trace prints the position in the enum, so 2 means networkBottomHigher.
        SCOPED_TRACE(int(fault));
        WorkbenchCancelWindow window(false);
        auto *content = new QWidget;
        window.setContentView(content);
        window.resize(1120, 758);
        auto *scroll = new QScrollArea(content);
        scroll->setGeometry(0, 0, 1120, 758);
        auto *document = new QWidget;
        // 1400 exceeds the 1120-wide scroll area and overflows sideways, while 1100 fits. The
        // height of 900 is more than 758 in each case, so vertical scrolling must be accepted.
        document->resize(fault == Fault::documentOverflows ? 1400 : 1100, 900);
        scroll->setWidget(document);
        child(content, QStringLiteral("home-device-detail"), QRect(25, 10, 349, 100));
        // This card ends at 130 + 200 = 330. The network card ends there too, or at 130 + 180 =
        // 310 in the faulty case.
        child(content, QStringLiteral("home-open-cleaning"), QRect(25, 130, 349, 200));
        // The same top edge; in the faulty case a shorter card, whose lower edge stands above the storage card's.
        child(content, QStringLiteral("home-network-detail"),
              QRect(386, 130, 349, fault == Fault::networkBottomHigher ? 180 : 200));
        window.show();
        QCoreApplication::processEvents();
        // The card positions are worked out for 1120, so a window that got another width stops the
        // test here instead of failing on the layout.
        ASSERT_EQ(content->width(), 1120);
        QWidget *root = content;
        if (fault == Fault::notTheContent) {
            // The wrapper covers the same rectangle and takes over the same widgets, so the one
            // difference left is that the root is not the window's content view.
            root = new QWidget(content);
            root->setGeometry(content->rect());
            // findChildren returns a finished list, so reparenting during the loop is harmless.
            // The list already holds the new root, which must not become its own parent.
            for (QWidget *widget : content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                if (widget != root)
                    widget->setParent(root);
            root->show();
            // setParent hides a widget, so the moved ones need showing again; otherwise the case
            // could fail for invisible cards instead of the wrong root.
            for (QWidget *widget : root->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                widget->show();
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(Probes::homeLayoutMatchesWindow(&window, root), fault == Fault::none);
    }
}

TEST(WorkbenchResponsiveLayoutProbes, PageColumnAndDayIdentifiers)
{
    // Pairs of root width and expected column: the width less 50, kept between 0 and 1360. So 30
    // gives 0, not -20, 1410 just reaches 1360 and 2000 stays there; 889 and 890 show that nothing
    // jumps between them.
    const std::pair<double, double> widths[] = {{50, 0},    {30, 0},      {1000, 950}, {889, 839},
                                                {890, 840}, {1410, 1360}, {2000, 1360}};
    for (const auto &[root, column] : widths)
        EXPECT_EQ(Probes::pageColumnWidth(root), column) << root;
    // Month and day are padded to two digits, so 9 March gives 03-09.
    EXPECT_EQ(WorkbenchResponsiveLayoutChecks::homeCalendarDayIdentifier(QDate(2031, 3, 9)),
              QStringLiteral("qz.home.calendar.day.2031-03-09"));
    EXPECT_EQ(WorkbenchResponsiveLayoutChecks::homeCalendarDayIdentifier(QDate(2032, 1, 1)),
              QStringLiteral("qz.home.calendar.day.2032-01-01"));
}

} // namespace WorkbenchResponsiveLayoutProbesTestCases
} // namespace QuorvelDarireri
