#include "QuorvelDarireri/DevicePage/DeviceProfileHelp.h"

namespace QuorvelDarireri::DeviceProfileHelp {

QString coreKinds()
{
    return QStringLiteral(
        "性能核适合编译、渲染等繁重任务；能效核以较低功耗处理日常与后台任务。系统会自动分配，不需要手动切换。");
}

QString modelIdentifier()
{
    return QStringLiteral("这是硬件厂商用于区分硬件机型的标识，不是系统版本。");
}

std::vector<DeviceProfileHelpRegion> regions(const QRectF &content, const DeviceProfileLayout &layout)
{
    if (layout.wideRow) {
        // The first of the four facts, label and value.
        return {{DeviceCardContent::profileFactFrames(content, layout).front(), coreKinds()}};
    }
    const double identityTop = content.top() + layout.topPadding;
    const double factsTop = identityTop + 58 + layout.spacing;
    const double rowSpacing = layout.twoFactColumns ? 9 : 15;
    const double columnWidth = layout.twoFactColumns ? (content.width() - 24) / 2 : content.width();
    return {
        {QRectF(content.left(), identityTop + 44, content.width(), 14), modelIdentifier()},
        // "核心构成" is the hardware column's second row.
        {QRectF(content.left(), factsTop + 16 + rowSpacing, columnWidth, 16), coreKinds()},
    };
}

QString at(const QRectF &content, const DeviceProfileLayout &layout, const QPointF &point)
{
    for (const DeviceProfileHelpRegion &region : regions(content, layout))
        if (region.frame.contains(point))
            return region.text;
    return {};
}

} // namespace QuorvelDarireri::DeviceProfileHelp
