#include "QuorvelDarireri/DevicePage/DeviceRuleCloseGuard.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DevicePage/DeviceDialog.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"

namespace QuorvelDarireri {

QWidget *makeDeviceDiscardConfirmation(std::function<void()> keepEditing, std::function<void()> discard)
{
    auto *back = new WBButton(QStringLiteral("继续编辑"), WBButtonStyle());
    back->setObjectName(QStringLiteral("device-discard-keep-editing"));
    auto *drop = new WBButton(QStringLiteral("放弃修改"), WBButtonStyle());
    drop->setObjectName(QStringLiteral("device-discard-confirm"));
    auto *dialog =
        new DeviceDialog(QStringLiteral("放弃未保存的修改？"), keepEditing,
                         {new DeviceDialogText(QStringLiteral("你的修改尚未保存，关闭后将恢复之前的内容。"), 12)},
                         {back, drop}, DeviceDialog::kDefaultWidth, DeviceDialog::kDefaultMaximumBodyHeight);
    dialog->setObjectName(QStringLiteral("device-discard-confirmation"));
    dialog->setCancelButton(back);
    QObject::connect(back, &QAbstractButton::clicked, dialog, [keepEditing] { keepEditing(); });
    QObject::connect(drop, &QAbstractButton::clicked, dialog, [discard] { discard(); });
    return dialog;
}

DeviceRuleCloseGuard::DeviceRuleCloseGuard(QWidget *anchor, Hooks hooks) : QObject(anchor), m_hooks(std::move(hooks))
{
    QPointer<DeviceRuleCloseGuard> self(this);
    m_confirmation = new WorkbenchModalPresenter(
        anchor,
        [self]() -> QWidget * {
            if (!self)
                return nullptr;
            return makeDeviceDiscardConfirmation(
                [self] {
                    if (self)
                        self->keepEditing();
                },
                [self] {
                    if (self)
                        self->discardChanges();
                });
        },
        kWidth);
    connect(m_confirmation, &WorkbenchModalPresenter::presentedChanged, this,
            [this](bool shown) { Q_EMIT discardChanged(shown); });
}

DeviceRuleCloseGuard::~DeviceRuleCloseGuard() = default;

bool DeviceRuleCloseGuard::discard() const
{
    return m_confirmation->isPresented();
}

void DeviceRuleCloseGuard::requestClose()
{
    // Dropped, not queued: the user asks again once the save is done.
    if (m_hooks.saving && m_hooks.saving())
        return;
    if (m_hooks.hasChanges && m_hooks.hasChanges()) {
        m_confirmation->setPresented(true);
        return;
    }
    if (m_hooks.dismiss)
        m_hooks.dismiss();
}

void DeviceRuleCloseGuard::closeAfterSave()
{
    const bool clean = !(m_hooks.hasChanges && m_hooks.hasChanges()) && (!m_hooks.errorsEmpty || m_hooks.errorsEmpty());
    if (clean && m_hooks.dismiss)
        m_hooks.dismiss();
}

void DeviceRuleCloseGuard::keepEditing()
{
    m_confirmation->setPresented(false);
}

void DeviceRuleCloseGuard::discardChanges()
{
    if (m_hooks.revert)
        m_hooks.revert();
    m_confirmation->setPresented(false);
    if (m_hooks.dismiss)
        m_hooks.dismiss();
}

} // namespace QuorvelDarireri
