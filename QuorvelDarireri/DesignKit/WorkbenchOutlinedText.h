#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QPolygonF>
#include <QWidget>
#include <deque>
#include <functional>
#include <vector>

class QTimer;
class QWindow;

namespace QuorvelDarireri {

/// A line of text drawn as the outlines of its glyphs in a Kaiti face; while allowed and visible, a thin light
/// stroke travels along the outlines every 10 seconds and the outline breathes. Fills the rectangle its parent
/// gives it; shrinks the text to fit but never grows it beyond its font size. Clicks pass through; decorative.
class WorkbenchOutlinedText : public QWidget
{
    Q_OBJECT

public:
    /// One moment of the 10-second cycle.
    struct Frame
    {
        qreal outlineOpacity;
        qreal strokeStart;
        qreal strokeEnd;
        qreal lightOpacity;
    };

    static constexpr int cycleMs = 10000;
    static constexpr qreal restingOutlineOpacity = 0.94;
    /// The part of the cycle in which the light or the outline's breath changes the look; outside it every frame
    /// equals the cycle's first.
    static constexpr qreal movingStart = 0.07;
    static constexpr qreal movingEnd = 0.54;
    /// The moving part is drawn once in this many milliseconds of the cycle, from a timer of its own that sleeps
    /// through the pauses: every frame repaints the page's backdrop under the text, and a light drawn at the
    /// display's rate (with Qt's animation clock waking the program 60 times a second) cost the idle home page
    /// several per cent of a core. Twelve and a half frames a second move the light by a sixth of its length
    /// each, which its soft glow carries.
    static constexpr int frameMs = 80;
    /// The outline's breath is drawn in steps of this opacity, so that a frame in which only the light moved
    /// repaints only the light's neighbourhood and still meets the outline around it at the same opacity.
    static constexpr qreal outlineOpacityStep = 0.01;

    explicit WorkbenchOutlinedText(QWidget *parent = nullptr);

    /// Configures the view (the text, its size and spacing, the outline width, whether the light may run, the
    /// alignment and colour); only what changed is rebuilt.
    /// `repeats` is the caller's wish for the light to run; `reduceMotion` the application's own switch; the
    /// desktop's Reduce Motion is read from the environment.
    void configure(const QString &text, qreal fontSize = 56, qreal letterSpacing = 7, qreal lineWidth = 0.8,
                   bool repeats = true, bool reduceMotion = false, bool leading = false, const QColor &ink = QColor());

    QString text() const { return m_text; }
    QColor ink() const { return m_ink; }
    qreal lineWidth() const { return m_lineWidth; }
    bool leading() const { return m_leading; }
    bool animationAllowed() const { return m_animationAllowed; }
    bool isAnimating() const;
    /// Animating and inside the cycle's moving part, where each frame repaints.
    bool isMoving() const;
    /// Where the running cycle stands, in milliseconds from its start (0 while stopped).
    int cycleTime() const;
    /// The monotonic clock the cycle reads, in milliseconds; a steady clock unless set (tests step one by hand).
    void setClock(std::function<qint64()> milliseconds);
    /// The outline path in text coordinates (baseline at 0); rebuilt only when text, size or spacing change.
    QPainterPath sourcePath() const { return m_sourcePath; }
    /// The key of what built `sourcePath`: text, font size and letter spacing joined by "|".
    QString signature() const { return m_signature; }
    /// The outline path placed in the widget.
    QPainterPath laidOutPath() const;
    /// The size the text shows at: its font size, shrunk as the outline is to fit the widget. A reader of the
    /// painted outline (a contrast check) tells large text from small by it, since no glyph run carries it.
    qreal shownFontSize() const;
    /// The look now: the animated frame, or the resting look when stopped.
    Frame currentFrame() const;
    /// The look the next paint draws: the frame of the timer's last tick (the resting look when stopped), with the
    /// outline's opacity in steps of `outlineOpacityStep`.
    Frame paintedFrame() const;

    /// Decides afresh whether the light may run: allowed, application active, widget visible, window visible,
    /// not minimised and exposed. Starts a new cycle only when none runs; stops otherwise.
    void updateAnimationState();
    void stopAnimation();

    /// The face for the outlines: "AR PL UKai CN", then "Kaiti SC", "STKaiti"; otherwise the system font in
    /// light weight.
    static QFont outlineFont(qreal fontSize);
    static QPainterPath makeOutlinePath(const QString &text, qreal fontSize, qreal letterSpacing);
    /// The animation at a point of the cycle, 0...1.
    static Frame frameAt(qreal cycleFraction);
    /// Whether the frame at cycle time `time` looks as the one at `shownTime` (milliseconds of the cycle): no light
    /// in either and the outline at the same step.
    static bool looksAlike(int shownTime, int time);
    /// The moment of the cycle a tick at cycle time `time` draws: the moving part's frames fall on a grid of
    /// `frameMs` from its start, and its end; 0 before the part, its end after it.
    static int frameTimeAt(int time);
    /// How long the cycle's timer waits, at cycle time `time`, with the frame of `shownTime` on screen: until the
    /// next frame of the moving part's grid (or the part's start or end) that looks different.
    static int nextFrameTime(int shownTime, int time);
    /// The part of `path` between the fractions `start` and `end` of its length, as open polylines.
    static QPainterPath trimmedPath(const QPainterPath &path, qreal start, qreal end);

protected:
    void paintEvent(QPaintEvent *event) override;
    /// Draws the outline and the light of the paint that covers `exposed` with `painter`, which a subclass that
    /// draws beneath them first hands over, so one painter serves the whole frame.
    void paintText(QPainter &painter, const QRect &exposed);
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct OutlineImageKey
    {
        quint64 layout = 0;
        QRgba64 ink;
        qreal lineWidth = 0;
        qreal scale = 0;
        QSize pixels;

        friend bool operator==(const OutlineImageKey &, const OutlineImageKey &) = default;
    };

