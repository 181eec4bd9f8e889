#include "QuorvelDarireri/NativeViews/DarireriSearchField.h"

#include "QuorvelDarireri/NativeViews/CellMouse.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/Support/DarireriRender.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QSignalSpy>
#include <cmath>

namespace DarireriSearchFieldTestCases {

using QuorvelDarireri::DarireriSearchField;

TEST(DarireriSearchField, TextRectangle)
{
    const QFont font = QuorvelDarireri::darireriFont(13);
    const double line = std::ceil(QFontMetricsF(font).lineSpacing());
    struct Row
    {
        const char *name;
        QRectF bounds;
        QRectF expected;
    };
    const Row rows[] = {
        {"28 high: centred, 10 in, 40 narrower", QRectF(0, 0, 240, 28), QRectF(10, 14 - line / 2, 200, line)},
        {"lower than a line: the bounds' height from their top", QRectF(0, 5, 240, 8), QRectF(10, 5, 200, 8)},
        {"narrower than 40: width 0", QRectF(0, 0, 30, 28), QRectF(10, 14 - line / 2, 0, line)},
    };
    for (const Row &row : rows)
        EXPECT_EQ(DarireriSearchField::textRect(row.bounds, font), row.expected) << row.name;
    EXPECT_EQ(DarireriSearchField::cancelButtonRect(QRectF(0, 0, 240, 28)), QRectF(215, 6, 16, 16));
}

TEST(DarireriSearchField, ClearButtonShowsWithTextAndClears)
{
    DarireriSearchField field(QRect(0, 0, 240, 28));
    field.setPlaceholderText(QStringLiteral("搜索应用"));
    QSignalSpy edits(&field, &QLineEdit::textEdited);
    EXPECT_FALSE(field.showsCancelButton());
    field.setText(QStringLiteral("fire"));
    EXPECT_TRUE(field.showsCancelButton());
    QuorvelDarireriTests::CellMouse::press(field, QPointF(223, 14));
    EXPECT_TRUE(field.text().isEmpty());
    ASSERT_EQ(edits.count(), 1) << "the filter follows the clear button";
    EXPECT_TRUE(edits.front().front().toString().isEmpty());
    EXPECT_FALSE(field.showsCancelButton());
}

TEST(DarireriSearchField, TintFollowsTheAppearance)
{
    for (const bool light : {true, false}) {
        QuorvelDarireriTests::ScopedPalette palette(light);
        DarireriSearchField field(QRect(0, 0, 240, 28));
        const QColor tint = QuorvelDarireriTests::pixelAt(QuorvelDarireriTests::grabView(&field), {120, 3});
        EXPECT_NEAR(tint.alphaF(), 0.065, 0.01) << light;
        EXPECT_EQ(tint.red() > 128, !light) << "black on light, white on dark";
    }
}

} // namespace DarireriSearchFieldTestCases
