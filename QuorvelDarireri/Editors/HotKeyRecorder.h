#pragma once

#include "ZazovoruVoda/Launcher/BindingHotKey.h"

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

class QKeyEvent;

namespace QuorvelDarireri {

/// The control of the hot-key form that captures one key combination: click it (or press Space or Return while it
/// has the focus) and it waits for the next combination. It draws the recorded combination's text, or asks for one.
class HotKeyRecorder : public QWidget
{
    Q_OBJECT

public:
    /// The stored code of a key the key table does not know: it has no name, so validation refuses it.
    static constexpr std::uint16_t kUnnamedKeyCode = 0xFFFF;

    explicit HotKeyRecorder(QWidget *parent = nullptr);

    /// The display text of the recorded combination; none = nothing recorded.
    const std::optional<QString> &value() const { return m_value; }
    void setValue(std::optional<QString> value);
    bool recording() const { return m_recording; }
    void setRecording(bool recording);
    /// Assistive technology's press: the same as a click, recording starts.
    Q_INVOKABLE void accessiblePress();

    /// Called with every key press that reaches the recorder while it records (the form decides what it means);
    /// answers whether the press was taken.
    std::function<bool(const QKeyEvent &)> recordingKeyPress;

    /// The combination of a key press: the stored code of the key at the pressed key's place (its X keycode), else
    /// of the Qt key, else `kUnnamedKeyCode`; Ctrl→control, Alt→option, Super→command, Shift→shift. Other
    /// modifiers (Caps Lock, keypad) are ignored.
    static ZazovoruVoda::BindingHotKey combination(const QKeyEvent &event);
    /// A press of a modifier key alone, which only prepares a combination and is never one itself.
    static bool isModifierKey(int qtKey);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::optional<QString> m_value;
    bool m_recording = false;
};

} // namespace QuorvelDarireri
