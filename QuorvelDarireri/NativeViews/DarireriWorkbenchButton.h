#pragma once

#include "QuorvelDarireri/NativeViews/FlippedView.h"

#include <functional>

namespace QuorvelDarireri {

class DarireriControlGlass;
class DarireriWorkbenchAction;

/// The header's button that opens the workbench: a glass capsule with the workbench action over it.
class DarireriWorkbenchButton final : public FlippedView
{
    Q_OBJECT

public:
    DarireriWorkbenchButton(std::function<void()> activate, const QRect &frame, QWidget *parent);

    DarireriControlGlass *glass() const { return m_glass; }
    DarireriWorkbenchAction *action() const { return m_action; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    DarireriControlGlass *m_glass;
    DarireriWorkbenchAction *m_action;
};

} // namespace QuorvelDarireri
