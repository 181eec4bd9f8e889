// The renders the checks and tests keep: every picture reads back from its PNG pixel for pixel, opaque ones
// without an alpha channel, and a file that cannot be written is reported instead of left half written.

#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <filesystem>

namespace QuorvelDarireri {
namespace ReviewPictureTestCases {

using ZazovoruVodaTests::TemporaryFolder;

/// A picture with gradients, text-like edges and (when asked) translucent parts, as an interface render has.
QImage sample(QSize size, QImage::Format format, bool translucent)
{
    QImage image(size, format);
    // The opaque variant starts from solid white, so blending the antialiased edges leaves every
    // pixel at full alpha; the translucent one starts from nothing, so its edges keep partial
    // alpha.
    image.fill(translucent ? Qt::transparent : Qt::white);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(20, 90, 200, translucent ? 120 : 255));
    gradient.setColorAt(1, QColor(240, 180, 30, translucent ? 200 : 255));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(gradient);
    painter.setPen(QPen(QColor(10, 10, 10, translucent ? 90 : 255), 1.5));
    // The shape covers about four fifths of each side, which leaves background along the right and
    // bottom. In a translucent sample the file therefore has to carry fully transparent pixels
    // too.
    painter.drawRoundedRect(QRectF(QPointF(0.5, 0.5), QSizeF(size) * 0.8), 7, 7);
    painter.drawLine(QPointF(0, size.height() - 1), QPointF(size.width() - 1, 0));
    return image;
}

/// What a reader of the PNG must see: the picture's straight (unpremultiplied) colours.
QImage straight(const QImage &image)
{
    // Both sides of a comparison go through this, because a decoded PNG may come back in another
    // pixel format and images of different formats can compare unequal even when they look the
    // same.
    return image.convertToFormat(QImage::Format_ARGB32);
}

TEST(ReviewPicture, EveryPictureReadsBackPixelForPixel)
{
    struct Case
    {
        const char *name;
        QSize size;
        QImage::Format format;
        bool translucent;
        QByteArray colourType; // IHDR's colour type: 2 RGB, 6 RGBA
    };
    // Alpha is judged by the pixels and not by the format: an opaque picture in a premultiplied
    // ARGB format must still give type 2. The grey row is expected as RGB as well.
    const Case cases[] = {
        {"opaque render at 2x", {1201, 777}, QImage::Format_ARGB32_Premultiplied, false, QByteArray(1, 2)},
        {"translucent panel", {333, 211}, QImage::Format_ARGB32_Premultiplied, true, QByteArray(1, 6)},
        {"opaque format", {640, 3}, QImage::Format_RGB32, false, QByteArray(1, 2)},
        {"straight alpha", {97, 61}, QImage::Format_ARGB32, true, QByteArray(1, 6)},
        {"one pixel", {1, 1}, QImage::Format_ARGB32_Premultiplied, false, QByteArray(1, 2)},
        {"one column", {1, 500}, QImage::Format_RGB888, false, QByteArray(1, 2)},
        {"grey", {120, 80}, QImage::Format_Grayscale8, false, QByteArray(1, 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture = sample(c.size, c.format, c.translucent);
        const QByteArray png = encodeReviewPicture(picture);
        // 33 bytes are the 8-byte signature and the whole IHDR chunk: 4 for its length, 4 for its
        // type, 13 of data and 4 of checksum. Past this point the header can be read at fixed
        // offsets.
        ASSERT_GT(png.size(), 33);
        EXPECT_EQ(png.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
        // Offset 25: the signature, the chunk's length and type, then 9 data bytes for width (4),
        // height (4) and bit depth (1).
        EXPECT_EQ(png.mid(8 + 4 + 4 + 9, 1), c.colourType);

        QImage decoded;
        ASSERT_TRUE(decoded.loadFromData(png, "PNG"));
        ASSERT_EQ(decoded.size(), picture.size());
        EXPECT_TRUE(straight(decoded) == straight(picture));
    }
}

TEST(ReviewPicture, AFileIsReplacedWholeOrReportedAsNotWritten)
{
    TemporaryFolder folder;
    const QString path = QString::fromStdString((folder.path() / "render.png").string());
    {
        // The inner block closes this file before the picture is written. Its content is no PNG,
        // so a picture that reads back can only come from the new write.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write(QByteArray(4096, 'x'));
    }
    const QImage picture = sample({300, 200}, QImage::Format_ARGB32_Premultiplied, false);
    ASSERT_TRUE(writeReviewPicture(picture, path));
    QImage read(path, "PNG");
    EXPECT_TRUE(straight(read) == straight(picture));

    struct Case
    {
        const char *name;
        QImage picture;
        QString path;
    };
    // The three rows fail at different points: nothing to encode, no folder to write into, and a
    // target path that is itself a folder.
    const Case refused[] = {
        {"a null picture", QImage(), QString::fromStdString((folder.path() / "null.png").string())},
        {"a missing folder", picture, QString::fromStdString((folder.path() / "missing" / "render.png").string())},
        {"a folder in the file's place", picture, QString::fromStdString(folder.path().string())},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(writeReviewPicture(c.picture, c.path));
    }
    // A refused picture must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "null.png"));
    // An empty array is how the encoder reports that there was nothing to encode.
    EXPECT_TRUE(encodeReviewPicture(QImage()).isEmpty());
}

} // namespace ReviewPictureTestCases
} // namespace QuorvelDarireri
