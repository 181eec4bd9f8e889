/*
 * Builds the recording dialog around one recorder and keeps its error message in step with it.
 * User actions go out to the recorder through the three buttons, the callback given to the frame
 * and the Return key; results come back through the recorder's changed signal, which runs
 * updateFromRecorder. The dialog does not own the recorder, so it holds it through a QPointer and
 * its handlers do nothing once it is gone. Colours are read from the workbench environment at
 * construction and again when the environment or the parent changes.
 */
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutRecordingDialog.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchReservedLine.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutCaptureControl.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutRecorder.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace QuorvelDarireri {

namespace {

// Joins prefix, target and suffix: the launcher's target with ".save" gives
// "qz.settings.darireriShortcut.save".
QString recordingDialogIdentifier(const WorkbenchShortcutRecorder &recorder, const char *suffix)
{
    return QStringLiteral("qz.settings.") + WorkbenchShortcutTargets::identifier(recorder.target()) +
           QLatin1String(suffix);
}

// Used for both the height probe and the real error label, so the room reserved in the constructor
// fits the text later shown in it. Attributes of the base font other than its size are kept.
QFont recordingDialogErrorFont(const QFont &base)
{
    QFont font = base;
    font.setPixelSize(11);
    return font;
}

// Accepts null because applyColours passes m_error, which is null while there is no message.
void setRecordingDialogTextColour(QLabel *label, const QColor &colour)
{
    if (label == nullptr)
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    label->setPalette(palette);
}

} // namespace

WorkbenchShortcutRecordingDialog::WorkbenchShortcutRecordingDialog(WorkbenchShortcutRecorder &recorder, QWidget *parent)
    : QWidget(parent), m_recorder(&recorder)
{
    setObjectName(recordingDialogIdentifier(recorder, ".dialog"));
    setAccessibleName(QStringLiteral("设置快捷键"));
    setAttribute(Qt::WA_NoSystemBackground);

    m_body = new QWidget;
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(12);
    m_hint = new QLabel(QStringLiteral("按下新的组合键；Esc 取消录制。包含 Ctrl、Alt 或 Super。"), m_body);
    m_hint->setTextFormat(Qt::PlainText);
    m_hint->setWordWrap(true);
    QFont hintFont = m_hint->font();
    hintFont.setPixelSize(12);
    m_hint->setFont(hintFont);
    m_bodyLayout->addWidget(m_hint);
    m_capture = new WorkbenchShortcutCaptureControl(m_body);
    m_bodyLayout->addWidget(m_capture);
    m_errorRoom = new QWidget(m_body);
    m_errorRoomLayout = new QVBoxLayout(m_errorRoom);
    m_errorRoomLayout->setContentsMargins(0, 0, 0, 0);
    {
        // The probe is never shown: it only measures, with the font and wrapping of the real
        // label. The result is a minimum height, so a longer message can still grow the room.
        QLabel probe;
        probe.setFont(recordingDialogErrorFont(font()));
        probe.setWordWrap(true);
        m_errorRoom->setMinimumHeight(WorkbenchReservedLine::heightOfLines(&probe));
    }
    m_bodyLayout->addWidget(m_errorRoom);

    // Both wordings lead to the recorder's restoreDefault. The launcher has a preset to return to,
    // while the default of the other targets is no shortcut at all, hence "清除".
    const bool launcher = recorder.target() == WorkbenchShortcutTarget::darireri;
    m_default = new WBButton(launcher ? QStringLiteral("恢复默认") : QStringLiteral("清除"), WBButtonStyle());
    m_cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle());
    m_save = new WBButton(QStringLiteral("保存"), WBButtonStyle(true));
    m_save->setObjectName(recordingDialogIdentifier(recorder, ".save"));
    for (WBButton *button : {m_default, m_cancel, m_save}) {
        button->setAccessibleName(button->text());
        // Return belongs to "保存" wherever the focus is, as a dialog's default button.
        button->setAutoDefault(false);
    }
    QPointer<WorkbenchShortcutRecorder> guarded(&recorder);
    connect(m_default, &QAbstractButton::clicked, this, [guarded] {
        if (guarded)
            guarded->restoreDefault();
    });
    connect(m_cancel, &QAbstractButton::clicked, this, [guarded] {
        if (guarded)
            guarded->dismiss();
    });
    connect(m_save, &QAbstractButton::clicked, this, [guarded] {
        if (guarded)
            guarded->save();
    });

    m_frame = new WorkbenchDialogFrame(
        QStringLiteral("设置快捷键"),
        [guarded] {
            if (guarded)
                guarded->dismiss();
        },
        m_body, {m_default, nullptr, m_cancel, m_save}, WorkbenchDialogFrame::kDefaultMaximumBodyHeight, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_frame);

    // The field is a child of the dialog before it learns its recorder, so it finds its window at once.
    m_capture->setRecorder(&recorder);
    connect(&recorder, &WorkbenchShortcutRecorder::changed, this,
            &WorkbenchShortcutRecordingDialog::updateFromRecorder);
    // The recorder may already hold a message that no later signal would announce, so the first
    // state is fetched by hand.
    updateFromRecorder();
    applyColours();
}

