#pragma once

#include "QuorvelDarireri/CalendarPage/CalendarDialog.h"

#include "ZazovoruVoda/Calendar/CalendarAccess.h"

namespace QuorvelDarireri {

class CalendarFact;
class CalendarModel;
class WBText;
class WBButton;

/// "提醒通知": turns the program's own notifications of local reminders on or off, shows the system's notification
/// permission and leads to the system's notification settings when it is refused. It holds no state: the buttons
/// follow the model's switch, permission, error message and working flag.
class CalendarNotificationsDialog final : public CalendarDialog
{
    Q_OBJECT

public:
    explicit CalendarNotificationsDialog(CalendarModel &model, QWidget *parent = nullptr);

    /// Does nothing while the model works; otherwise hides the dialog and clears the model's message.
    void close();
    /// "停止本机通知": switches the notifications off; closes when that left no message behind.
    void stop();

    static QString accessText(ZazovoruVoda::CalendarAccess access);

    /// The action row's button titles, left to right.
    QStringList actionTitles() const;
    WBButton *stopButton() const { return m_stop; }
    WBButton *laterButton() const { return m_later; }
    WBButton *allowButton() const { return m_allow; }
    WBButton *doneButton() const { return m_done; }
    WBButton *settingsButton() const { return m_settings; }
    WBText *errorText() const { return m_error; }
    CalendarFact *permissionFact() const { return m_permission; }

private:
    void sync();

    CalendarModel &m_model;
    CalendarFact *m_permission = nullptr;
    WBButton *m_settings = nullptr;
    WBText *m_error = nullptr;
    WBButton *m_stop = nullptr;
    WBButton *m_later = nullptr;
    WBButton *m_allow = nullptr;
    WBButton *m_done = nullptr;
};

} // namespace QuorvelDarireri
