#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

/// The geometry judgements of the cleaning page suite, as pure functions of frames so that tables of hand-made
/// frames hold them. Frames are Qt screen rectangles in logical pixels, y growing downwards: a frame's top edge is
/// `top()`, "above" means a smaller y. An absent element is an absent frame, never an empty rectangle.
namespace SpaceCleaningNativeLayout {

using Frame = std::optional<QRectF>;
/// The frame of an identifier in the page under judgement.
using FrameOf = std::function<Frame(const QString &identifier)>;
/// The accessible texts of an identifier and everything below it, joined by single blanks.
using TextOf = std::function<QString(const QString &identifier)>;
/// An ordered list of verdicts; the caller records each under a prefix of its own.
using Verdicts = std::vector<std::pair<bool, QString>>;
/// One coordinate of a rectangle (left, top, width ...).
using Measure = double (*)(const QRectF &);

double leftOf(const QRectF &frame);
double topOf(const QRectF &frame);
double rightOf(const QRectF &frame);
double bottomOf(const QRectF &frame);
double widthOf(const QRectF &frame);
double heightOf(const QRectF &frame);

/// `outer` grown by `outset` on every side contains `inner`; touching edges count as inside.
bool containsWithin(const QRectF &outer, const QRectF &inner, double outset = 0);
/// The two rectangles share area (touching along an edge does not overlap).
bool overlaps(const QRectF &a, const QRectF &b);

/// The seven preparation-page verdicts; the page is two-column when the home scroll is at least 760 wide.
Verdicts checkPreparationLayout(const FrameOf &frameOf);
/// The three scope-tile verdicts; `tileIdentifiers` and `shortTitles` are the six scope groups in order.
Verdicts checkScopeCardLayout(const FrameOf &frameOf, const TextOf &textOf, const QStringList &tileIdentifiers,
                              const QStringList &shortTitles);
/// The four large-file setup verdicts.
Verdicts checkLargeFileSetupLayout(const FrameOf &frameOf, const TextOf &textOf);
/// The selection footer: three verdicts while a permanent confirmation shows, six otherwise.
Verdicts checkSelectionFooterLayout(const FrameOf &frameOf);

/// One frame per identifier, in order.
std::vector<Frame> framesOf(const QStringList &identifiers, const FrameOf &frameOf);
/// Every identifier has a baseline and a current frame whose left edge and both measures differ by less than 1.
bool framesShareEdges(const QStringList &identifiers, const std::vector<Frame> &baseline, const FrameOf &frameOf,
                      Measure first, Measure second);

/// What the suite reads of a page scroller: its own frame, its clip (viewport) frame, its document's frame (absent
/// without a document) and whether its scrollers are the overlay kind that reserve no track.
struct ScrollerReading
{
    QRectF bounds;
    QRectF clip;
    Frame document;
    bool overlay = false;
};
/// The clip width differs from the earlier one by less than 1; nothing without an earlier clip frame.
std::optional<bool> matchesClipWidth(const Frame &earlierClip, const ScrollerReading &now);
/// Nothing without a scroller; true only when the clip's and the document's left edge and width each stay within 1
/// (strictly) of the earlier frames, the scrollers are overlay and the clip is as wide as the scroller (within 1).
std::optional<bool> keepsScrollEdges(const std::optional<ScrollerReading> &now, const Frame &earlierClip,
                                     const Frame &earlierDocument);

/// Every frame's vertical centre lies less than 2 from the first one's.
bool centersAligned(const std::vector<QRectF> &frames);
/// Height within 1 (strictly) of 32.
std::optional<bool> isFullHeightTarget(const Frame &frame);
/// Width within 2 (strictly) of 286.
std::optional<bool> isDetailCardWidth(const Frame &frame);
/// Width of 196 or more.
std::optional<bool> isWideSearchField(const Frame &frame);
/// Width of 120 or more and height of 28 or more.
std::optional<bool> isStyledButton(const Frame &frame);
/// The visible-selection control and a row checkbox share one column; the control is 20 to 28 wide.
bool selectionControlsShareColumn(const Frame &selectVisible, const Frame &rowCheckbox);
/// The detail card starts 12 (within 2, strictly) right of the result surface and does not overlap it.
std::optional<bool> detailCardKeepsColumnGap(const Frame &resultSurface, const Frame &detailSurface);
/// `container` grown by `outset` contains `element`; nothing when either is absent.
std::optional<bool> containedIn(const Frame &container, const Frame &element, double outset);
/// Left edge, top edge, width and height each within 1 (strictly) of the recorded frame.
bool frameMatchesRecorded(const Frame &recorded, const Frame &now);

/// Byte positions whose values differ by 3 or more; nothing when a sample is missing or the lengths differ.
std::optional<std::int64_t> countChangedBytes(const std::optional<QByteArray> &before,
                                              const std::optional<QByteArray> &after);
/// Fewer than 12 changed bytes count as unchanged.
constexpr std::int64_t kVisibleChangeBytes = 12;

/// The byte positions of the hovered sample that differ by 3 or more from the unhovered sample with `tint` laid over
/// it (source over, pixel by pixel: both samples are 32-bit ARGB pixels, as `captureRegionBytes` gives them). A clear
/// tint counts plain changes. Nothing when a sample is missing, the lengths differ or are not whole pixels.
std::optional<std::int64_t> countChangedBytesUnderTint(const std::optional<QByteArray> &unhovered,
                                                       const std::optional<QByteArray> &hovered, const QColor &tint);
/// The hover tint of the home page's whole-card buttons: white at 0.22 in a light look, at 0.3 of that (about
/// 0.066) in a dark one.
QColor homeCardHoverTint(bool light);

} // namespace SpaceCleaningNativeLayout
} // namespace QuorvelDarireri
