/*
 * Paints lines of text twice on equal canvases, once with QPainter's own drawText and once through
 * a WorkbenchKeptLine, and requires the two images to be identical at the pixel ratios 1 and 2. A
 * second test sends one kept line through a sequence of texts, fonts and cuts and reads its layout
 * counter after each paint. The kept line is given no font of its own: it takes the painter's, so
 * setFont has to come before the drawing call.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchKeptLine.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <functional>

namespace WorkbenchKeptLineTestCases {

using QuorvelDarireri::WorkbenchKeptLine;

// The canvas is 220 x 60 points, so 440 x 120 pixels at ratio 2; the rects in the tables stay in
// points at either ratio.
QImage picture(double ratio, const std::function<void(QPainter &)> &paint)
{
    QImage image(QSize(220, 60) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // Clears the undefined pixels of a new QImage, which would otherwise enter the comparison.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QColor(20, 30, 40));
    paint(painter);
    return image;
}

TEST(WorkbenchKeptLine, DrawsTheGlyphsQtsOwnTextDrawingDraws)
{
    struct Row
    {
        const char *name;
        QString text;
        int pixelSize;
        QRectF rect;
        int flags;
        /// -1 without eliding.
        int elide;
    };
    const int single = Qt::TextSingleLine;
    // The cut is a number of its own, apart from the rect's width: the row elided to nothing asks
    // for 0 in a rect 110 wide.
    const Row rows[] = {
        {"left and centred", QStringLiteral("内存 12.4 GB"), 13, QRectF(4, 6, 200, 24),
         Qt::AlignLeft | Qt::AlignVCenter, -1},
        {"on a half point", QStringLiteral("共 32 GB"), 11, QRectF(3.5, 10.25, 150, 17),
         Qt::AlignLeft | Qt::AlignVCenter | single, -1},
        {"centred both ways", QStringLiteral("可用"), 12, QRectF(10, 5, 90, 30), Qt::AlignCenter | single, -1},
        {"at the top", QStringLiteral("Quorvel 数据位置"), 15, QRectF(0, 0, 210, 40), Qt::AlignLeft | Qt::AlignTop, -1},
        {"at the bottom", QStringLiteral("Quorvel"), 15, QRectF(0, 0, 210, 40), Qt::AlignLeft | Qt::AlignBottom, -1},
        {"overflowing: clipped", QStringLiteral("~/.local/share/Quorvel/Darireri/a/very/long/path"), 13,
         QRectF(5, 5, 120, 20), Qt::AlignLeft | Qt::AlignVCenter, -1},
        {"taller than its box: clipped", QStringLiteral("高"), 30, QRectF(5, 5, 120, 12),
         Qt::AlignLeft | Qt::AlignVCenter, -1},
        {"elided", QStringLiteral("卡片的标题比卡片本身更宽一些的时候"), 14, QRectF(2, 4, 110, 22),
         Qt::AlignLeft | Qt::AlignVCenter | single, 110},
        {"elided to nothing", QStringLiteral("卡片"), 14, QRectF(2, 4, 110, 22),
         Qt::AlignLeft | Qt::AlignVCenter | single, 0},
        {"empty", QString(), 13, QRectF(0, 0, 100, 20), Qt::AlignLeft | Qt::AlignVCenter, -1},
        {"right-aligned", QStringLiteral("12.4 GB"), 13, QRectF(0, 0, 150, 20),
         Qt::AlignRight | Qt::AlignVCenter | single, -1},
        {"right-aligned after spaces", QStringLiteral("  12.4 GB"), 13, QRectF(0, 0, 150, 20),
         Qt::AlignRight | Qt::AlignVCenter | single, -1},
        {"a break on one line", QStringLiteral("第一行\n第二行"), 13, QRectF(0, 0, 200, 40),
         Qt::AlignLeft | Qt::AlignVCenter | single, -1},
    };
    // Thirteen rows at two ratios make 26 comparisons.
    for (const double ratio : {1.0, 2.0}) {
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(ratio));
            QFont font;
            font.setPixelSize(row.pixelSize);
            const QImage expected = picture(ratio, [&](QPainter &painter) {
                painter.setFont(font);
                // Zero counts as a cut and a negative number as none. The metrics come from the
                // painter after setFont; taken earlier they would measure the painter's previous
                // font.
                const QString shown =
                    row.elide >= 0 ? painter.fontMetrics().elidedText(row.text, Qt::ElideRight, row.elide) : row.text;
                painter.drawText(row.rect, row.flags, shown);
            });
            // A new line for each row and ratio, so nothing laid out for one row can help or spoil
            // the next. Reuse is the other test's subject.
            WorkbenchKeptLine line;
            const QImage kept = picture(ratio, [&](QPainter &painter) {
                painter.setFont(font);
                if (row.elide >= 0)
                    line.drawElided(painter, row.rect, row.flags, row.text, row.elide);
                else
                    line.draw(painter, row.rect, row.flags, row.text);
            });
            EXPECT_EQ(kept, expected);
        }
    }
}

TEST(WorkbenchKeptLine, LaysOutAgainOnlyWhenWhatItShowsChanges)
{
    // Shared by all the steps, since the counter has to carry on from one to the next.
    WorkbenchKeptLine line;
    QFont font;
    font.setPixelSize(13);
    QFont larger = font;
    larger.setPixelSize(15);
    const QRectF rect(0, 0, 120, 20);
    struct Step
    {
        const char *name;
        QString text;
        QFont font;
        int elide;
        // The running total after the step, not the number of layouts the step itself makes.
        int layouts;
    };
    // Each step differs from the one before in one thing at most. The total goes 1, 1, 2, 3, 4, 4,
    // 5: it stands still at the two repeats and grows by one for a new text, a new font, eliding
    // switched on and a new cut.
    const Step steps[] = {
        {"first paint", QStringLiteral("内存"), font, -1, 1},   {"the same again", QStringLiteral("内存"), font, -1, 1},
        {"another text", QStringLiteral("磁盘"), font, -1, 2},  {"another font", QStringLiteral("磁盘"), larger, -1, 3},
        {"elided now", QStringLiteral("磁盘"), larger, 80, 4},  {"the same cut", QStringLiteral("磁盘"), larger, 80, 4},
        {"another cut", QStringLiteral("磁盘"), larger, 20, 5},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        // The returned image is dropped, as the counter alone is checked. Ratio and rect stay the
        // same throughout, so neither can be the cause of a new layout.
        picture(2, [&](QPainter &painter) {
            painter.setFont(step.font);
            if (step.elide >= 0)
                line.drawElided(painter, rect, Qt::AlignLeft | Qt::AlignVCenter, step.text, step.elide);
            else
                line.draw(painter, rect, Qt::AlignLeft | Qt::AlignVCenter, step.text);
        });
        EXPECT_EQ(line.layoutCount(), step.layouts);
    }
}

} // namespace WorkbenchKeptLineTestCases
