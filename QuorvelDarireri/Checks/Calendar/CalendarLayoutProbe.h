#pragma once

#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

class QAbstractScrollArea;
class QWidget;

namespace QuorvelDarireri {

/// How the calendar layout checks see the page: as an assistive technology does, through the tree of shown
/// controls under a root, their identifiers (object names), their frames on the screen, their labels and values,
/// and their press action. Frames and presses are the responsive layout checks' probes; nothing is cached, every
/// probe walks the tree again from the root it is given.
namespace CalendarLayoutProbe {

/// The most nodes one walk visits, so that a probe stays bounded on any tree.
inline constexpr int kWalkLimit = 16384;

/// Every shown widget under the root, root first: depth first, last child first, each once, at most `limit`.
QList<QWidget *> nodes(QWidget *root, int limit = kWalkLimit);
/// The node's identifier: its object name.
QString identifier(const QWidget *node);
/// The node's frame in screen coordinates, when it is shown with a positive width and height.
std::optional<QRect> frame(const QWidget *node);
/// The frame of the largest shown node whose object name is the identifier (the first in walk order among equal
/// areas); the responsive layout checks' probe.
std::optional<QRect> findElement(const QString &identifier, QWidget *root);
/// Whether `findElement` finds a frame for the identifier.
bool hasElement(const QString &identifier, QWidget *root);
/// The labels (accessible name, else the text shown) and values (a field's text) of the shown nodes named by the
/// identifier and of everything shown under them, joined with blanks.
QString text(const QString &identifier, QWidget *root);
/// Presses the first node named by the identifier that has a press action (an enabled button); false when no
/// node answers. The responsive layout checks' probe.
bool press(const QString &identifier, QWidget *root);

/// The scroll view that presents the element carrying the identifier: shown in the root's window, wider than 80 %
/// of the element and at most 2 points wider, lower than it and inside it grown by 2 points; the tallest such one.
QAbstractScrollArea *scrollViewInside(const QString &identifier, QWidget *root);
/// How far the scroll view's content reaches past its viewport, 0 when it fits or there is no view.
int overflowOf(const QAbstractScrollArea *area);
/// Scrolls to the end of the content and answers whether the view arrived there; false, without scrolling, when
/// the content overflows by 20 points or less.
bool scrollToEnd(QAbstractScrollArea *area);
/// Types as a user does: a click at the centre of the field's frame posted to the window, a wait (2 s) until the
/// keyboard focus is in that field, then the text committed over the whole selection as an input method commits
/// it; true when the field then reads exactly the text.
bool typeIntoField(QWidget *window, QWidget *root, const QString &identifier, const QString &text);
/// Whether every identifier has a frame lying wholly inside the root's visible rectangle (edges included).
bool framesInside(QWidget *root, const QStringList &identifiers);

/// Whether the calendar page under the root has its bounded month layout: the month card, the selected day, the
/// seven-day list, the long-term tasks and the workspace present; day cells between 39.5 and 64.5 points high;
/// below 760 points of content width the cards stacked at the content width, else the month card at 45 % beside
/// the side column, level at the top and at the bottom, and the workspace reaching within 40 points of the root's
/// bottom edge.
bool boundedMonthLayout(QWidget *root);
/// The frames of the day cells under the root, in walk order: every shown node whose identifier starts with
/// "qz.calendar.day.", skipping those without a frame.
QList<QRect> dayCellFrames(QWidget *root);
/// Whether the child is centred in the container with room to spare: narrower than the container by more than
/// 40 points, horizontal centres less than 2 points apart, and wholly inside the container inset by 14 points.
bool actionIsCentered(const QString &child, const QString &container, QWidget *root);
/// A frame as the layout checks' DETAIL lines write it: "Optional((x, y, width, height))" with each number in its
/// shortest form keeping one fractional digit (412 is "412.0"), or "nil".
QString optionalFrameText(const std::optional<QRect> &frame);

/// The checks' polling wait: lays the window out and tests the condition; a condition that holds is tested again
/// after 35 ms and accepted when it still holds; otherwise it tries again every 15 ms until the timeout, then
/// answers the condition's value at that moment. The event loop runs during every pause. Under a sanitizer build
/// the timeout is multiplied by CheckWait::timeScale().
bool waitUntil(QWidget *window, std::chrono::milliseconds timeout, const std::function<bool()> &condition);
/// The same wait over given passes (a manual clock in tests): `passes.poll` and `passes.settle` are its two pauses.
bool waitUntil(const std::function<bool()> &condition, const CheckWait::LayoutPasses &passes);
/// The passes of the wait over a live window: the window's layout and paint, a 15-ms poll, a 35-ms settle and the
/// timeout scaled for the build.
CheckWait::LayoutPasses waitPasses(QWidget *window, std::chrono::milliseconds timeout);

/// The timeout scaled for the build the check runs in (never below the given one).
std::chrono::milliseconds scaled(std::chrono::milliseconds timeout);

} // namespace CalendarLayoutProbe
} // namespace QuorvelDarireri
