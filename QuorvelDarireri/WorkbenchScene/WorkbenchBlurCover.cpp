#include "QuorvelDarireri/WorkbenchScene/WorkbenchBlurCover.h"

#include "QuorvelDarireri/DesignKit/WorkbenchCoveredView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace QuorvelDarireri {

namespace {

/// Division of a window's sum by its width, as a multiplication: a division per channel of every pixel in each of
/// the six passes took most of a dialog's opening. With the multiplier rounded up, the product's excess stays below
/// one whole quotient while 255 × window² stays below 2^32 (windows under 4096 pixels): the same quotient, exactly.
struct WindowDivision
{
    explicit WindowDivision(int window)
        : multiplier((std::uint64_t(1) << 32) / std::uint64_t(window) + 1), window(quint32(window))
    {
    }
    quint32 operator()(quint32 sum) const
    {
        return window < 4096 ? quint32((std::uint64_t(sum) * multiplier) >> 32) : sum / window;
    }
    std::uint64_t multiplier;
    quint32 window;
};

/// One horizontal box pass of half-width `r` over a row of premultiplied ARGB pixels, from `in` into `out` (two
/// distinct rows of `width` pixels); reading past an edge reads transparent, so the picture fades at its borders like
/// a blurred layer does.
void blurCoverBoxRow(const QRgb *in, QRgb *out, int width, int r)
{
    const WindowDivision divide(2 * r + 1);
    quint32 a = 0, red = 0, g = 0, b = 0;
    for (int x = -r; x <= r; ++x) {
        if (x >= 0 && x < width) {
            const QRgb p = in[x];
            a += qAlpha(p), red += qRed(p), g += qGreen(p), b += qBlue(p);
        }
    }
    for (int x = 0; x < width; ++x) {
        out[x] = qRgba(int(divide(red)), int(divide(g)), int(divide(b)), int(divide(a)));
        const int leaving = x - r;
        const int entering = x + r + 1;
        if (leaving >= 0) {
            const QRgb p = in[leaving];
            a -= qAlpha(p), red -= qRed(p), g -= qGreen(p), b -= qBlue(p);
        }
        if (entering < width) {
            const QRgb p = in[entering];
            a += qAlpha(p), red += qRed(p), g += qGreen(p), b += qBlue(p);
        }
    }
}

/// Three horizontal passes over every row of `image`, in place: each row is blurred through two rows of its own.
void blurCoverBoxRows(QImage &image, int r)
{
    const int width = image.width();
    const auto w = std::size_t(width);
    std::vector<QRgb> first(w);
    std::vector<QRgb> second(w);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        blurCoverBoxRow(row, first.data(), width, r);
        blurCoverBoxRow(first.data(), second.data(), width, r);
        blurCoverBoxRow(second.data(), row, width, r);
    }
}

/// One vertical box pass of half-width `r` over `image`, in place: the same pass as a row's, down every column at
/// once. Each column keeps its running sums, and the last `r + 1` rows are kept as they were before they were
/// overwritten, which is all the sums still need of them.
void blurCoverBoxColumns(QImage &image, int r)
{
    const int width = image.width();
    const int height = image.height();
    const WindowDivision divide(2 * r + 1);
    const auto w = std::size_t(width);
    std::vector<quint32> sums(4 * w, 0);
    const auto add = [&sums, w](const QRgb *row) {
        for (std::size_t x = 0; x < w; ++x) {
            const QRgb p = row[x];
            sums[4 * x] += qAlpha(p), sums[4 * x + 1] += qRed(p), sums[4 * x + 2] += qGreen(p),
                sums[4 * x + 3] += qBlue(p);
        }
    };
    const auto subtract = [&sums, w](const QRgb *row) {
        for (std::size_t x = 0; x < w; ++x) {
            const QRgb p = row[x];
            sums[4 * x] -= qAlpha(p), sums[4 * x + 1] -= qRed(p), sums[4 * x + 2] -= qGreen(p),
                sums[4 * x + 3] -= qBlue(p);
        }
    };
    const auto row = [&image](int y) { return reinterpret_cast<QRgb *>(image.scanLine(y)); };
    for (int y = 0; y <= r && y < height; ++y)
        add(row(y));
    // Row y as it was, in slot y % (r + 1), until the pass no longer needs it (r rows further down).
    const auto slots = std::size_t(r) + 1;
    std::vector<QRgb> kept(slots * w);
    for (int y = 0; y < height; ++y) {
        QRgb *target = row(y);
        QRgb *original = kept.data() + (std::size_t(y) % slots) * w;
        std::copy(target, target + width, original);
        for (std::size_t x = 0; x < w; ++x)
            target[x] = qRgba(int(divide(sums[4 * x + 1])), int(divide(sums[4 * x + 2])), int(divide(sums[4 * x + 3])),
                              int(divide(sums[4 * x])));
        const int leaving = y - r;
        const int entering = y + r + 1;
        if (leaving >= 0)
            subtract(kept.data() + (std::size_t(leaving) % slots) * w);
        if (entering < height)
            add(row(entering));
    }
}

} // namespace