// Three cases: with a message the label is created if needed and then reused; without one an
// existing label is deleted; with neither, nothing changed and the layout is left alone.
void WorkbenchShortcutRecordingDialog::updateFromRecorder()
{
    if (!m_recorder)
        return;
    const std::optional<QString> &message = m_recorder->error();
    if (message) {
        if (m_error == nullptr) {
            m_error = new QLabel(m_errorRoom);
            m_error->setObjectName(recordingDialogIdentifier(*m_recorder, ".error"));
            m_error->setTextFormat(Qt::PlainText);
            m_error->setWordWrap(true);
            m_error->setFont(recordingDialogErrorFont(m_error->font()));
            m_errorRoomLayout->addWidget(m_error);
            // The colour is set here as well because earlier runs of applyColours found no label
            // to colour.
            setRecordingDialogTextColour(m_error, WorkbenchEnvironment::paletteOf(this).danger());
        }
        // Said as it appears, while the focus stays on the capture control.
        DarireriAccessibility::setAlertText(m_error, *message);
        m_error->setText(*message);
        m_error->show();
    } else if (m_error != nullptr) {
        // The element goes with the message: a client looking for it finds nothing.
        delete m_error;
        // errorLabel() hands this pointer out, and applyColours and the next update test it
        // against null, so it must not outlive the label.
        m_error = nullptr;
    } else {
        return;
    }
    // A message of more lines than the room changes the body's height: the modal layer lays the dialog out again.
    m_bodyLayout->invalidate();
    m_body->updateGeometry();
    updateGeometry();
}

void WorkbenchShortcutRecordingDialog::applyColours()
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    setRecordingDialogTextColour(m_hint, palette.text());
    setRecordingDialogTextColour(m_error, palette.danger());
}

// The dialog can be built without a parent and placed in a window later, so a parent change
// refreshes the colours just as an environment change does. The base class still receives the
// event in either case.
bool WorkbenchShortcutRecordingDialog::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange) {
        applyColours();
        // The host adopts this dialog, not the frame inside it: the frame learns of its new environment here.
        if (event->type() == QEvent::ParentChange && m_frame != nullptr) {
            // sendEvent delivers before it returns, so the event can live on the stack.
            QEvent changed(WorkbenchEnvironment::changeEventType());
            QCoreApplication::sendEvent(m_frame, &changed);
        }
    }
    return QWidget::event(event);
}

// Receives the keys that the focused child left unhandled. Shift and the keypad flag do not count
// as modifiers: Shift+Return saves, Ctrl+Return goes to the base class. While "保存" is disabled,
// Return is passed on too instead of being swallowed.
void WorkbenchShortcutRecordingDialog::keyPressEvent(QKeyEvent *event)
{
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_save->isEnabled()) {
        // Goes through the button's clicked signal, so the key and the mouse share one path to the
        // recorder's save.
        m_save->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace QuorvelDarireri
