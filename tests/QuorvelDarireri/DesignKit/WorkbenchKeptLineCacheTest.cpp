// The kept one-line texts of the painting helpers: drawn from lines laid out once, they must keep drawing and
// measuring what Qt's own measuring, eliding and text drawing give, call after call, as the width, the font, the
// alignment, the elision and the resolution change; and a line met again is not measured again.
#include "QuorvelDarireri/DesignKit/WorkbenchKeptLineCache.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <functional>

namespace WorkbenchKeptLineCacheTestCases {

using QuorvelDarireri::WorkbenchKeptLineCache;
using Elision = WorkbenchKeptLineCache::Elision;

// The canvas is 240 x 60 points, which at ratio 2 makes 480 x 120 pixels, while the callback keeps
// drawing in points. Both the expected and the kept drawing are made here, so pen, hint and ground
// are alike and a difference between two pictures can come from the text drawing alone.
QImage picture(double ratio, const std::function<void(QPainter &)> &paint)
{
    QImage image(QSize(240, 60) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels; without this fill two equal drawings could compare
    // unequal where no glyph falls.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QColor(30, 40, 50));
    paint(painter);
    return image;
}

/// What the helpers drew before their lines were kept: Qt measures, elides and draws on every call.
qreal drawnByQt(QPainter &painter, const QRectF &rect, int flags, const QString &text, const QFont &font,
                Elision elision, Qt::TextElideMode mode)
{
    const QFontMetricsF metrics(font);
    QString shown = text;
    // Elision::always hands the text to elidedText in the caller's mode, which returns a fitting
    // text whole. Under the other elision the text is cut when its advance exceeds the rect, and
    // then at the right, whatever the mode says.
    if (elision == Elision::always)
        shown = metrics.elidedText(text, mode, rect.width());
    else if (metrics.horizontalAdvance(text) > rect.width())
        shown = metrics.elidedText(text, Qt::ElideRight, rect.width());
    painter.setFont(font);
    painter.drawText(rect, flags, shown);
    // The width is taken after eliding, so a cut line reports the advance of what was drawn, not
    // that of its full text.
    return metrics.horizontalAdvance(shown);
}

// Sized in pixels rather than points, so the glyph size does not follow the screen's DPI.
QFont pixelFont(int size, bool bold = false)
{
    QFont font;
    font.setPixelSize(size);
    font.setBold(bold);
    return font;
}

TEST(WorkbenchKeptLineCache, EachCallDrawsAndMeasuresWhatQtGivesForThatCall)
{
    struct Call
    {
        const char *name;
        QString text;
        QFont font;
        QRectF rect;
        int flags;
        Elision elision;
        // Matters to drawnByQt under Elision::always alone.
        Qt::TextElideMode mode;
        double ratio;
    };
    const QString title = QStringLiteral("本周待办 · 12 项未完成的提醒");
    const QString path = QStringLiteral("/home/dev/work/area-17/项目文件-4411.log");
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const int single = left | Qt::TextSingleLine;
    // One run through the same cache: a line met again under another width, font, alignment, elision or ratio must
    // not be drawn as it was the time before.
    const Call calls[] = {
        {"fits", title, pixelFont(13), QRectF(4, 8, 230, 24), left, Elision::whenWider, Qt::ElideRight, 2},
        {"the same line again", title, pixelFont(13), QRectF(4, 8, 230, 24), left, Elision::whenWider, Qt::ElideRight,
         2},
        {"narrower: elided", title, pixelFont(13), QRectF(4, 8, 90, 24), left, Elision::whenWider, Qt::ElideRight, 2},
        {"narrower still: elided shorter", title, pixelFont(13), QRectF(4, 8, 50, 24), left, Elision::whenWider,
         Qt::ElideRight, 2},
        {"wide again: whole", title, pixelFont(13), QRectF(4, 8, 230, 24), left, Elision::whenWider, Qt::ElideRight, 2},
        {"another font", title, pixelFont(15, true), QRectF(4, 8, 230, 24), left, Elision::whenWider, Qt::ElideRight,
         2},
        {"centred", QStringLiteral("12.4 GB"), pixelFont(13), QRectF(0, 0, 240, 40), Qt::AlignCenter,
         Elision::whenWider, Qt::ElideRight, 2},
        {"right-aligned", QStringLiteral("12.4 GB"), pixelFont(13), QRectF(0, 0, 240, 40),
         Qt::AlignRight | Qt::AlignVCenter, Elision::whenWider, Qt::ElideRight, 2},
        {"at the ratio 1", QStringLiteral("12.4 GB"), pixelFont(13), QRectF(0, 0, 240, 40),
         Qt::AlignRight | Qt::AlignVCenter, Elision::whenWider, Qt::ElideRight, 1},
        {"a break: two lines as Qt draws them", QStringLiteral("第一行\n第二行"), pixelFont(13), QRectF(0, 0, 240, 60),
         left, Elision::whenWider, Qt::ElideRight, 2},
        {"a break on one line", QStringLiteral("第一行\n第二行"), pixelFont(13), QRectF(0, 0, 240, 30), single,
         Elision::always, Qt::ElideRight, 2},
        {"always elided, fitting", path, pixelFont(12), QRectF(0, 0, 240, 30), single, Elision::always, Qt::ElideMiddle,
         2},
        {"always elided in the middle", path, pixelFont(12), QRectF(0, 0, 120, 30), single, Elision::always,
         Qt::ElideMiddle, 2},
        {"the same width elided at the left", path, pixelFont(12), QRectF(0, 0, 120, 30), single, Elision::always,
         Qt::ElideLeft, 2},
        {"elided to nothing", path, pixelFont(12), QRectF(0, 0, 4, 30), single, Elision::always, Qt::ElideRight, 2},
        {"empty", QString(), pixelFont(13), QRectF(0, 0, 100, 20), left, Elision::whenWider, Qt::ElideRight, 2},
    };
    // One cache serves all the rows, so their order is part of the test: the title in the 13 pixel
    // font comes at the widths 230, 230, 90, 50 and 230 again, and an elided text kept from the 50
    // point row would show up as a wrong picture in the last of these. A cache made per row would
    // hide that.
    WorkbenchKeptLineCache cache;
    for (const Call &call : calls) {
        SCOPED_TRACE(call.name);
        qreal expectedWidth = 0;
        const QImage expected = picture(call.ratio, [&](QPainter &painter) {
            expectedWidth = drawnByQt(painter, call.rect, call.flags, call.text, call.font, call.elision, call.mode);
        });
        // Filled from inside the callback, which picture runs before it returns; the comparison
        // below therefore has to come after both pictures.
        qreal width = 0;
        const QImage kept = picture(call.ratio, [&](QPainter &painter) {
            width = cache.draw(painter, call.rect, call.flags, call.text, call.font, call.elision, call.mode);
        });
        // Compared without a tolerance: the kept width has to be the very number Qt's metrics
        // give, not one near it.
        EXPECT_EQ(width, expectedWidth);
        EXPECT_EQ(kept, expected);
    }
}

TEST(WorkbenchKeptLineCache, ALineDrawnAgainIsNotMeasuredAgain)
{
    WorkbenchKeptLineCache cache;
    // Left unfilled, since this test reads counters and no pixels.
    QImage image(QSize(200, 40), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const QFont font = pixelFont(13);
    // Six calls in all. Measuring afresh on each of them would count three per frame, nine by the
    // end, instead of the three expected below.
    for (int frame = 0; frame < 3; ++frame) {
        cache.draw(painter, QRectF(0, 0, 200, 20), Qt::AlignLeft, QStringLiteral("内存 12.4 GB"), font,
                   Elision::whenWider);
        cache.draw(painter, QRectF(0, 20, 60, 20), Qt::AlignLeft | Qt::TextSingleLine,
                   QStringLiteral("/home/dev/Downloads/下载-17.log"), font, Elision::always, Qt::ElideMiddle);
    }
    // The first line's width and text, the second's elision: three measurings, whatever the number of frames.
    EXPECT_EQ(cache.measureCount(), 3);
    // Entries are counted by line, not by call: six draws of two different lines leave two.
    EXPECT_EQ(cache.size(), 2);
}

TEST(WorkbenchKeptLineCache, FiguresThatChangeEverySecondStayWithinItsBoundAndStillDrawAsQtDraws)
{
    WorkbenchKeptLineCache cache;
    const QFont font = pixelFont(12);
    const QRectF rect(0, 0, 120, 20);
    // Gives a different text for each second, both fields padded to two digits: 75 becomes
    // 09:01:15. Distinct texts are what force new entries into the cache.
    const auto clock = [](int second) {
        return QStringLiteral("09:%1:%2")
            .arg(second / 60, 2, 10, QLatin1Char('0'))
            .arg(second % 60, 2, 10, QLatin1Char('0'));
    };
    // Three times as many texts as the cache may hold, so it has to drop entries while it is in
    // use.
    for (int second = 0; second < 3 * WorkbenchKeptLineCache::kCapacity; ++second) {
        QImage image(QSize(120, 20), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        const qreal width = cache.draw(painter, rect, Qt::AlignLeft, clock(second), font, Elision::whenWider);
        // The plain advance is the right expectation because the figure fits the 120 points and
        // stays uncut. ASSERT ends the test at the first wrong second instead of repeating the
        // failure for the rest.
        ASSERT_EQ(width, QFontMetricsF(font).horizontalAdvance(clock(second))) << second;
    }
    EXPECT_LE(cache.size(), WorkbenchKeptLineCache::kCapacity);
    // The first figure was pushed out long ago; drawn again, it is what Qt draws.
    const QImage expected = picture(1, [&](QPainter &painter) {
        drawnByQt(painter, rect, Qt::AlignLeft, clock(0), font, Elision::whenWider, Qt::ElideRight);
    });
    // The mode is left to its default here; drawnByQt above is given one, but does not read it
    // under Elision::whenWider.
    const QImage kept = picture(
        1, [&](QPainter &painter) { cache.draw(painter, rect, Qt::AlignLeft, clock(0), font, Elision::whenWider); });
    EXPECT_EQ(kept, expected);
}

} // namespace WorkbenchKeptLineCacheTestCases
