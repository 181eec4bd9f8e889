#pragma once

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

namespace QuorvelDarireri {

class WBButton;
class WorkbenchBindingText;
class WorkbenchDarireriSettingsModel;
class WorkbenchDialogFrame;

/// "移动已有应用绑定？": the dialog stacked over the binding editor when the application being saved already stands
/// on another key. "确认移动" saves with the move allowed (the other key loses its binding and its own shortcut in
/// the same change) and calls `saved`; a refused save keeps the dialog open with the model's error under the
/// sentence (identifier "qz.darireri.binding.moveError"). "取消" and the close button call `cancel`.
class WorkbenchBindingMoveConfirmation final : public QWidget
{
    Q_OBJECT

public:
    WorkbenchBindingMoveConfirmation(WorkbenchDarireriSettingsModel &model, ZazovoruVoda::KeyBinding binding,
                                     std::string key, std::string duplicate, std::function<void()> cancel,
                                     std::function<void()> saved, QWidget *parent = nullptr);

    /// 这个应用已绑定在 S。确认后将移到 Q，原键位的独立快捷键也会移除。
    static QString sentence(const std::string &duplicate, const std::string &key);

    /// "确认移动".
    void confirm();

    WorkbenchDialogFrame *frame() const { return m_frame; }
    WorkbenchBindingText *errorText() const { return m_error; }
    WBButton *cancelButton() const { return m_cancelButton; }
    WBButton *confirmButton() const { return m_confirmButton; }

protected:
    bool event(QEvent *event) override;

private:
    void errorChanged();

    QPointer<WorkbenchDarireriSettingsModel> m_model;
    ZazovoruVoda::KeyBinding m_binding;
    std::string m_key;
    std::function<void()> m_cancel;
    std::function<void()> m_saved;
    WorkbenchDialogFrame *m_frame = nullptr;
    WorkbenchBindingText *m_error = nullptr;
    WBButton *m_cancelButton = nullptr;
    WBButton *m_confirmButton = nullptr;
};

} // namespace QuorvelDarireri
