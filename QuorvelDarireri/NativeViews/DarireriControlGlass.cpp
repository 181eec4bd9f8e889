/*
 * Stacks a glass material and a drawn rim in one mouse-transparent capsule and keeps both at the
 * view's full size. The effect is created before the rim, so the rim lies on top. The corner
 * radius is taken once from the initial height: a frame 36 high gives 18, and a later resize
 * leaves it unchanged.
 */
#include "QuorvelDarireri/NativeViews/DarireriControlGlass.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/NativeViews/DarireriControlRim.h"
#include "QuorvelDarireri/NativeViews/GlassEffectView.h"

namespace QuorvelDarireri {

DarireriControlGlass::DarireriControlGlass(bool selected, const QRect &frame, QWidget *parent)
    : FlippedView(frame, parent), m_effect(new GlassEffectView(this)), m_rim(new DarireriControlRim(this)),
      m_cornerRadius(frame.height() / 2.0)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_effect->setMaterial(GlassMaterial::popover);
    m_effect->setBlendingMode(GlassBlendingMode::withinWindow);
    m_effect->setDrawsLight(Palette::light());
    m_effect->setCornerRadius(m_cornerRadius);
    m_effect->setGeometry(rect());
    m_rim->setSelected(selected);
    m_rim->setGeometry(rect());
}

void DarireriControlGlass::resizeEvent(QResizeEvent *event)
{
    FlippedView::resizeEvent(event);
    m_effect->setGeometry(rect());
    m_rim->setGeometry(rect());
}

} // namespace QuorvelDarireri
