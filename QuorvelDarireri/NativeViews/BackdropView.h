#pragma once

#include "QuorvelDarireri/NativeViews/FlippedView.h"

namespace QuorvelDarireri {

class GlassBackgroundView;
class MaterialPreviewPattern;

/// The launcher panel's content view: a full-size glass of style `darireri` blending behind the window, with
/// 12-point corners and a border unless the panel covers its whole screen. Started with `--material-preview`, a
/// colour chart lies under the glass so that the glass can be judged against light, dark and coloured ground.
class BackdropView : public FlippedView
{
    Q_OBJECT

public:
    /// The corner radius of a floating panel.
    static constexpr qreal kCornerRadius = 12;

    /// The preview chart follows the process's command line (`--material-preview`).
    explicit BackdropView(QWidget *parent = nullptr);
    BackdropView(const QRect &frame, QWidget *parent);
    BackdropView(const QRect &frame, bool materialPreview, QWidget *parent);

    GlassBackgroundView *glass() const { return m_glass; }
    /// The preview chart under the glass; null without `--material-preview`.
    MaterialPreviewPattern *materialPreview() const { return m_pattern; }

    bool fullScreen() const { return m_fullScreen; }
    /// Square corners, glass radius 0 and no border in full screen; 12-point corners and the border otherwise.
    void setFullScreen(bool fullScreen);
    /// The radius the backdrop is rounded with now (0 in full screen).
    qreal cornerRadius() const { return m_fullScreen ? 0 : kCornerRadius; }

    /// Re-reads `Palette` into the glass and redraws; the controller calls it on every rebuild.
    void refreshAppearance();

    /// Whether `arguments` ask for the material preview chart.
    static bool wantsMaterialPreview(const QStringList &arguments);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyFullScreen();

    GlassBackgroundView *m_glass;
    MaterialPreviewPattern *m_pattern = nullptr;
    bool m_fullScreen = false;
};

} // namespace QuorvelDarireri
