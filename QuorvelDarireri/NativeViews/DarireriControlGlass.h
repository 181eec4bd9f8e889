#pragma once

#include "QuorvelDarireri/NativeViews/FlippedView.h"

namespace QuorvelDarireri {

class DarireriControlRim;
class GlassEffectView;

/// The glass capsule behind the view switcher, its selected segment, the workbench button and the search bar: a
/// painted popover material blending within the window under a drawn rim, rounded with half the height it was
/// made with. It never takes the mouse and is not an accessibility element.
class DarireriControlGlass : public FlippedView
{
    Q_OBJECT

public:
    DarireriControlGlass(bool selected, const QRect &frame, QWidget *parent);

    GlassEffectView *effect() const { return m_effect; }
    DarireriControlRim *rim() const { return m_rim; }
    /// Half the height of the frame given at construction.
    qreal cornerRadius() const { return m_cornerRadius; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    GlassEffectView *m_effect;
    DarireriControlRim *m_rim;
    qreal m_cornerRadius;
};

} // namespace QuorvelDarireri
