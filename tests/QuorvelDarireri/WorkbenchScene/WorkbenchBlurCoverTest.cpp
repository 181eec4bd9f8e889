#include "QuorvelDarireri/WorkbenchScene/WorkbenchBlurCover.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <random>
#include <vector>

namespace QuorvelDarireri {
namespace {

/// One box pass of half-width `r` along a line of `count` pixels, each output the window's plain sum divided down,
/// pixels past the ends counting as transparent: the blur's definition, summed afresh for every pixel.
std::vector<QRgb> boxLine(const std::vector<QRgb> &line, int r)
{
    const int count = int(line.size());
    const int window = 2 * r + 1;
    std::vector<QRgb> out(line.size());
    for (int i = 0; i < count; ++i) {
        quint32 a = 0, red = 0, g = 0, b = 0;
        for (int j = i - r; j <= i + r; ++j)
            if (j >= 0 && j < count)
                a += qAlpha(line[j]), red += qRed(line[j]), g += qGreen(line[j]), b += qBlue(line[j]);
        out[i] = qRgba(int(red / window), int(g / window), int(b / window), int(a / window));
    }
    return out;
}

/// Three passes along every row, then three down every column.
QImage referenceBlur(const QImage &picture, int r)
{
    QImage image = picture.copy();
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::vector<QRgb> line(row, row + image.width());
        for (int pass = 0; pass < 3; ++pass)
            line = boxLine(line, r);
        std::copy(line.begin(), line.end(), row);
    }
    for (int x = 0; x < image.width(); ++x) {
        std::vector<QRgb> line(std::size_t(image.height()));
        for (int y = 0; y < image.height(); ++y)
            line[y] = reinterpret_cast<const QRgb *>(image.constScanLine(y))[x];
        for (int pass = 0; pass < 3; ++pass)
            line = boxLine(line, r);
        for (int y = 0; y < image.height(); ++y)
            reinterpret_cast<QRgb *>(image.scanLine(y))[x] = line[y];
    }
    return image;
}

/// A picture of premultiplied noise, so that every pixel of a wrong window or a wrong edge shows.
QImage noise(QSize size, unsigned seed)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 random(seed);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = int(random() % 256);
            const auto channel = [&] { return alpha == 0 ? 0 : int(random() % unsigned(alpha + 1)); };
            row[x] = qRgba(channel(), channel(), channel(), alpha);
        }
    }
    return image;
}

int halfWidth(qreal radius)
{
    return std::max(1, int(std::lround(std::sqrt(4.0 * radius * radius + 1.0) / 2.0 - 0.5)));
}

} // namespace

// The blur a dialog lays over the page gives exactly the pixels its definition gives, up to the picture's edges,
// in pictures narrower or shorter than the box and in a single row or column.
TEST(WorkbenchBlurCoverTest, TheBoxBlurGivesTheDefinitionsPixels)
{
    struct Case
    {
        const char *name;
        QSize size;
        qreal radius;
    };
    const Case cases[] = {
        {"a page's picture", QSize(97, 61), 4},
        {"the default cover's blur", QSize(64, 48), WorkbenchBlurCover::kDefaultRadius},
        {"a small blur", QSize(33, 40), 1},
        {"a wide blur", QSize(90, 70), 30},
        {"narrower and shorter than the box", QSize(3, 2), 6},
        {"a single row", QSize(50, 1), 3},
        {"a single column", QSize(1, 50), 3},
    };
    unsigned seed = 7;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = noise(c.size, ++seed);
        const QImage expected = referenceBlur(picture, halfWidth(c.radius));
        const QImage blurred = WorkbenchBlurCover::boxBlurred(picture, c.radius);
        ASSERT_EQ(blurred.size(), c.size);
        ASSERT_EQ(blurred.format(), QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(blurred, expected);
    }
}

// A picture handed over whole (the cover's own, a whole window at the screen's ratio) is blurred in its own memory,
// so no second picture stands beside it while a dialog opens; one still held elsewhere is left as it was.
TEST(WorkbenchBlurCoverTest, AHandedOverPictureIsBlurredInItsOwnMemory)
{
    QImage picture = noise(QSize(120, 80), 3);
    picture.setDevicePixelRatio(2);
    const QImage expected = referenceBlur(picture, halfWidth(4));
    const uchar *memory = picture.constBits();
    const QImage blurred = WorkbenchBlurCover::boxBlurred(std::move(picture), 4);
    EXPECT_EQ(blurred.constBits(), memory);
    EXPECT_EQ(blurred.devicePixelRatio(), 2);
    EXPECT_EQ(blurred, expected);

    const QImage held = noise(QSize(40, 30), 4);
    const QImage before = held.copy();
    const QImage other = WorkbenchBlurCover::boxBlurred(held, 4);
    EXPECT_EQ(held, before);
    EXPECT_NE(other.constBits(), held.constBits());
}

} // namespace QuorvelDarireri
