#include "QuorvelDarireri/UsagePage/UsageCardGrid.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace QuorvelDarireri;

namespace UsageCardGridTestCases {

TEST(UsageCardGridTest, TheWidthDecidesOneToThreeColumnsAndTheirCardWidth)
{
    const struct
    {
        qreal width;
        int columns;
        qreal cardWidth;
    } rows[] = {
        {507, 1, 507},
        {508, 2, 248},
        {767, 2, 377.5},
        {768, 3, 248},
        {1000, 3, (1000 - 24) / 3.0},
        {2000, 3, (2000 - 24) / 3.0},
        {100, 1, 100},
        {0, 1, 0},
        {-40, 1, 0},
        {std::numeric_limits<qreal>::infinity(), 1, std::numeric_limits<qreal>::infinity()},
        {std::numeric_limits<qreal>::quiet_NaN(), 1, 0},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(UsageCardGrid::columnCount(row.width), row.columns) << row.width;
        if (std::isfinite(row.cardWidth)) {
            EXPECT_NEAR(UsageCardGrid::cardWidth(row.width), row.cardWidth, 1e-9) << row.width;
        }
    }
}

TEST(UsageCardGridTest, TheHeightCountsRowsOfFixedCardsAndRaisesANarrowWidth)
{
    const qreal inf = std::numeric_limits<qreal>::infinity();
    const struct
    {
        const char *name;
        int count;
        qreal width;
        qreal height;
    } rows[] = {
        {"no cards", 0, 1000, 0},
        {"one card", 1, 1000, 236},
        {"four cards in three columns", 4, 1000, 484},
        {"three cards in one column", 3, 400, 732},
        {"six cards in two columns", 6, 600, 3 * 236 + 2 * 12},
        {"a narrow width counts as 248", 2, 100, 484},
        {"an unbounded width counts as 248", 2, inf, 484},
    };
    for (const auto &row : rows)
        EXPECT_EQ(UsageCardGrid::heightFor(row.count, row.width), row.height) << row.name;
}

TEST(UsageCardGridTest, CardsArePlacedRowByRowAtTheirColumnsWidthWhateverTheyAskFor)
{
    QWidget host;
    auto *grid = new UsageCardGrid(&host);
    std::vector<QWidget *> cards;
    for (int index = 0; index < 5; ++index) {
        auto *card = new QWidget(&host);
        // A card asking for another size changes nothing.
        card->setMinimumSize(10, 10);
        card->resize(900, 30);
        grid->addWidget(card);
        cards.push_back(card);
    }
    // A hidden card leaves no gap.
    cards[1]->hide();
    EXPECT_TRUE(grid->hasHeightForWidth());
    EXPECT_EQ(grid->heightForWidth(768), 484);
    EXPECT_EQ(grid->minimumSize().width(), 248);

    grid->setGeometry(QRect(20, 10, 768, 484));
    const QRect expected[] = {
        QRect(20, 10, 248, 236), {}, QRect(280, 10, 248, 236), QRect(540, 10, 248, 236), QRect(20, 258, 248, 236)};
    for (int index = 0; index < 5; ++index)
        if (index != 1) {
            EXPECT_EQ(cards[std::size_t(index)]->geometry(), expected[index]) << index;
        }

    // Bounds narrower than a card give one column of exactly their width.
    grid->setGeometry(QRect(0, 0, 100, 1000));
    EXPECT_EQ(cards[0]->geometry(), QRect(0, 0, 100, 236));
    EXPECT_EQ(cards[2]->geometry(), QRect(0, 248, 100, 236));

    // At 1000 the thirds are fractional: every card takes the same whole width (a card moving to another column
    // must not be laid out again), the gaps stay 12, and the pixel left over lies after the last column.
    grid->setGeometry(QRect(0, 0, 1000, 484));
    EXPECT_EQ(cards[0]->geometry().left(), 0);
    EXPECT_EQ(cards[3]->geometry().right(), 998);
    for (int index : {0, 2, 3, 4})
        EXPECT_EQ(cards[std::size_t(index)]->width(), 325) << index;
    for (const auto &[before, after] : {std::pair{0, 2}, std::pair{2, 3}}) {
        const int gap =
            cards[std::size_t(after)]->geometry().left() - cards[std::size_t(before)]->geometry().right() - 1;
        EXPECT_EQ(gap, 12);
    }
    EXPECT_EQ(cards[4]->geometry().topLeft(), QPoint(0, 248));

    // Margins go around the cards: the columns are counted from the width inside them.
    grid->setContentsMargins(24, 16, 24, 16);
    EXPECT_EQ(grid->heightForWidth(768 + 48), 484 + 32);
    EXPECT_EQ(grid->heightForWidth(767 + 48), 484 + 32);
    grid->setGeometry(QRect(0, 0, 768 + 48, 484 + 32));
    EXPECT_EQ(cards[0]->geometry(), QRect(24, 16, 248, 236));
    EXPECT_EQ(cards[4]->geometry(), QRect(24, 16 + 248, 248, 236));
}

} // namespace UsageCardGridTestCases
