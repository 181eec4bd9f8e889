#pragma once

#include "QuorvelDarireri/CalendarPage/CalendarDialog.h"

#include "ZazovoruVoda/Calendar/ReminderItem.h"

#include <QPointer>
#include <functional>

namespace QuorvelDarireri {

class CalendarModel;
class WBButton;

/// Asked before a to-do is deleted. "删除" deletes the to-do the dialog was built with through the model; on
/// success it clears the model's selected to-do (closing a detail dialog under it) and runs `dismiss`. A failed or
/// refused deletion leaves the confirmation open; the model's message reaches the user through the operation error
/// dialog. "删除" is disabled while the model works.
class CalendarDeleteDialog final : public CalendarDialog
{
    Q_OBJECT

public:
    CalendarDeleteDialog(CalendarModel &model, ZazovoruVoda::ReminderItem item, std::function<void()> dismiss,
                         QWidget *parent = nullptr);

    /// 「title」将从<source>移除。删除后可以在列表中撤销。
    static QString message(const ZazovoruVoda::ReminderItem &item);

    WBButton *cancelButton() const { return m_cancel; }
    WBButton *deleteButton() const { return m_delete; }

private:
    void confirm();
    void sync();

    CalendarModel &m_model;
    ZazovoruVoda::ReminderItem m_item;
    std::function<void()> m_dismiss;
    WBButton *m_cancel = nullptr;
    WBButton *m_delete = nullptr;
};

} // namespace QuorvelDarireri
