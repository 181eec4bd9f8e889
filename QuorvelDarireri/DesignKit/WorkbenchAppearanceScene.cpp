#include "QuorvelDarireri/DesignKit/WorkbenchAppearanceScene.h"

#include "QuorvelDarireri/DesignKit/WorkbenchBandedFill.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QEasingCurve>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <cmath>

namespace QuorvelDarireri {

namespace {

QList<QPointer<WorkbenchAppearanceSceneView>> &registry()
{
    static QList<QPointer<WorkbenchAppearanceSceneView>> views;
    return views;
}

} // namespace

/// The old scene's picture, painted over the new scene at the fade's opacity; never takes input.
class WorkbenchAppearanceSceneView::FadeOverlay final : public QWidget
{
public:
    explicit FadeOverlay(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

    /// The picture's pixels. The buffer outlives a fade: a full-window picture at 2x is tens of megabytes, and
    /// taking fresh memory from the system for every switch cost more than drawing the scene into it.
    QImage picture;
    bool holdsPicture = false;
    qreal opacity = 0;

    /// Draws `scene` as it is now into the picture, as a grab of it would: cleared, then its background and its
    /// children at its pixel ratio.
    void take(QWidget &scene)
    {
        prepare(scene);
        holdsPicture = false;
        if (picture.isNull())
            return;
        if (!backgroundCoversPicture(scene))
            picture.fill(Qt::transparent);
        QPainter painter(&picture);
        scene.render(&painter, QPoint(), QRegion(scene.rect()),
                     QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
        painter.end();
        holdsPicture = true;
    }

    /// Whether drawing `scene` with its window background writes every pixel of the picture first: Qt fills the
    /// whole scene with that background in source mode (or with an opaque brush) unless the scene paints none,
    /// so clearing the picture beforehand would only write a window's worth of pixels twice in the frame of the
    /// switch. A ratio that splits pixels at the edges is cleared first.
    bool backgroundCoversPicture(const QWidget &scene) const
    {
        const qreal ratio = picture.devicePixelRatio();
        return !scene.testAttribute(Qt::WA_OpaquePaintEvent) && !scene.testAttribute(Qt::WA_NoSystemBackground) &&
               ratio == std::round(ratio);
    }

    /// Takes the memory for a picture of `scene` at its size and ratio, unless it is held already.
    void prepare(const QWidget &scene)
    {
        const qreal ratio = scene.devicePixelRatioF();
        const QSize pixels = (QSizeF(scene.size()) * ratio).toSize();
        if (picture.size() != pixels) {
            picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            // Touching every page now is what spares the frame of the switch the system's page faults.
            if (!picture.isNull())
                picture.fill(Qt::transparent);
        }
        picture.setDevicePixelRatio(ratio);
    }

    /// Whether the picture held is at the size and ratio of `scene` now.
    bool fits(const QWidget &scene) const
    {
        const qreal ratio = scene.devicePixelRatioF();
        return holdsPicture && picture.devicePixelRatio() == ratio &&
               picture.size() == (QSizeF(scene.size()) * ratio).toSize();
    }

    /// Whether every pixel of the scene shown now is the picture's: drawn whole over a scene it hides.
    bool showsPictureOnly() const
    {
        return isVisible() && holdsPicture && opacity >= 1 && testAttribute(Qt::WA_OpaquePaintEvent);
    }

    void release()
    {
        holdsPicture = false;
        picture = QImage();
    }

    /// While the old picture is drawn at full opacity it hides the scene completely, so the scene beneath is not
    /// painted at all: the frame of a look switch draws one picture instead of rendering the new look unseen.
    void setCoversScene(bool covers)
    {
        if (testAttribute(Qt::WA_OpaquePaintEvent) != covers)
            setAttribute(Qt::WA_OpaquePaintEvent, covers);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!holdsPicture || opacity <= 0)
            return;
        QPainter painter(this);
        // Over a scene it hides, nothing beneath shows through: the picture is copied rather than blended.
        if (opacity >= 1 && testAttribute(Qt::WA_OpaquePaintEvent))
            painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setOpacity(opacity);
        // In bands on this thread: a whole-window draw handed to Qt's thread pool waits for its threads.
        WorkbenchBandedFill::drawImage(painter,
                                       QRectF(QPointF(0, 0), QSizeF(picture.size()) / picture.devicePixelRatio()),
                                       picture, QRectF(picture.rect()));
    }
};

WorkbenchAppearanceSceneView::WorkbenchAppearanceSceneView(QWidget *content, QWidget *parent)
    : QWidget(parent), m_overlay(new FadeOverlay(this)), m_release(new QTimer(this))
{
    m_release->setSingleShot(true);
    m_release->setInterval(1000);
    connect(m_release, &QTimer::timeout, this, [this] {
        if (!m_holdPicture && !isFading())
            m_overlay->release();
    });
    registry().append(this);
    setContent(content);
}

WorkbenchAppearanceSceneView::~WorkbenchAppearanceSceneView()
{
    registry().removeAll(this);
    registry().removeAll(nullptr);
}

void WorkbenchAppearanceSceneView::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    delete m_content.data();
    m_content = content;
    if (content != nullptr) {
        content->setParent(this);
        // A scene is built before it joins its window: what it made read the defaults, not the window's look.
        WorkbenchEnvironment::announceAdoption(content);
        content->setGeometry(rect());
        content->show();
    }
    m_overlay->raise();
}

QList<WorkbenchAppearanceSceneView *> WorkbenchAppearanceSceneView::registered()
{
    QList<WorkbenchAppearanceSceneView *> result;
    for (const QPointer<WorkbenchAppearanceSceneView> &view : registry()) {
        if (!view.isNull())
            result.append(view.data());
    }
    return result;
}

void WorkbenchAppearanceSceneView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_content)
        m_content->setGeometry(rect());
    m_overlay->setGeometry(rect());
}

