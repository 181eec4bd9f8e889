// The box that opens the sources page's calendar list: it uncovers its content from the top as far as its height
// allows while the content keeps its open geometry, and follows the content when that asks for another size.
#include "QuorvelDarireri/CalendarPage/CalendarSourceListReveal.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QVBoxLayout>

namespace CalendarSourceListRevealTestCases {

using namespace QuorvelDarireri;

namespace {

void settleLayout()
{
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
}

/// A column of a 28-point field and a 120-point list, 6 apart and 10 above the bottom edge, in a box in a page.
struct Stage
{
    QWidget page;
    QWidget *content = new QWidget;
    QWidget *field = new QWidget;
    QWidget *list = new QWidget;
    CalendarSourceListReveal *reveal = nullptr;
    QWidget *below = new QWidget;

    Stage()
    {
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(28, 0, 0, 10);
        column->setSpacing(6);
        field->setFixedHeight(28);
        list->setFixedHeight(120);
        column->addWidget(field);
        column->addWidget(list);
        reveal = new CalendarSourceListReveal(content);
        auto *layout = new QVBoxLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(reveal);
        below->setFixedHeight(30);
        layout->addWidget(below);
        layout->addStretch(1);
        page.resize(400, 600);
        page.show();
        settleLayout();
    }
};

} // namespace

TEST(CalendarSourceListRevealTest, UncoversItsContentWithoutSqueezingIt)
{
    struct Case
    {
        const char *name;
        int open;
        int expectedHeight;
    };
    const int natural = 28 + 6 + 120 + 10;
    const Case cases[] = {
        {"closed", 0, 0},
        {"about 5 points open", 5, 5},
        {"half open", natural / 2, natural / 2},
        {"whole", QWIDGETSIZE_MAX, natural},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage;
        EXPECT_EQ(stage.reveal->sizeHint().height(), natural) << "at rest it asks what its content asks";
        stage.reveal->setMaximumHeight(c.open);
        settleLayout();
        EXPECT_EQ(stage.reveal->height(), c.expectedHeight);
        EXPECT_EQ(stage.below->y(), c.expectedHeight) << "what follows the box moves with its edge";
        EXPECT_EQ(stage.content->geometry(), QRect(0, 0, 400, natural)) << "the content keeps its open geometry";
        EXPECT_EQ(stage.field->geometry(), QRect(28, 0, 372, 28));
        EXPECT_EQ(stage.list->geometry(), QRect(28, 34, 372, 120));
    }
}

TEST(CalendarSourceListRevealTest, FollowsItsContentWhenItAsksForAnotherSize)
{
    struct Case
    {
        const char *name;
        int listHeight;
    };
    for (const Case c : {Case{"a longer list", 300}, Case{"a shorter list", 36}}) {
        SCOPED_TRACE(c.name);
        Stage stage;
        stage.list->setFixedHeight(c.listHeight);
        settleLayout();
        const int natural = 28 + 6 + c.listHeight + 10;
        EXPECT_EQ(stage.reveal->sizeHint().height(), natural);
        EXPECT_EQ(stage.reveal->height(), natural);
        EXPECT_EQ(stage.content->height(), natural);
        EXPECT_EQ(stage.below->y(), natural);
    }
}

} // namespace CalendarSourceListRevealTestCases
