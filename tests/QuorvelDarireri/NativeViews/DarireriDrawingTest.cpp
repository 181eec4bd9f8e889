/*
 * Checks symbol and text drawing by painting into transparent images and looking at which pixels
 * gained alpha. One helper paints at a chosen device pixel ratio and another finds the bounds of
 * the result, so expected positions in points must be multiplied by that ratio. Text is also
 * compared pixel for pixel with a line drawn by Qt itself, on first use, from the shared line
 * cache and on another thread. The last test leaves images aside and sends a real window click
 * through a label that covers a button.
 */
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"

#include "QuorvelDarireri/DesignKit/WorkbenchKeptLineCache.h"
#include "QuorvelDarireri/NativeViews/PassthroughLabel.h"
#include "QuorvelDarireri/Support/DarireriRender.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <thread>

namespace DarireriDrawingTestCases {

using namespace QuorvelDarireri;

/// The box of pixels with any alpha, in device pixels; empty when nothing was drawn.
QRect paintedBox(const QImage &image)
{
    // Uniting a null rectangle with a pixel gives just that pixel, so the box grows from the first
    // painted pixel and not from the origin.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                box = box.united(QRect(x, y, 1, 1));
        }
    }
    return box;
}

// Paints in points onto an image of size times ratio pixels. A 16 point square at ratio 4 gives 64
// by 64 pixels, and tests reading pixels must scale their positions alike.
QImage drawn(const QSize &size, const std::function<void(QPainter &)> &paint, qreal ratio = 1)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    // Must come before the painter is made, which takes its scale from the image.
    image.setDevicePixelRatio(ratio);
    // A new QImage holds uninitialised pixels, and stray alpha would count as painted.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter);
    return image;
}

TEST(DarireriDrawingTest, TheMagnifierIsDrawnByHandInTheCentredSquare)
{
    struct Case
    {
        const char *name;
        QRectF rect;
        QRectF lens;
        QPointF from;
        QPointF to;
        qreal width;
    };
    // The figure is sized by the largest centred square and scales with it. In 32 by 16 the square
    // is 16 wide and starts at (32 - 16) / 2 = 8, so the lens moves from x 1.25 to 9.25 and keeps
    // its size. In 32 by 32 each number of the first case doubles: 10.5 becomes 21 and 1.65
    // becomes 3.3.
    const Case cases[] = {
        {"16 square", QRectF(0, 0, 16, 16), QRectF(1.25, 1.25, 10.5, 10.5), {10.1, 10.1}, {14.75, 14.75}, 1.65},
        {"wide 32 by 16", QRectF(0, 0, 32, 16), QRectF(9.25, 1.25, 10.5, 10.5), {18.1, 10.1}, {22.75, 14.75}, 1.65},
        {"32 square", QRectF(0, 0, 32, 32), QRectF(2.5, 2.5, 21, 21), {20.2, 20.2}, {29.5, 29.5}, 3.3},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        const MagnifierFigure figure = magnifierFigure(row.rect);
        EXPECT_NEAR(figure.lens.x(), row.lens.x(), 1e-9);
        EXPECT_NEAR(figure.lens.y(), row.lens.y(), 1e-9);
        EXPECT_NEAR(figure.lens.width(), row.lens.width(), 1e-9);
        EXPECT_NEAR(figure.handleStart.x(), row.from.x(), 1e-9);
        EXPECT_NEAR(figure.handleEnd.y(), row.to.y(), 1e-9);
        EXPECT_NEAR(figure.lineWidth, row.width, 1e-9);
    }
    // Drawn: the lens at the upper left, the handle reaching the lower right corner.
    const QImage image = drawn(
        QSize(16, 16),
        [](QPainter &painter) {
            drawSymbol(painter, QStringLiteral("magnifyingglass"), QRectF(0, 0, 16, 16), Qt::black);
        },
        4);
    // The lens spans 1.25 to 11.75, so its middle is 6.5. At ratio 4 the top of the ring is read
    // at pixel (26, 5).
    EXPECT_GT(qAlpha(image.pixel(int(6.5 * 4), int(1.25 * 4))), 0) << "top of the lens";
    EXPECT_EQ(qAlpha(image.pixel(int(6.5 * 4), int(6.5 * 4))), 0) << "inside the lens is empty";
    // The point (14, 14) lies on the diagonal handle, which runs from 10.1 to 14.75.
    EXPECT_GT(qAlpha(image.pixel(int(14 * 4), int(14 * 4))), 0) << "the handle";
    EXPECT_EQ(qAlpha(image.pixel(int(14 * 4), int(2 * 4))), 0) << "nothing at the upper right";
}

TEST(DarireriDrawingTest, UnknownNamesDrawNothingAndKnownOnesKeepTheirAspect)
{
    // The first name only begins with a known one, so a match on the prefix would be caught here.
    for (const char *name : {"magnifyingglassx", "no.such.symbol", ""}) {
        SCOPED_TRACE(name);
        const QImage image = drawn(QSize(40, 20), [name](QPainter &painter) {
            drawSymbol(painter, QString::fromLatin1(name), QRectF(0, 0, 40, 20), Qt::black);
        });
        EXPECT_TRUE(paintedBox(image).isEmpty());
    }
    // A wide, short rectangle: sized by the height and centred horizontally.
    const QImage wide = drawn(QSize(60, 20), [](QPainter &painter) {
        drawSymbol(painter, QStringLiteral("folder"), QRectF(0, 0, 60, 20), Qt::black);
    });
    const QRect box = paintedBox(wide);
    ASSERT_FALSE(box.isEmpty());
    // A square of height 20 centred in 60 points covers x 20 to 40. The ratio is 1, so pixels and
    // points agree.
    EXPECT_GE(box.left(), 20);
    EXPECT_LE(box.right(), 40);
    EXPECT_NEAR(box.center().x(), 30, 2);
}

