#include "QuorvelDarireri/Editors/HotKeyRecorder.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/Platform/KeyCodeTable.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace QuorvelDarireri {

HotKeyRecorder::HotKeyRecorder(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // A control a screen reader presses to record; the combination it shows is its value, read as its text.
    DarireriAccessibility::setRole(this, QAccessible::Button);
    DarireriAccessibility::setTextValue(this, QString());
}

void HotKeyRecorder::setValue(std::optional<QString> value)
{
    m_value = std::move(value);
    DarireriAccessibility::setTextValue(this, m_value.value_or(QString()));
    update();
}

void HotKeyRecorder::accessiblePress()
{
    setFocus(Qt::OtherFocusReason);
    setRecording(true);
}

void HotKeyRecorder::setRecording(bool recording)
{
    m_recording = recording;
    update();
}

bool HotKeyRecorder::isModifierKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

ZazovoruVoda::BindingHotKey HotKeyRecorder::combination(const QKeyEvent &event)
{
    ZazovoruVoda::BindingHotKey hotKey;
    // The physical key first, so that the combination names the key at that place whatever layout types on it
    // (the same rule the global grabs follow); the Qt key serves events without an X keycode.
    std::optional<std::uint16_t> code = KeyCodeTable::keyCodeForX11Keycode(event.nativeScanCode());
    if (!code)
        code = KeyCodeTable::keyCode(Qt::Key(event.key()));
    hotKey.keyCode = code.value_or(kUnnamedKeyCode);
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    hotKey.control = modifiers.testFlag(Qt::ControlModifier);
    hotKey.option = modifiers.testFlag(Qt::AltModifier);
    hotKey.command = modifiers.testFlag(Qt::MetaModifier);
    hotKey.shift = modifiers.testFlag(Qt::ShiftModifier);
    return hotKey;
}

void HotKeyRecorder::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    setRecording(true);
    event->accept();
}

void HotKeyRecorder::keyPressEvent(QKeyEvent *event)
{
    if (m_recording) {
        if (recordingKeyPress && recordingKeyPress(*event)) {
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
        return;
    }
    // Keypad Enter is not Return here: only Space and the main Return key start recording.
    const bool startKey = event->key() == Qt::Key_Space ||
                          (event->key() == Qt::Key_Return && !event->modifiers().testFlag(Qt::KeypadModifier));
    if (startKey && !event->isAutoRepeat()) {
        setRecording(true);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HotKeyRecorder::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(bounds, 9, 9);
    painter.fillPath(path, Palette::light() ? QColor(255, 255, 255, qRound(0.5 * 255))
                                            : QColor(255, 255, 255, qRound(0.045 * 255)));
    QColor stroke = Palette::text();
    stroke.setAlphaF(float(stroke.alphaF() * (m_recording ? 0.45 : 0.18)));
    painter.setPen(QPen(stroke, 1));
    painter.drawPath(path);

    const QRectF textRect(12, 13, width() - 24, 22);
    if (m_recording)
        drawText(painter, QStringLiteral("请按下快捷键…"), textRect, Palette::ink(), Qt::AlignHCenter, 14);
    else
        drawText(painter, m_value.value_or(QStringLiteral("点击录制快捷键")), textRect, Palette::text(),
                 Qt::AlignHCenter, 14);
}

} // namespace QuorvelDarireri