void WorkbenchAppearanceSceneView::startFade(int durationMs)
{
    // A fade cut off before it moved still shows nothing but its picture: that is the scene the user sees and the
    // look being left, whatever the scene beneath was given since. It is kept instead of drawing the scene again
    // in a look that never reached the screen.
    const bool keepPicture = isFading() && m_overlay->showsPictureOnly() && m_overlay->fits(*this);
    stopFade();
    m_overlay->hide();
    // The scene paints every pixel of an opaque window; a translucent one (round corners under a compositor) must
    // let what lies beneath show through the picture's see-through corners.
    m_release->stop();
    if (!keepPicture)
        m_overlay->take(*this);
    m_overlay->opacity = 1;
    m_overlay->setCoversScene(!window()->testAttribute(Qt::WA_TranslucentBackground));
    m_overlay->setGeometry(rect());
    m_overlay->raise();
    m_overlay->show();

    m_fade = new QVariantAnimation(this);
    m_fade->setObjectName(QString::fromLatin1(WorkbenchAppearanceTransition::animationKey));
    m_fade->setStartValue(1.0);
    m_fade->setEndValue(0.0);
    m_fade->setDuration(durationMs);
    m_fade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_overlay->opacity = value.toReal();
        if (m_overlay->opacity < 1)
            m_overlay->setCoversScene(false);
        m_overlay->update();
    });
    connect(m_fade, &QVariantAnimation::finished, this, [this] { cancelFade(); });
    m_fade->start();
}

void WorkbenchAppearanceSceneView::stopFade()
{
    if (m_fade != nullptr) {
        QVariantAnimation *fade = m_fade;
        m_fade = nullptr;
        fade->stop();
        // Out of the tree at once (a finished fade may be the sender still on the stack, so delete it later).
        fade->setParent(nullptr);
        fade->deleteLater();
    }
}

void WorkbenchAppearanceSceneView::cancelFade()
{
    stopFade();
    m_overlay->opacity = 0;
    m_overlay->holdsPicture = false;
    m_overlay->setCoversScene(false);
    m_overlay->hide();
    scheduleRelease();
}

bool WorkbenchAppearanceSceneView::isFading() const
{
    return m_fade != nullptr;
}

qreal WorkbenchAppearanceSceneView::fadeOpacity() const
{
    return isFading() ? m_overlay->opacity : 0;
}

void WorkbenchAppearanceSceneView::holdFadePicture(bool ready)
{
    m_holdPicture = ready;
    if (ready) {
        m_release->stop();
        m_overlay->prepare(*this);
        return;
    }
    scheduleRelease();
}

void WorkbenchAppearanceSceneView::setPictureReleaseDelay(int milliseconds)
{
    m_release->setInterval(milliseconds);
}

bool WorkbenchAppearanceSceneView::holdsFadePicture() const
{
    return !m_overlay->picture.isNull();
}

void WorkbenchAppearanceSceneView::scheduleRelease()
{
    if (!m_holdPicture && !m_overlay->picture.isNull())
        m_release->start();
}

namespace WorkbenchAppearanceTransition {

WorkbenchAppearanceSceneView *sceneView(const QWidget *window)
{
    if (window == nullptr)
        return nullptr;
    for (WorkbenchAppearanceSceneView *view : WorkbenchAppearanceSceneView::registered()) {
        if (view->window() != window)
            continue;
        // Not hidden itself, nor inside a hidden container (up to the window).
        if (view->isVisibleTo(view->window()) && !view->isHidden())
            return view;
    }
    return nullptr;
}

WorkbenchAppearanceSceneView *begin(const QWidget *window, bool reduceMotion)
{
    WorkbenchAppearanceSceneView *view = sceneView(window);
    if (view == nullptr)
        return nullptr;
    const bool systemReduceMotion = WorkbenchEnvironment::of(view).systemReduceMotion;
    if (reduceMotion || systemReduceMotion || !window->isVisible() || window->isMinimized()) {
        view->cancelFade();
        return nullptr;
    }
    // The new fade cuts the running one off itself, and may keep its picture.
    view->startFade(durationMs);
    return view;
}

bool isRunning(const QWidget *window)
{
    const WorkbenchAppearanceSceneView *view = sceneView(window);
    return view != nullptr && view->isFading();
}

void holdPicture(const QWidget *window, bool ready)
{
    if (WorkbenchAppearanceSceneView *view = sceneView(window))
        view->holdFadePicture(ready);
}

} // namespace WorkbenchAppearanceTransition

} // namespace QuorvelDarireri
