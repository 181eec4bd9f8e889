#pragma once

#include "QuorvelDarireri/DeviceStatus/DeviceSheet.h"

#include <functional>

class QTimeZone;
class QWidget;

namespace QuorvelDarireri {

class DeviceStatusModel;

/// The dialog of one device sheet, over the model it reads and, for the network statistics options, writes: the
/// device page presents every kind, the network page the network statistics options. `dismiss` closes it; the
/// options' "开始新记录" asks in a dialog of its own first, and leaves the options open. The coverage and data
/// sources sheets follow the model's samples while open; record dates read in `displayZone`.
QWidget *makeDeviceSheetView(const DeviceSheet &sheet, DeviceStatusModel &model, const QTimeZone &displayZone,
                             std::function<void()> dismiss);

} // namespace QuorvelDarireri
