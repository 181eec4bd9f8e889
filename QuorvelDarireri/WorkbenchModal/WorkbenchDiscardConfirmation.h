#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;

namespace QuorvelDarireri {

class WBButton;
class WorkbenchDialogFrame;

/// "放弃更改？": the small dialog stacked over a draft dialog whose dismissal would lose edits. "继续编辑" (also
/// Escape and the frame's close button) returns to the draft; "放弃更改" runs `discard`.
class WorkbenchDiscardConfirmation final : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char *kDefaultMessage = "你的更改尚未保存，放弃后将保留之前的设置。";

    WorkbenchDiscardConfirmation(const QString &message, std::function<void()> continueEditing,
                                 std::function<void()> discard, QWidget *parent = nullptr);

    WBButton *continueButton() const { return m_continue; }
    WBButton *discardButton() const { return m_discard; }
    QLabel *messageLabel() const { return m_message; }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyLook();

    std::function<void()> m_continueEditing;
    WorkbenchDialogFrame *m_frame = nullptr;
    QLabel *m_message = nullptr;
    WBButton *m_continue = nullptr;
    WBButton *m_discard = nullptr;
};

} // namespace QuorvelDarireri
