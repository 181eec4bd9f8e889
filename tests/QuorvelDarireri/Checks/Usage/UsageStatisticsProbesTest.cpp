// The usage suite's press: only an element that can be pressed takes it (a button, or a whole card offering the
// accessible press action); a label or a plain container with the identifier is passed over and answers nothing.

#include "QuorvelDarireri/Checks/Usage/UsageStatisticsProbes.h"

#include "QuorvelDarireri/UsagePage/UsageCardSurface.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <vector>

namespace QuorvelDarireri {
namespace UsageStatisticsProbesTestCases {

namespace Probes = UsageStatisticsProbes;

TEST(UsageStatisticsProbes, APressReachesOnlyAnElementThatCanBePressed)
{
    QWidget root;
    auto *label = new QLabel(QStringLiteral("用量"), &root);
    label->setObjectName(QStringLiteral("only-label"));
    auto *plain = new QWidget(&root);
    plain->setObjectName(QStringLiteral("only-plain"));
    // A label first in tree order, then the button that carries the same identifier.
    auto *shadow = new QLabel(QStringLiteral("卡片"), &root);
    shadow->setObjectName(QStringLiteral("shared"));
    auto *button = new QPushButton(QStringLiteral("打开"), &root);
    button->setObjectName(QStringLiteral("shared"));
    auto *card = new UsageCardSurface(&root);
    card->setObjectName(QStringLiteral("card"));
    auto *disabled = new UsageCardSurface(&root);
    disabled->setObjectName(QStringLiteral("disabled-card"));
    disabled->setEnabled(false);
    int buttonClicks = 0;
    int cardClicks = 0;
    int disabledClicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++buttonClicks; });
    QObject::connect(card, &UsageCardSurface::clicked, [&] { ++cardClicks; });
    QObject::connect(disabled, &UsageCardSurface::clicked, [&] { ++disabledClicks; });

    struct Case
    {
        const char *identifier;
        bool pressed;
    };
    for (const Case &item : {Case{"only-label", false}, Case{"only-plain", false}, Case{"missing", false},
                             Case{"shared", true}, Case{"card", true}, Case{"disabled-card", false}})
        EXPECT_EQ(Probes::press(QString::fromLatin1(item.identifier), &root), item.pressed) << item.identifier;
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(cardClicks, 1);
    EXPECT_EQ(disabledClicks, 0);
}

TEST(UsageStatisticsProbes, TheFirstButtonWithTheLabelAnswersThePressEvenWhenItRefuses)
{
    QWidget root;
    auto *first = new QPushButton(QStringLiteral("编辑连接"), &root);
    auto *second = new QPushButton(QStringLiteral("编辑连接"), &root);
    int firstClicks = 0;
    int secondClicks = 0;
    QObject::connect(first, &QPushButton::clicked, [&] { ++firstClicks; });
    QObject::connect(second, &QPushButton::clicked, [&] { ++secondClicks; });
    const std::vector<QWidget *> walk = Probes::elements(&root);
    ASSERT_LT(std::find(walk.begin(), walk.end(), first), std::find(walk.begin(), walk.end(), second));

    first->setEnabled(false);
    EXPECT_FALSE(Probes::pressLabelled(QStringLiteral("编辑连接"), &root)) << "the disabled first button refuses";
    EXPECT_EQ(secondClicks, 0) << "no later button of the label is pressed in its place";
    first->setEnabled(true);
    EXPECT_TRUE(Probes::pressLabelled(QStringLiteral("编辑连接"), &root));
    EXPECT_EQ(firstClicks, 1);
    EXPECT_EQ(secondClicks, 0) << "two buttons of one label never both take a press";
}

// A whole card pressed as a button is named by what it shows: a screen reader says the card's texts on screen, not
// an empty button; a name given to the card stays its name.
TEST(UsageStatisticsProbes, AWholeCardButtonIsNamedByTheTextsItShows)
{
    QWidget root;
    auto *card = new UsageCardSurface(&root);
    new QLabel(QStringLiteral("Claude"), card);
    auto *hidden = new QLabel(QStringLiteral("尚未读取"), card);
    hidden->hide();
    new QLabel(QStringLiteral("剩余 58%"), card);
    new QLabel(QStringLiteral("  "), card);
    root.show();
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(card);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Claude，剩余 58%"));

    card->setAccessibleName(QStringLiteral("Claude 订阅"));
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Claude 订阅"));
}

TEST(UsageStatisticsProbes, ClaudePrecedesCodexInReadingOrderByTheirTopEdges)
{
    // Frames are y-down here: a card's top edge is its y. A row is the cards whose tops lie within a point.
    struct Case
    {
        const char *name;
        std::optional<QRect> claude;
        std::optional<QRect> codex;
        bool precedes;
    };
    const Case cases[] = {
        {"one row, Claude left", QRect(0, 100, 300, 236), QRect(312, 100, 300, 236), true},
        {"one row, Codex left", QRect(312, 100, 300, 236), QRect(0, 100, 300, 236), false},
        {"one row, Codex left and taller", QRect(312, 100, 300, 236), QRect(0, 100, 300, 300), false},
        {"one row, Claude left and taller", QRect(0, 100, 300, 300), QRect(312, 101, 300, 236), true},
        {"Claude a row higher", QRect(312, 100, 300, 236), QRect(0, 348, 300, 236), true},
        {"Claude a row lower", QRect(0, 348, 300, 236), QRect(312, 100, 300, 236), false},
        {"no Claude card", std::nullopt, QRect(0, 100, 300, 236), false},
        {"no Codex card", QRect(0, 100, 300, 236), std::nullopt, false},
    };
    for (const Case &row : cases)
        EXPECT_EQ(Probes::claudePrecedesCodex(row.claude, row.codex), row.precedes) << row.name;
}

} // namespace UsageStatisticsProbesTestCases
} // namespace QuorvelDarireri
