#pragma once

#include "QuorvelDarireri/NativeViews/FlippedView.h"

#include <array>
#include <functional>

namespace QuorvelDarireri {

class DarireriControlGlass;
class DarireriSegmentButton;

/// The header's switch between the keys view ("动作") and the applications view ("应用"): a glass capsule with two
/// segments, the current one on a selected capsule of its own. Pressing a segment calls the selection callback
/// (true for the applications view) and changes nothing by itself: the controller rebuilds the header.
class DarireriViewSwitcher final : public FlippedView
{
    Q_OBJECT

public:
    DarireriViewSwitcher(bool applicationsCurrent, std::function<void(bool applications)> select, const QRect &frame,
                         QWidget *parent);

    /// The actions segment (0) and the applications segment (1).
    DarireriSegmentButton *segment(int index) const { return m_segments.at(std::size_t(index)); }
    DarireriControlGlass *selectedGlass() const { return m_selectedGlass; }
    /// The frame of segment i in a switcher of the given size.
    static QRect segmentFrame(int index, const QSize &size);

private:
    std::array<DarireriSegmentButton *, 2> m_segments{};
    DarireriControlGlass *m_selectedGlass = nullptr;
};

} // namespace QuorvelDarireri