    /// The outline flattened into polylines with the running length at each point, for the light's trimming.
    struct FlatOutline
    {
        QList<QPolygonF> polygons;
        /// Per polygon, the length walked from the outline's start up to each of its points.
        std::vector<std::vector<qreal>> walked;
        qreal total = 0;
    };
    static FlatOutline flatten(const QPainterPath &path);
    /// The part of `flat` between the fractions `start` and `end` of its length, as open polylines.
    static std::vector<QPolygonF> trimmedLines(const FlatOutline &flat, qreal start, qreal end);

    /// The light of one frame: its polylines (trimmed from the kept flattened outline), the widget's pixels its
    /// pens reach, and its picture once drawn. Every cycle draws the same frames, so each is kept while the light
    /// runs: the trimming and the picture are made once, not once per cycle.
    struct Light
    {
        qreal start = -1;
        qreal end = -1;
        std::vector<QPolygonF> lines;
        QRect bounds;
        /// What the picture was drawn for; the picture covers the whole light, whatever part a paint exposes.
        struct PictureKey
        {
            QRgba64 ink;
            qreal opacity = -1;
            qreal scale = 0;
            qreal lineWidth = 0;

            friend bool operator==(const PictureKey &, const PictureKey &) = default;
        };
        PictureKey pictureKey;
        QImage picture;
        /// The picture's top left corner in device pixels of the widget.
        QPoint origin;
    };

    void layoutPath() const;
    /// One tick of the cycle's timer: draws the moving part's frame and sets the timer for the next one that
    /// differs (`nextFrameTime`).
    void tick();
    /// The moving part's frame: repaints what changed since the last painted frame (the whole text when the
    /// outline's opacity stepped, otherwise the light's old and new neighbourhood).
    void advanceFrame();
    /// The light of the frame, kept for the layout on screen; the tick that asks for a frame and the paint that
    /// draws it share one trimming.
    Light &light(const Frame &frame) const;
    /// Draws the light's kept picture (drawn first when missing or made for another look); false when the
    /// painter's transform does not map the widget onto whole device pixels, and the caller strokes the light
    /// itself.
    bool drawLight(QPainter &painter, Light &light, const QColor &ink, qreal opacity);
    void watchWindow();
    /// Draws the outline from an image kept per (layout, ink, line width, device scale); false when the painter's
    /// transform does not map the widget onto whole device pixels, and the caller strokes the path itself.
    bool drawOutlineImage(QPainter &painter, const QPainterPath &outline, const QColor &ink);
    /// The picture of `outline` stroked with `pen` at the key's scale and size, shared by every instance.
    static QImage sharedOutlineImage(const QPainterPath &outline, const QPen &pen, const OutlineImageKey &key);

    QString m_text;
    qreal m_fontSize = 56;
    qreal m_letterSpacing = 7;
    qreal m_lineWidth = 0.8;
    bool m_leading = false;
    bool m_animationAllowed = false;
    bool m_repeats = false;
    bool m_appReduceMotion = false;
    QColor m_ink;
    QString m_signature;
    QPainterPath m_sourcePath;
    // The placement follows the bounds; laid out again on demand when they changed (a hidden widget gets no
    // resize events).
    mutable QPainterPath m_laidOutPath;
    mutable QRect m_laidOutBounds;
    mutable bool m_layoutValid = false;
    /// Counts layouts, so the outline image knows when the path it shows is gone.
    mutable quint64 m_layoutGeneration = 0;
    // Stroking the glyph outlines costs several milliseconds a frame at 2x; the home page repaints the welcome line
    // with every device sample, so the stroke is drawn once into an image and the image drawn after that.
    QImage m_outlineImage;
    OutlineImageKey m_outlineImageKey;
    /// The cycle's timer, named "welcome-light-stroke": it fires once per frame of the moving part that looks
    /// different from the one on screen; stopped while the light is.
    QTimer *m_frames = nullptr;
    bool m_running = false;
    std::function<qint64()> m_clock;
    /// The clock's reading at the running cycle's start.
    qint64 m_cycleStart = 0;
    /// The cycle time of the frame on screen: the last tick's.
    int m_shownTime = 0;
    /// The flattened outline of the layout `m_flatGeneration` names (flattening costs more than a frame's paint).
    mutable FlatOutline m_flat;
    mutable quint64 m_flatGeneration = 0;
    /// The lights of the frames drawn for the layout `m_lightsGeneration` names (some fifty, less than 2 MB of
    /// pictures at 2x), dropped when the light stops. A deque, so that a light handed out stays where it is.
    mutable std::deque<Light> m_lights;
    mutable quint64 m_lightsGeneration = 0;
    /// The outline's opacity step and the light's bounds of the last frame asked to paint.
    int m_lastOutlineStep = -1;
    QRect m_lastLightBounds;
    QPointer<QWidget> m_watchedWindow;
    QPointer<QWindow> m_watchedHandle;
};

} // namespace QuorvelDarireri