WorkbenchBlurCover::WorkbenchBlurCover(QWidget *source, qreal radius, QWidget *parent)
    : QWidget(parent != nullptr ? parent : (source != nullptr ? source->parentWidget() : nullptr)), m_source(source),
      m_radius(radius)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    if (m_source) {
        m_source->installEventFilter(this);
        followSource();
    }
}

WorkbenchBlurCover::~WorkbenchBlurCover()
{
    watchLayouts(false);
}

void WorkbenchBlurCover::setBlocked(bool blocked)
{
    if (m_blocked == blocked || !m_source)
        return;
    m_blocked = blocked;
    if (blocked) {
        followSource();
        takeSnapshot();
        m_source->setEnabled(false);
        // Marked before it hides: what hides with it knows it is only covered, not gone.
        WorkbenchCoveredView::setCovered(m_source, true);
        m_source->hide();
        // Directly above the source, and under every layer made after the cover (dialogs, messages).
        m_source->stackUnder(this);
        show();
        watchLayouts(true);
    } else {
        watchLayouts(false);
        m_snapshotPending = false;
        hide();
        m_snapshot = QImage();
        m_sharpDigest.reset();
        m_source->setEnabled(true);
        m_source->show();
        WorkbenchCoveredView::setCovered(m_source, false);
    }
}

void WorkbenchBlurCover::invalidate()
{
    if (!m_blocked || m_snapshotPending)
        return;
    m_snapshotPending = true;
    QTimer::singleShot(0, this, [this] {
        if (!m_snapshotPending)
            return;
        m_snapshotPending = false;
        if (m_blocked) {
            takeSnapshot();
            update();
        }
    });
}

