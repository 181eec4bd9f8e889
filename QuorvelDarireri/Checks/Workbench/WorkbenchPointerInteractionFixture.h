#pragma once

#include "QuorvelDarireri/Checks/Harness/WorkbenchSystemPointer.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

class ClickableCursorView;
class WBPopUpButton;
class WorkbenchFluidNavigationInputView;

/// Test seams of the pointer part: each runs on a fixture right after it is built, so a test can plant a fault and
/// see the check that guards against it fail. Empty in the program.
struct PointerCheckSeams
{
    std::function<void(QWidget &pointerRoot)> pointerFixture;
    std::function<void(WBPopUpButton &trigger)> dropdownFixture;
    std::function<void(WorkbenchFluidNavigationInputView &view)> navigationFixture;

    /// Stand-ins for the real pointer and the visible cursor (a test on a platform without an X display moves
    /// Qt's own cursor and reads the shape of the window under it). Each is used when set.
    std::function<void(QPointF global)> movePointer;
    std::function<std::optional<QPointF>()> pointerLocation;
    std::function<std::optional<Qt::CursorShape>()> cursorShape;
    /// The command line the fixture presentation judges the run by (empty: the process's own).
    QStringList arguments;

    /// The arguments the fixtures are presented with.
    static QStringList presentationArguments();

    static PointerCheckSeams &current();
};

/// The press counts of the pointer fixture's buttons, by button key. Read directly by the checks.
class PointerInteractionState
{
public:
    QHash<QString, int> presses;

    int count(const QString &key) const { return presses.value(key, 0); }
    void press(const QString &key) { presses[key] = presses.value(key, 0) + 1; }
};

/// One column of eight buttons, one in each shared button style of the kit, over a dark backdrop; every button
/// counts its presses under its key ("plain", "regular", "primary", "destructive", "quiet", "icon", "selected",
/// "disabled", from top to bottom). Each button carries one hover-cursor region.
class PointerInteractionRoot final : public QWidget
{
    Q_OBJECT

public:
    explicit PointerInteractionRoot(PointerInteractionState *state, QWidget *parent = nullptr);

    static const QStringList &styleKeys();
    /// The button of a key (tests).
    QWidget *button(const QString &key) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    PointerInteractionState *m_state;
    QHash<QString, QWidget *> m_buttons;
};

/// A copy of the pixels of a small rendered strip.
struct BackgroundSnapshot
{
    std::vector<std::uint8_t> bytes;
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    int samples = 0;
};

/// One hover watch of a view: the view and which watch it holds (a replaced watch has another serial).
struct PointerTrackingArea
{
    const QWidget *owner = nullptr;
    std::int64_t serial = 0;
    friend bool operator==(const PointerTrackingArea &, const PointerTrackingArea &) = default;
};

/// The pointer checks' kit: moving the real pointer, comparing the visible cursor, sampling a control's backdrop,
/// ordering the clickable regions and writing hover screenshots. Window coordinates are Qt's (y grows downwards);
/// global coordinates are the desktop's.
class PointerCheckKit
{
public:
    /// Moves the real pointer to a point of the window (its top-left origin) and waits 0.12 s.
    static void postSystemMouseMove(QWidget *window, QPointF point);
    /// Moves the real pointer to a global point without waiting.
    static void postGlobalMouseMove(QPointF global);
    /// The real pointer's global position, or none without a pointer to ask.
    static std::optional<QPointF> pointerLocation();

    /// Learns the images the desktop shows for the hand and the arrow: the window's own cursor is set to each
    /// while the real pointer rests over its margin point. Answers false when no cursor image could be read.
    static bool learnCursorImages(QWidget *window, QPointF marginPoint);
    /// The visible system cursor has the hot spot and pixels of the expected shape (hand or arrow).
    static bool systemCursorMatches(Qt::CursorShape expected);
    /// Forgets the learned images (tests).
    static void forgetCursorImages();

    /// The sample strip of a control's rectangle R in its container: 3 in from the left edge, 4 in from the top and
    /// bottom, max(width / 10, 1) but at most 5 wide, height - 8 but at least 1 high.
    static QRectF sampleStrip(const QRectF &controlRect);
    static std::optional<BackgroundSnapshot> captureBackground(const QWidget *control, QWidget *container);
    /// The mean absolute byte difference over each row's pixel bytes; none when not comparable.
    static std::optional<double> meanByteDifference(const std::optional<BackgroundSnapshot> &before,
                                                    const std::optional<BackgroundSnapshot> &after);

    /// The view's own hover watches (a hover-cursor region's one watch while it tracks the pointer).
    static std::vector<PointerTrackingArea> cursorTrackingAreas(const QWidget *view);
    /// Top of the window first; stable.
    static void sortTopToBottom(QList<ClickableCursorView *> &views);
    /// Every hover-cursor region below `host`, in pre-order.
    static QList<ClickableCursorView *> clickableViews(QWidget *host);
    /// The view's bounds in its window's coordinates.
    static QRectF windowRect(const QWidget *view);

    /// With QUORVEL_HOVER_VISUAL_DIR set, writes "shared-hover-<name>.png" of the view there; otherwise nothing.
    static void writeHoverScreenshot(QWidget *view, const QString &name);
    /// Closes the fixture's pop-ups and the fixture, gives main and key back and puts the pointer back.
    static void closeFixtureWindow(QWidget *window, QWidget *previousMain, QWidget *previousKey,
                                   std::optional<QPointF> pointer);
    /// "<window id>:<class>:(x, y, width, height):level=<n>".
    static QString windowSummary(const QWidget *window);

    /// Shortest text that reads back as the same number, always with a fractional part ("12.0", "0.5", "-1.0").
    static QString number(double value);
    static QString point(QPointF value);
    static QString rect(const QRectF &value);

    /// Runs the event loop for the time (the suite's fixed rhythm of waits), stretched by CheckWait::timeScale().
    static void wait(double seconds);
};

} // namespace QuorvelDarireri
