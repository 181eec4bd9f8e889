#pragma once

namespace QuorvelDarireri::TestSupport {

/// The quality the pictures kept for people to look at are written at: for PNG, Qt's quality 80 is zlib's fastest
/// level. The pictures stay lossless; a run writes hundreds of them, several megapixels each, and the default level
/// takes about twice as long for files about a quarter smaller.
inline constexpr int kReviewPngQuality = 80;

} // namespace QuorvelDarireri::TestSupport