TEST(DarireriDrawingTest, TextStaysOnOneLineInsideItsRectangle)
{
    const QString longText = QStringLiteral("一段很长很长的文字，会在矩形的末尾被截断并以省略号结束");
    const QImage image = drawn(
        QSize(200, 40), [&](QPainter &painter) { drawText(painter, longText, QRectF(10, 10, 120, 20), Qt::black); }, 2);
    const QRect box = paintedBox(image);
    ASSERT_FALSE(box.isEmpty());
    // At ratio 2 the rectangle covers pixels 20 to 260 across and 20 to 60 down. The vertical
    // bounds allow two more pixels on either side.
    EXPECT_GE(box.left(), 20);
    EXPECT_LE(box.right(), 260);
    EXPECT_GE(box.top(), 18);
    EXPECT_LE(box.bottom(), 62);
    const QFontMetricsF metrics(darireriFont(12));
    // Confirms that the text is too wide for 120 points at size 12: elidedText returns text that
    // fits unchanged, without the ellipsis character U+2026.
    EXPECT_TRUE(metrics.elidedText(longText, Qt::ElideRight, 120).endsWith(QChar(0x2026)));

    const QImage empty = drawn(
        QSize(100, 20), [](QPainter &painter) { drawText(painter, QString(), QRectF(0, 0, 100, 20), Qt::black); });
    EXPECT_TRUE(paintedBox(empty).isEmpty());
}

TEST(DarireriDrawingTest, KeptNamesDrawAsQtDrawsTheElidedLineOnEveryThread)
{
    struct Case
    {
        const char *name;
        QString text;
        QRectF rect;
        Qt::Alignment alignment;
        qreal points;
        QFont::Weight weight;
        qreal ratio;
    };
    // Mixes scripts and is too wide for the 108 point rectangle, so it takes the eliding path.
    const QString longName = QStringLiteral("一段很长很长的应用名称 Visual Studio Code Insiders");
    const Case cases[] = {
        {"a name that fits, centred", QStringLiteral("终端"), QRectF(6, 91, 108, 20), Qt::AlignHCenter, 12,
         QFont::Medium, 2},
        {"a name cut with an ellipsis", longName, QRectF(6, 91, 108, 20), Qt::AlignHCenter, 12, QFont::Medium, 2},
        {"a detail at the left, 1x", QStringLiteral("/usr/share/applications"), QRectF(6.5, 111, 90, 15), Qt::AlignLeft,
         10, QFont::Normal, 1},
        {"a figure at the right", QStringLiteral("12"), QRectF(0, 2.5, 18, 18), Qt::AlignRight, 9, QFont::Bold, 2},
    };
    // The reference image: Qt measures, elides and draws the line afresh, using the same font,
    // rectangle and alignment as the function under test.
    const auto qtDrawn = [](const Case &c) {
        return drawn(
            QSize(140, 140),
            [&](QPainter &painter) {
                const QFont font = darireriFont(c.points, c.weight);
                painter.setFont(font);
                painter.setPen(Qt::black);
                painter.drawText(c.rect, int(c.alignment | Qt::AlignTop | Qt::TextSingleLine),
                                 QFontMetricsF(font).elidedText(c.text, Qt::ElideRight, c.rect.width()));
            },
            c.ratio);
    };
    const auto ours = [](const Case &c) {
        return drawn(
            QSize(140, 140),
            [&](QPainter &painter) { drawText(painter, c.text, c.rect, Qt::black, c.alignment, c.points, c.weight); },
            c.ratio);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage expected = qtDrawn(c);
        // Two blank images would compare equal, so the reference must have painted something.
        ASSERT_FALSE(paintedBox(expected).isEmpty());
        EXPECT_TRUE(ours(c) == expected);
        // Drawn again, the name comes from its kept layout: nothing is measured or elided anew.
        const int measured = WorkbenchKeptLineCache::shared().measureCount();
        EXPECT_TRUE(ours(c) == expected);
        // The cache is shared by the whole process and earlier cases have already added to its
        // count, so only the difference across the second drawing means anything.
        EXPECT_EQ(WorkbenchKeptLineCache::shared().measureCount(), measured);
        // A tile painted away from the interface thread draws the same line through Qt.
        QImage elsewhere;
        std::thread painter([&] { elsewhere = ours(c); });
        // The image may be read only after the join, once the other thread has finished writing
        // it.
        painter.join();
        EXPECT_TRUE(elsewhere == expected);
    }
}

TEST(DarireriDrawingTest, AClickOnAPassthroughLabelReachesTheButtonBeneath)
{
    QWidget window;
    window.resize(200, 100);
    QPushButton button(QStringLiteral("按钮"), &window);
    button.setGeometry(10, 10, 120, 40);
    PassthroughLabel label(QStringLiteral("标签"), &window);
    label.setGeometry(0, 0, 200, 100);
    // The label covers the whole window and lies on top, so a label that took the mouse would be
    // found in place of the button.
    label.raise();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.childAt(QPoint(50, 30)), &button);

    QSignalSpy clicks(&button, &QPushButton::clicked);
    // Sent to the window and not to the button, so that Qt's own hit testing chooses the receiver.
    // The point (50, 30) is inside the button, which spans x 10 to 130 and y 10 to 50.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_EQ(clicks.count(), 1);
}

} // namespace DarireriDrawingTestCases
