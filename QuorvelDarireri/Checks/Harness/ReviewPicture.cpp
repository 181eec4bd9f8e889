/*
 * Encodes a QImage as a complete PNG byte stream in memory and can put that stream on disk. The
 * encoder scans the pixels to choose RGB or RGBA, converts the image once, and feeds zlib row by
 * row to fill a single IDAT chunk. A null image or a zlib failure gives an empty array, which the
 * file writer takes as failure before it touches the path.
 */
#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"

#include <zlib.h>

#include <QSaveFile>
#include <array>
#include <cstring>
#include <vector>

namespace QuorvelDarireri {

namespace {

// PNG stores integers most significant byte first; shifting the bytes out gives that order on any
// host. 300 (0x0000012C) is appended as 00 00 01 2C.
void appendBigEndian(QByteArray &out, quint32 value)
{
    const std::array<char, 4> bytes = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes.data(), qsizetype(bytes.size()));
}

/// One chunk: its length, its type and data, and the CRC of type and data.
void appendChunk(QByteArray &out, const char (&type)[5], const char *data, qsizetype size)
{
    appendBigEndian(out, quint32(size));
    // An offset rather than a pointer, because the appends below may reallocate the buffer. It
    // lies after the length, which the CRC leaves out.
    const qsizetype typeAt = out.size();
    out.append(type, 4);
    out.append(data, size);
    const auto *checked = reinterpret_cast<const Bytef *>(out.constData() + typeAt);
    appendBigEndian(out, quint32(crc32(0, checked, uInt(size + 4))));
}

// Judges the pixels, not the format: an image with an alpha channel that is 255 everywhere still
// counts as opaque.
bool opaque(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return true;
    // Both formats keep alpha in the same place of a 32-bit QRgb, so premultiplied pixels need no
    // conversion just to read it.
    const QImage argb = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_ARGB32_Premultiplied
                            ? image
                            : image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(row[x]) != 255)
                return false;
        }
    }
    return true;
}

} // namespace

QByteArray encodeReviewPicture(const QImage &image)
{
    if (image.isNull())
        return {};
    const bool withAlpha = !opaque(image);
    // RGBA8888 holds straight (unpremultiplied) colour in PNG's byte order; RGB888 likewise without alpha.
    const QImage pixels = image.convertToFormat(withAlpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const int width = pixels.width();
    const int height = pixels.height();
    // The bytes in use, not the stride: QImage pads scan lines to four bytes, so three RGB888
    // pixels use 9 bytes of a 12-byte line.
    const qsizetype rowBytes = qsizetype(width) * (withAlpha ? 4 : 3);

    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    appendBigEndian(header, quint32(width));
    appendBigEndian(header, quint32(height));
    // 8 bits a sample; colour type 6 (RGBA) or 2 (RGB); deflate; adaptive filtering (one filter byte a row); no
    // interlace.
    header.append(char(8)).append(char(withAlpha ? 6 : 2)).append(char(0)).append(char(0)).append(char(0));
    appendChunk(out, "IHDR", header.constData(), header.size());

    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK)
        return {};
    // Room for the worst case of the whole input, so the loop never has to drain output. 100 by 50
    // RGB pixels count as (300 + 1) * 50 = 15050 bytes.
    std::vector<unsigned char> deflated(deflateBound(&stream, uLong((rowBytes + 1) * height)));
    stream.next_out = deflated.data();
    stream.avail_out = uInt(deflated.size());
    std::vector<unsigned char> row(std::size_t(rowBytes) + 1, 0); // filter type 0: the row as it is
    bool ended = false;
    for (int y = 0; y < height; ++y) {
        std::memcpy(row.data() + 1, pixels.constScanLine(y), std::size_t(rowBytes));
        stream.next_in = row.data();
        stream.avail_in = uInt(row.size());
        // Only the last row finishes the stream; in a picture one row high, the first row does so.
        const int result = deflate(&stream, y + 1 == height ? Z_FINISH : Z_NO_FLUSH);
        ended = result == Z_STREAM_END;
        if (result != Z_OK && !ended)
            break;
    }
    const std::size_t written = deflated.size() - stream.avail_out;
    deflateEnd(&stream);
    if (!ended)
        return {};
    appendChunk(out, "IDAT", reinterpret_cast<const char *>(deflated.data()), qsizetype(written));
    appendChunk(out, "IEND", nullptr, 0);
    return out;
}

bool writeReviewPicture(const QImage &image, const QString &path)
{
    const QByteArray encoded = encodeReviewPicture(image);
    if (encoded.isEmpty())
        return false;
    // QSaveFile replaces the target only on commit, so a failed or short write leaves the earlier
    // file in place.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(encoded) == encoded.size() && file.commit();
}

} // namespace QuorvelDarireri
