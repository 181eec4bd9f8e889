#pragma once

#include <QObject>
#include <QPointer>

namespace QuorvelDarireri {

class DarireriController;

/// The launcher's look at every key press and mouse press of the program's windows before they are delivered
/// (an application event filter). Events are taken at the window: mouse presses as they come from the window system
/// (spontaneous); key presses however they arrive, since a screen reader's bridge holds each one back and hands it
/// on later as an event of the program's own, and the controller takes each press once. The controller may
/// consume one. Once the controller is gone every event passes unchanged.
class DarireriEventMonitor final : public QObject
{
    Q_OBJECT

public:
    explicit DarireriEventMonitor(DarireriController &controller);
    ~DarireriEventMonitor() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<DarireriController> m_controller;
};

} // namespace QuorvelDarireri
