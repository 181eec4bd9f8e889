#pragma once

#include <QPointer>
#include <QWidget>

namespace QuorvelDarireri {

/// Disables a control (or a part of the page holding controls) while what it started runs, a file dialog or a scan,
/// and gives the keyboard focus back to it when it is enabled again. Qt passes the focus of a control it disables
/// on to the next one in the chain (another row's switch, the dialog's frame, past the page's end to the header's
/// first button), and a closing file dialog hands the window back to whatever holds it then: without this the
/// person ends the flow somewhere they never went. The focus goes back only while it is still where Qt put it, so
/// a control the person moved to meanwhile keeps it.
class WorkbenchBusyFocus
{
public:
    void setEnabled(QWidget *control, bool enabled);

private:
    /// The control inside that held the focus as it was disabled, and where Qt put the focus then.
    QPointer<QWidget> m_held;
    QPointer<QWidget> m_parked;
};

} // namespace QuorvelDarireri
