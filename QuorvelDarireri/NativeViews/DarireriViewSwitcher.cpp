/*
 * Builds the switcher once, in its constructor: a glass background, then two segments that each
 * report their own view through the shared callback. There is no code to move the selection
 * afterwards, so showing another one takes a new switcher.
 */
#include "QuorvelDarireri/NativeViews/DarireriViewSwitcher.h"

#include "QuorvelDarireri/NativeViews/DarireriControlGlass.h"
#include "QuorvelDarireri/NativeViews/DarireriSegmentButton.h"

namespace QuorvelDarireri {

DarireriViewSwitcher::DarireriViewSwitcher(bool applicationsCurrent, std::function<void(bool applications)> select,
                                           const QRect &frame, QWidget *parent)
    : FlippedView(frame, parent)
{
    // Later siblings stack above earlier ones, so the background comes first and the selected
    // glass is made before the segment it lies under.
    new DarireriControlGlass(false, QRect(QPoint(0, 0), frame.size()), this);
    const int selectedIndex = applicationsCurrent ? 1 : 0;
    for (int i = 0; i < 2; ++i) {
        const QRect segmentRect = segmentFrame(i, frame.size());
        if (i == selectedIndex)
            m_selectedGlass = new DarireriControlGlass(true, segmentRect, this);
        const bool applications = i == 1;
        auto *segment = new DarireriSegmentButton(
            applications ? QStringLiteral("应用") : QStringLiteral("动作"),
            applications ? QStringLiteral("magnifyingglass") : QStringLiteral("keyboard"), i == selectedIndex,
            [select, applications] {
                if (select)
                    select(applications);
            },
            this);
        segment->setGeometry(segmentRect);
        m_segments.at(std::size_t(i)) = segment;
    }
}

QRect DarireriViewSwitcher::segmentFrame(int index, const QSize &size)
{
    // A width of 206 gives segments of 100, at 3 and 103, which leaves 3 on the right.
    const double segmentWidth = (size.width() - 6) / 2.0;
    return QRectF(3 + index * segmentWidth, 3, segmentWidth, size.height() - 6).toRect();
}

} // namespace QuorvelDarireri
