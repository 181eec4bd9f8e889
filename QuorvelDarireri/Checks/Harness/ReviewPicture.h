#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace QuorvelDarireri {

/// The pictures the checks and tests keep for people to look at (renders of pages, dialogs and states), written as
/// lossless PNG.
///
/// A run writes hundreds of them, several megapixels each, and Qt's writer spent most of its time choosing a filter
/// for every row (libpng tries all five) and unpremultiplying pixels one at a time. These pictures are flat
/// interface renders: rows taken as they are, deflated at zlib's fastest level, come out about as small in a third
/// of the time. An opaque picture is written without its alpha channel.
///
/// Any reader of PNG (Qt's among them) reads them back pixel for pixel.
QByteArray encodeReviewPicture(const QImage &image);

/// Writes `encodeReviewPicture(image)` to `path`, replacing what was there. False when the picture is null or the
/// file cannot be written whole.
bool writeReviewPicture(const QImage &image, const QString &path);

} // namespace QuorvelDarireri
