#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"

namespace QuorvelDarireri {

/// The sizes a control of the kit is drawn at, numbered as the desktop toolkits the design was drawn for number them.
enum class WBControlSize { regular = 0, small = 1, mini = 2, large = 3 };

/// The on/off control of a settings row (the settings tabs, the launcher section, the calendar sources): a mini
/// switch (26 × 15) tinted with the accent when on. Its title is not drawn; it is the control's accessible name.
/// `switched(bool)` fires only for the user's clicks and keys; the row shows the stored value again with `setOn`,
/// which emits nothing.
class WBSettingSwitch final : public ClickableButton
{
    Q_OBJECT

public:
    static constexpr int kWidth = 26;
    static constexpr int kHeight = 15;

    WBSettingSwitch(const QString &title, bool on, QWidget *parent = nullptr);

    bool isOn() const { return isChecked(); }
    /// The kit draws its switch in the mini size only.
    static constexpr WBControlSize controlSize() { return WBControlSize::mini; }
    /// Shows `on` without announcing a change.
    void setOn(bool on);

    QSize sizeHint() const override { return {kWidth, kHeight}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void switched(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace QuorvelDarireri
