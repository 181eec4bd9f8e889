/*
 * Asks whether an application already bound to one key may be moved to another, and carries the
 * move out. The constructor puts the sentence, an error line and two buttons into a dialog frame,
 * then listens to the model's errorChanged. Confirming saves the binding through the model:
 * success runs the saved callback, while an error the model reports comes back through
 * errorChanged and appears in the dialog. Cancelling, by the button or from the frame, runs the
 * one cancel callback and leaves the model untouched.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingMoveConfirmation.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBindingText.h"
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettingsModel.h"

#include <QVBoxLayout>

namespace QuorvelDarireri {

WorkbenchBindingMoveConfirmation::WorkbenchBindingMoveConfirmation(WorkbenchDarireriSettingsModel &model,
                                                                   ZazovoruVoda::KeyBinding binding, std::string key,
                                                                   std::string duplicate, std::function<void()> cancel,
                                                                   std::function<void()> saved, QWidget *parent)
    : QWidget(parent), m_model(&model), m_binding(std::move(binding)), m_key(std::move(key)),
      m_cancel(std::move(cancel)), m_saved(std::move(saved))
{
    setObjectName(QStringLiteral("qz.darireri.binding.moveConfirmation"));
    setAttribute(Qt::WA_NoSystemBackground);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *text = new WorkbenchBindingText(sentence(duplicate, m_key), 12, WorkbenchBindingText::Role::text);
    text->setWordWrap(true);
    column->addWidget(text);
    m_error = new WorkbenchBindingText(QString(), 11, WorkbenchBindingText::Role::danger);
    m_error->setObjectName(QStringLiteral("qz.darireri.binding.moveError"));
    m_error->setWordWrap(true);
    column->addWidget(m_error);

    // Turns null once the dialog is destroyed. The frame's close callback is a plain function with
    // no connection that would end with the dialog, so it has to test this pointer before it reads
    // a member.
    const QPointer<WorkbenchBindingMoveConfirmation> self(this);
    m_cancelButton = new WBButton(QStringLiteral("取消"), WBButtonStyle());
    m_cancelButton->setAccessibleName(QStringLiteral("取消"));
    connect(m_cancelButton, &QAbstractButton::clicked, this, [self] {
        if (self && self->m_cancel)
            self->m_cancel();
    });
    m_confirmButton = new WBButton(QStringLiteral("确认移动"), WBButtonStyle(true));
    m_confirmButton->setAccessibleName(QStringLiteral("确认移动"));
    connect(m_confirmButton, &QAbstractButton::clicked, this, [self] {
        if (self)
            self->confirm();
    });
    m_frame = new WorkbenchDialogFrame(
        QStringLiteral("移动已有应用绑定？"),
        [self] {
            if (self && self->m_cancel)
                self->m_cancel();
        },
        body, {nullptr, m_cancelButton, m_confirmButton}, WorkbenchDialogFrame::kDefaultMaximumBodyHeight, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);

    connect(&model, &WorkbenchDarireriSettingsModel::errorChanged, this,
            &WorkbenchBindingMoveConfirmation::errorChanged);
    // The signal reports only later changes, so an error the model already holds is picked up
    // here; with none, the line starts hidden.
    errorChanged();
}

QString WorkbenchBindingMoveConfirmation::sentence(const std::string &duplicate, const std::string &key)
{
    return QStringLiteral("这个应用已绑定在 ") + QString::fromStdString(duplicate) + QStringLiteral("。确认后将移到 ") +
           QString::fromStdString(key) + QStringLiteral("，原键位的独立快捷键也会移除。");
}

void WorkbenchBindingMoveConfirmation::confirm()
{
    if (!m_model)
        return;
    // Saving can run code that closes and deletes this dialog. The order of the tests below
    // matters: m_saved is a member, so it is read only after self has shown that the dialog still
    // exists.
    const QPointer<WorkbenchBindingMoveConfirmation> self(this);
    if (m_model->saveBinding(m_binding, m_key, true) && self && m_saved)
        m_saved();
}

void WorkbenchBindingMoveConfirmation::errorChanged()
{
    // A model that is gone counts as having no error, which empties and hides the line.
    const std::optional<std::string> error = m_model ? m_model->error() : std::nullopt;
    const QString message = error ? QString::fromStdString(*error) : QString();
    // Said as it appears in the open question, while the focus stays on the button just pressed.
    DarireriAccessibility::setAlertText(m_error, message);
    m_error->setText(message);
    m_error->setVisible(error.has_value());
}

bool WorkbenchBindingMoveConfirmation::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // Runs after the base class has handled the new parent, and again each time the dialog is
    // moved under another one.
    if (event->type() == QEvent::ParentChange)
        announceWorkbenchBindingLook(this);
    return handled;
}

} // namespace QuorvelDarireri
