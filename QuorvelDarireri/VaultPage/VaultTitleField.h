#pragma once

#include <QLineEdit>

namespace QuorvelDarireri {

/// The title field of the shown private text: plain (no bezel, no background; a rule along its foot, by which it is
/// found as a field), 17-point medium ink, 32 high,
/// placeholder "未命名文本". Every edit is announced with the whole new title. While the model is busy the field is
/// read-only, so a title typed then is never silently taken back; the caret and selection stay. A title handed in
/// from the model replaces the text only when it differs and no input method is composing. Identifier
/// "qz.vault.editor.title".
class VaultTitleField final : public QLineEdit
{
    Q_OBJECT

public:
    explicit VaultTitleField(const QString &title, QWidget *parent = nullptr);

    /// The model's title; without the focus the field shows its beginning.
    void setTitle(const QString &title);
    void setBusy(bool busy);
    bool isBusy() const { return isReadOnly(); }
    bool isComposing() const { return m_composing; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void titleEdited(const QString &title);

protected:
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyColors();

    bool m_composing = false;
};

} // namespace QuorvelDarireri
