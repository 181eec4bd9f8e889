#pragma once

#include <QPointer>
#include <QWidget>

class QTimer;
class QVariantAnimation;

namespace QuorvelDarireri {

/// The widget that hosts a window's whole scene, so an appearance change can cross-fade over it. Every scene view
/// is registered (weakly) while it lives; `WorkbenchAppearanceTransition` finds a window's scene view there.
/// The hosted content fills the view and imposes no sizes of its own on the window.
class WorkbenchAppearanceSceneView : public QWidget
{
    Q_OBJECT

public:
    explicit WorkbenchAppearanceSceneView(QWidget *content = nullptr, QWidget *parent = nullptr);
    ~WorkbenchAppearanceSceneView() override;

    QWidget *content() const { return m_content; }
    /// Takes ownership of `content` (the earlier content is deleted).
    void setContent(QWidget *content);

    /// Live scene views in the order they were made.
    static QList<WorkbenchAppearanceSceneView *> registered();

    /// Lays a picture of the current scene over it and fades it out over `durationMs` (ease in and out), cutting
    /// off a fade still running. A fade cut off before it moved from its picture keeps that picture: it is what
    /// the window shows. The picture lets every input through to the scene beneath.
    void startFade(int durationMs);
    void cancelFade();
    bool isFading() const;
    /// The opacity of the old scene's picture now (1 at the start of a fade, 0 at its end or without one).
    qreal fadeOpacity() const;
    /// While `ready`, the memory for the old scene's picture is taken now and kept, so that the frame of a look
    /// switch only draws into it (a look chooser is open). Once neither a chooser nor a fade holds it, it is given
    /// back after the release delay (a second at first).
    void holdFadePicture(bool ready);
    /// Whether memory for the picture is held now.
    bool holdsFadePicture() const;
    void setPictureReleaseDelay(int milliseconds);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class FadeOverlay;

    void scheduleRelease();
    /// Stops and drops the running fade, leaving the picture and the overlay as they are.
    void stopFade();

    QPointer<QWidget> m_content;
    FadeOverlay *m_overlay = nullptr;
    QVariantAnimation *m_fade = nullptr;
    QTimer *m_release = nullptr;
    bool m_holdPicture = false;
};

/// The 0.34-second cross-fade of an appearance change.
namespace WorkbenchAppearanceTransition {

constexpr int durationMs = 340;
/// The name the fade runs under.
inline constexpr const char *animationKey = "transition";

/// The first registered scene view shown in `window` that is not hidden (nor inside a hidden ancestor); none
/// without a window.
WorkbenchAppearanceSceneView *sceneView(const QWidget *window);
/// Starts the cross-fade over the window's scene and returns the scene view that carries it, or none when no
/// fade starts: no scene view; either motion switch on (`reduceMotion` is the application's own switch, the
/// desktop's comes from the scene's environment); the window not visible or minimised. A fade still running is
/// cut off first in every case where a scene view exists.
WorkbenchAppearanceSceneView *begin(const QWidget *window, bool reduceMotion);
bool isRunning(const QWidget *window);
/// `holdFadePicture(ready)` on the window's scene view, when it has one.
void holdPicture(const QWidget *window, bool ready);

} // namespace WorkbenchAppearanceTransition

} // namespace QuorvelDarireri
