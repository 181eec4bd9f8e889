#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <cstddef>
#include <optional>
#include <utility>

namespace QuorvelDarireri {

/// Stands in for a widget while the window is blocked (a dialog, the quit confirmation, a quit under way): a
/// blurred picture of it, taken once and blurred once, drawn where the widget was, while the widget itself is
/// disabled and hidden (so it takes no pointer events and is not announced). The picture is kept until the
/// widget's content changes (`invalidate`, a resize, or a layout inside it), so a blocked window costs no blur per
/// frame. A page that lays out anew behind the cover (rows made again as the dialog opens) is pictured again once
/// that layout is done, so the blurred page shows what the page shows, never an empty page of rows not yet placed.
///
/// Make the cover right after its source in the same parent: it sits directly above it.
class WorkbenchBlurCover final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal kDefaultRadius = 8;

    explicit WorkbenchBlurCover(QWidget *source, qreal radius = kDefaultRadius, QWidget *parent = nullptr);
    ~WorkbenchBlurCover() override;

    QWidget *source() const { return m_source; }
    qreal radius() const { return m_radius; }
    bool isBlocked() const { return m_blocked; }
    /// Blocking takes the picture at once; unblocking shows and enables the source again.
    void setBlocked(bool blocked);
    /// The source's content changed: while blocked, a new picture is taken on the next turn of the event loop
    /// (several changes in one turn take one picture).
    void invalidate();

    /// How many pictures were taken (each one grab and one blur).
    int snapshotCount() const { return m_snapshotCount; }
    const QImage &snapshot() const { return m_snapshot; }

    /// A Gaussian-like blur (three box passes) of `image` with a standard deviation of `radius` image pixels;
    /// transparent pixels stay transparent-weighted (premultiplied), the size is kept.
    static QImage blurred(const QImage &image, qreal radius);
    /// The same blur as it is kept: a wide one at half the resolution (its device pixel ratio halved, so it covers
    /// the same logical size), which shows the same once drawn over the widget and holds a quarter of the memory.
    static QImage blurredPicture(QImage image, qreal radius);
    /// The box passes alone, at the picture's own resolution (`radius` in its pixels). A picture nothing else holds
    /// is blurred in its own memory, with no second picture beside it.
    static QImage boxBlurred(QImage source, qreal radius);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeSnapshot();
    void followSource();
    /// Whether `object` is the source or lies inside it.
    bool isInSource(QObject *object) const;
    /// Listens, while blocked, for the layouts of the source and of everything inside it.
    void watchLayouts(bool watch);

    QPointer<QWidget> m_source;
    qreal m_radius;
    bool m_blocked = false;
    bool m_snapshotPending = false;
    bool m_watchingLayouts = false;
    int m_snapshotCount = 0;
    QImage m_snapshot;
    /// A digest of the last picture before its blur: a layout that changed nothing on screen takes no new blur. Only
    /// the digest is kept, not the picture: a full-window picture at 2x is some 14 MB held for as long as a dialog.
    std::optional<std::pair<QSize, std::size_t>> m_sharpDigest;
};

} // namespace QuorvelDarireri
