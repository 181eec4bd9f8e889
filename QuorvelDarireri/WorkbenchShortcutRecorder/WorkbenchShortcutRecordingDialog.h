#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace QuorvelDarireri {

class WBButton;
class WorkbenchDialogFrame;
class WorkbenchShortcutCaptureControl;
class WorkbenchShortcutRecorder;

/// The in-window dialog "设置快捷键" of an open recording: what to press, the capture field, the message of a
/// refused combination or save (only while there is one), and "恢复默认" (the launcher) or "清除" (the others),
/// "取消" and "保存" (the default button: Return). Identifiers "qz.settings.<target>.dialog", ".error", ".save".
class WorkbenchShortcutRecordingDialog final : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kWidth = 470;

    explicit WorkbenchShortcutRecordingDialog(WorkbenchShortcutRecorder &recorder, QWidget *parent = nullptr);

    WorkbenchShortcutCaptureControl *captureControl() const { return m_capture; }
    /// Present only while the recorder has a message.
    QLabel *errorLabel() const { return m_error; }
    /// Where the message stands: one line high while there is none.
    QWidget *errorRoom() const { return m_errorRoom; }
    WBButton *saveButton() const { return m_save; }
    WBButton *defaultButton() const { return m_default; }
    WBButton *cancelButton() const { return m_cancel; }
    WorkbenchDialogFrame *frame() const { return m_frame; }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateFromRecorder();
    void applyColours();

    QPointer<WorkbenchShortcutRecorder> m_recorder;
    WorkbenchDialogFrame *m_frame = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    QLabel *m_hint = nullptr;
    WorkbenchShortcutCaptureControl *m_capture = nullptr;
    /// Holds the room of one line of the message whether it shows or not, so a message coming or going neither grows
    /// the dialog nor moves it (the modal layer centres it on its height).
    QWidget *m_errorRoom = nullptr;
    QVBoxLayout *m_errorRoomLayout = nullptr;
    QLabel *m_error = nullptr;
    WBButton *m_default = nullptr;
    WBButton *m_cancel = nullptr;
    WBButton *m_save = nullptr;
};

} // namespace QuorvelDarireri
