/*
 * Holds the item to delete and asks the model to delete it on confirmation. The answer comes back
 * through a callback, which may run after the dialog is gone, while sync() follows the model's
 * changed signal to keep the delete button in step with isWorking().
 */
#include "QuorvelDarireri/CalendarPage/CalendarDeleteDialog.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBText.h"

namespace QuorvelDarireri {

CalendarDeleteDialog::CalendarDeleteDialog(CalendarModel &model, ZazovoruVoda::ReminderItem item,
                                           std::function<void()> dismiss, QWidget *parent)
    : CalendarDialog(QStringLiteral("删除这条待办？"), dismiss, kDefaultWidth, parent), m_model(model),
      m_item(std::move(item)), m_dismiss(std::move(dismiss))
{
    // Reads m_item because the item parameter has already been moved from.
    addContent(new WBText(message(m_item), 12, WBText::Role::text));
    m_cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle());
    m_delete = new WBButton(QStringLiteral("删除"), WBButtonStyle(false, true));
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_dismiss(); });
    connect(m_delete, &QAbstractButton::clicked, this, &CalendarDeleteDialog::confirm);
    addAction(nullptr);
    addAction(m_cancel);
    addAction(m_delete);
    connect(&m_model, &CalendarModel::changed, this, &CalendarDeleteDialog::sync);
    sync();
}

QString CalendarDeleteDialog::message(const ZazovoruVoda::ReminderItem &item)
{
    return QStringLiteral("「") + QString::fromStdString(item.title) + QStringLiteral("」将从") +
           QString::fromStdString(item.sourceTitle()) + QStringLiteral("移除。删除后可以在列表中撤销。");
}

void CalendarDeleteDialog::confirm()
{
    // The button's state follows the changed signal, so the model is asked again at the moment of
    // the click.
    if (m_model.isWorking())
        return;
    QPointer<CalendarDeleteDialog> self(this);
    CalendarModel *model = &m_model;
    // The dismiss action belongs to the presenting view, which may go before the deletion answers.
    std::function<void()> dismiss = m_dismiss;
    m_model.deleteReminder(m_item, [self, model, dismiss](bool deleted) {
        if (!deleted)
            return;
        model->setSelectedReminder(std::nullopt);
        // The QPointer turns null once the dialog is destroyed. Testing it after
        // setSelectedReminder() also covers a dialog destroyed during that call.
        if (self)
            dismiss();
    });
}

void CalendarDeleteDialog::sync()
{
    m_delete->setEnabled(!m_model.isWorking());
}

} // namespace QuorvelDarireri
