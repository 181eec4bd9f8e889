#pragma once

#include "QuorvelDarireri/NativeViews/FlippedView.h"

#include <QPointer>

namespace QuorvelDarireri {

class DarireriControlGlass;

/// The rounded glass capsule that frames the query input of the applications view. The owner adds the input's
/// container and its other controls above the glass and sets `editor` to the input it frames. Made anew with each
/// rebuild of the panel content.
class ApplicationSearchSurface : public FlippedView
{
    Q_OBJECT

public:
    ApplicationSearchSurface(const QRect &frame, QWidget *parent = nullptr);

    /// The input the surface frames; not owned.
    QPointer<QWidget> editor;

    /// The unselected glass capsule behind the controls, over the bounds; it never takes the mouse.
    DarireriControlGlass *glass() const { return m_glass; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    DarireriControlGlass *m_glass = nullptr;
};

} // namespace QuorvelDarireri
