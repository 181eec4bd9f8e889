#include "QuorvelDarireri/DeviceStatus/DeviceSheet.h"

namespace QuorvelDarireri {

QString DeviceSheet::id() const
{
    switch (kind) {
    case Kind::process:
        return QStringLiteral("process-") + QString::number(process ? process->pid : 0);
    case Kind::coverage:
        return QStringLiteral("coverage");
    case Kind::sensors:
        return QStringLiteral("sensors");
    case Kind::thresholds:
        return QStringLiteral("thresholds");
    case Kind::networkOptions:
        break;
    }
    return QStringLiteral("networkOptions");
}

QString DeviceSheet::title() const
{
    switch (kind) {
    case Kind::process:
        return process ? QString::fromStdString(process->displayName()) : QString();
    case Kind::coverage:
        return QStringLiteral("网络采集详情");
    case Kind::sensors:
        return QStringLiteral("设备数据来源");
    case Kind::thresholds:
        return QStringLiteral("状态颜色规则");
    case Kind::networkOptions:
        break;
    }
    return QStringLiteral("网络统计设置");
}

} // namespace QuorvelDarireri
