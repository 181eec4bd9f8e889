#pragma once

#include <QObject>
#include <QPointer>

namespace QuorvelDarireri {

class DarireriController;

/// The launcher's look at every key press and mouse press of the program's windows before they are delivered
/// (an application event filter). Each input event reaches a window once, so events are taken at the window, and
/// only as they come from the window system (spontaneous), never when the program sends one on again; the
/// controller may consume one. Once the controller is gone every event passes unchanged.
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
