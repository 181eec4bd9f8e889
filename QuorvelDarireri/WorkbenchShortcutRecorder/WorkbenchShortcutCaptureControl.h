#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <memory>

namespace QuorvelDarireri {

class WorkbenchShortcutRecorder;

/// The capture field of the recording dialog: it takes the keyboard focus once when the dialog is up (unless the
/// user moved the focus first), hands key presses to the recorder, lets plain Tab and Shift-Tab move the focus
/// along the dialog's focus chain, and draws the candidate ("未设置" for none) in a rounded field 40 points high.
/// Its accessible value is the candidate's text. Leaving the dialog (the widget destroyed) cancels the recording.
class WorkbenchShortcutCaptureControl final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 40;
    static constexpr double kCornerRadius = 8;

    explicit WorkbenchShortcutCaptureControl(QWidget *parent = nullptr);
    ~WorkbenchShortcutCaptureControl() override;

    WorkbenchShortcutRecorder *recorder() const { return m_recorder; }
    void setRecorder(WorkbenchShortcutRecorder *recorder);
    QString valueText() const { return m_valueText; }

    /// Enabled, with a recorder whose recording is open: only then does the field join the focus chain.
    bool acceptsFirstResponder() const;
    /// The window is active and the field has its keyboard focus.
    bool isAccessibilityFocused() const;
    /// True gives the field the keyboard focus; false takes the focus away when it has it.
    void setAccessibilityFocused(bool focused);
    /// The accessibility client's press: takes the focus, answering whether it did.
    bool accessibilityPerformPress() { return takeFocus(); }

    /// Re-reads the recorder (value, enabled state, identifiers) and attaches it to the field's window.
    void updateFromRecorder();
    bool initialFocusCompleted() const { return m_initialFocusCompleted; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateWindowObservation();
    void scheduleInitialFocus();
    void completeInitialFocus();
    bool takeFocus();
    bool handleKeyPress(QKeyEvent *event);
    void stopObservingWindow();

    QPointer<WorkbenchShortcutRecorder> m_recorder;
    QString m_valueText = QStringLiteral("未设置");
    QPointer<QWidget> m_observedWindow;
    bool m_observingBecameKey = false;
    bool m_initialFocusCompleted = false;
    bool m_initialFocusScheduled = false;
    QUuid m_focusGeneration = QUuid::createUuid();
};

} // namespace QuorvelDarireri