void WorkbenchBlurCover::takeSnapshot()
{
    if (!m_source || m_source->size().isEmpty()) {
        m_snapshot = QImage();
        m_sharpDigest.reset();
        return;
    }
    const qreal ratio = std::max<qreal>(1.0, devicePixelRatioF());
    // A wide blur loses nothing at half resolution: the page is drawn at half its pixels straight away, so no
    // full-size picture is ever held beside the blur.
    const qreal blurRadius = m_radius * ratio;
    const bool halve = blurRadius >= 4 && m_source->width() * ratio >= 8 && m_source->height() * ratio >= 8;
    const qreal scale = halve ? ratio / 2 : ratio;
    QImage picture((QSizeF(m_source->size()) * scale).toSize().expandedTo(QSize(1, 1)),
                   QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        // The picture is drawn in its own pixels with the scale on the painter: a picture's pixel ratio below the
        // window's is not honoured by the widgets' drawing, which would then draw the page at the window's scale
        // into a smaller picture, the page enlarged from its top-left corner once shown.
        QPainter painter(&picture);
        painter.scale(scale, scale);
        // Rendering also works while the source is hidden (a re-take while blocked), since its children are not.
        // A hidden source is laid out by the rendering itself, layouts still waiting inside it included.
        m_source->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    picture.setDevicePixelRatio(scale);
    const std::pair<QSize, std::size_t> digest{picture.size(),
                                               qHashBits(picture.constBits(), std::size_t(picture.sizeInBytes()))};
    if (!m_snapshot.isNull() && m_sharpDigest == digest)
        return;
    m_sharpDigest = digest;
    // The old blur goes before the new one is made, so the two are never held at once.
    m_snapshot = QImage();
    m_snapshot =
        halve ? boxBlurred(std::move(picture), blurRadius / 2) : blurredPicture(std::move(picture), blurRadius);
    ++m_snapshotCount;
}

void WorkbenchBlurCover::followSource()
{
    if (m_source)
        setGeometry(m_source->geometry());
}

bool WorkbenchBlurCover::isInSource(QObject *object) const
{
    if (!m_source || object == nullptr || !object->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(object);
    return widget == m_source || m_source->isAncestorOf(widget);
}

void WorkbenchBlurCover::watchLayouts(bool watch)
{
    if (watch == m_watchingLayouts || QCoreApplication::instance() == nullptr)
        return;
    m_watchingLayouts = watch;
    // A layout request goes to the widget whose layout must be redone, anywhere inside the source and also in rows
    // made after the cover went up, so the cover listens where every one of them passes.
    if (watch)
        QCoreApplication::instance()->installEventFilter(this);
    else
        QCoreApplication::instance()->removeEventFilter(this);
}

bool WorkbenchBlurCover::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest && m_blocked && isInSource(watched))
        invalidate();
    if (watched == m_source) {
        if (event->type() == QEvent::Move) {
            followSource();
        } else if (event->type() == QEvent::Resize) {
            followSource();
            invalidate();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WorkbenchBlurCover::paintEvent(QPaintEvent *)
{
    if (m_snapshot.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(rect(), m_snapshot);
}

QImage WorkbenchBlurCover::blurred(const QImage &image, qreal radius)
{
    QImage picture = blurredPicture(image, radius);
    if (picture.size() == image.size())
        return picture;
    picture = picture.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(image.devicePixelRatio());
    return picture;
}

QImage WorkbenchBlurCover::blurredPicture(QImage image, qreal radius)
{
    if (image.isNull())
        return image;
    const qreal pixelRatio = image.devicePixelRatio();
    // The picture handed over is blurred in its own memory when nothing else holds it.
    QImage source = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!(radius > 0.5))
        return source;
    // A wide blur loses nothing at half resolution and costs a quarter of the work.
    const bool halve = radius >= 4 && source.width() >= 4 && source.height() >= 4;
    const QSize fullSize = source.size();
    if (halve) {
        source = source.scaled(fullSize / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        radius /= 2;
    }
    // A halved picture keeps the logical size of the whole one.
    source.setDevicePixelRatio(halve ? pixelRatio * source.width() / fullSize.width() : pixelRatio);
    return boxBlurred(std::move(source), radius);
}

QImage WorkbenchBlurCover::boxBlurred(QImage source, qreal radius)
{
    const qreal pixelRatio = source.devicePixelRatio();
    source = std::move(source).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (source.isNull())
        return source;
    // Three box passes of this half-width approach a Gaussian of standard deviation `radius`.
    const int r = std::max(1, int(std::lround(std::sqrt(4.0 * radius * radius + 1.0) / 2.0 - 0.5)));
    // Blurred in place, the rows first and then the columns: the picture a dialog covers the page with is a whole
    // window at the screen's ratio, and a second picture to blur into (and a third to turn it on its side) stood
    // beside it for as long as the blur ran, every time a dialog opened.
    blurCoverBoxRows(source, r);
    for (int pass = 0; pass < 3; ++pass)
        blurCoverBoxColumns(source, r);
    source.setDevicePixelRatio(pixelRatio);
    return source;
}

} // namespace QuorvelDarireri
