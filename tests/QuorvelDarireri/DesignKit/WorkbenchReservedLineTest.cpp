/*
 * Checks that a message line in its reserved slot can be shown, emptied and hidden without moving
 * the row under it, and that a message too long for the slot does push that row down. Both tests
 * build a real window through Column, read the y of the buttons' row as the resting place, change
 * the message and compare again. Each change must be followed by settle(), since positions are
 * only right once the layouts have run.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchReservedLine.h"

#include "QuorvelDarireri/DesignKit/WBText.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace QuorvelDarireri {
namespace WorkbenchReservedLineTestCases {

void settle()
{
    // A line shown or hidden lays out its slot, which then lays out the column: a turn for each.
    for (int turn = 0; turn < 3; ++turn)
        QApplication::processEvents();
}

/// A column of a field, a message line in its reserved room and the buttons' row under it.
struct Column
{
    // The stretch at the end takes up the spare height of the 400, so the rows stay packed at the
    // top and the y of the buttons depends on the slot alone.
    explicit Column(QLabel *message)
    {
        window.resize(320, 400);
        auto *column = new QVBoxLayout(&window);
        auto *field = new QWidget;
        field->setFixedHeight(32);
        column->addWidget(field);
        line = message;
        slot = new WorkbenchReservedLine(line);
        column->addWidget(slot);
        buttons = new QWidget;
        buttons->setFixedHeight(32);
        column->addWidget(buttons);
        column->addStretch(1);
        window.show();
        settle();
    }

    QWidget window;
    QLabel *line = nullptr;
    WorkbenchReservedLine *slot = nullptr;
    QWidget *buttons = nullptr;
};

TEST(WorkbenchReservedLineTest, AOneLineMessageComesAndGoesWithoutMovingWhatStandsBelow)
{
    struct Case
    {
        const char *name;
        // A factory, so that each Column gets a fresh label made only when its case runs.
        std::function<QLabel *()> make;
    };
    const Case cases[] = {
        {"a kit text of 11 points", [] { return new WBText(QString(), 11, WBText::Role::danger); }},
        {"a wrapping label of a larger font",
         [] {
             auto *label = new QLabel;
             // The second case uses a plain QLabel with another font size, so a reserved height
             // fixed for the kit's text would not pass.
             label->setWordWrap(true);
             QFont font = label->font();
             font.setPixelSize(15);
             label->setFont(font);
             return label;
         }},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Column column(testCase.make());
        column.line->hide();
        settle();
        const int atRest = column.buttons->y();
        EXPECT_EQ(column.slot->height(), column.slot->reservedHeight());
        column.line->setText(QStringLiteral("请输入 1 至 3650 之间的整数天数。"));
        column.line->show();
        settle();
        EXPECT_EQ(column.buttons->y(), atRest) << "the message shown";
        // Empty but still shown is a state of its own: the label stays in the layout with no text
        // to give it a height.
        column.line->setText(QString());
        settle();
        EXPECT_EQ(column.buttons->y(), atRest) << "the message emptied";
        column.line->hide();
        settle();
        EXPECT_EQ(column.buttons->y(), atRest) << "the line hidden";
    }
}

TEST(WorkbenchReservedLineTest, AMessageLongerThanTheRoomTakesTheLinesItNeeds)
{
    auto *text = new WBText(QString(), 11, WBText::Role::danger);
    Column column(text);
    const int atRest = column.buttons->y();
    // Forty full-width characters at size 11 need about 440 across, more than the 320 of the
    // window, so the text wraps to at least two lines.
    text->setContent(QString(40, QChar(0x5b57)));
    settle();
    EXPECT_GT(column.buttons->y(), atRest);
    // Two lines may come out slightly lower than two reserved heights, hence the allowance of 2.
    EXPECT_GE(column.slot->height(), 2 * column.slot->reservedHeight() - 2);
}

} // namespace WorkbenchReservedLineTestCases
} // namespace QuorvelDarireri
