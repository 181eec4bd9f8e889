#pragma once

#include "QuorvelDarireri/CalendarPage/CalendarDialog.h"

#include <QList>

namespace QuorvelDarireri {

class CalendarModel;
class WBText;
class WBButton;

/// The dialog of the calendar model's error message. A plain failure reads "操作未完成" with a primary "知道了"; a
/// missing permission reads "需要访问权限" and adds one settings button per target the model names, which open the
/// privacy settings through the model. "知道了", Escape and the close control clear the message. Accessibility
/// identifier "qz.calendar.error.dialog".
class CalendarOperationErrorDialog final : public CalendarDialog
{
    Q_OBJECT

public:
    explicit CalendarOperationErrorDialog(CalendarModel &model, QWidget *parent = nullptr);

    WBText *messageText() const { return m_message; }
    WBButton *acknowledgeButton() const { return m_acknowledge; }
    const QList<WBButton *> &settingsButtons() const { return m_settings; }

private:
    void sync();

    CalendarModel &m_model;
    WBText *m_message = nullptr;
    WBButton *m_acknowledge = nullptr;
    QList<WBButton *> m_settings;
    /// What the row was last built for: the targets' raw values.
    QStringList m_builtFor;
    bool m_built = false;
};

} // namespace QuorvelDarireri
