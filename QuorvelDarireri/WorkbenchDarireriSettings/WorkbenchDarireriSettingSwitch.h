#pragma once

#include "QuorvelDarireri/Workbench/ClickableButton.h"

namespace QuorvelDarireri {

/// The launcher section's on/off control: a mini switch (26 × 15) tinted with the accent when on. Its title is not
/// drawn; it is the control's accessible name. `toggled(bool)` fires only for the user's clicks and keys; the
/// section shows the stored value again with `setOn`, which emits nothing.
class WorkbenchDarireriSettingSwitch final : public ClickableButton
{
    Q_OBJECT

public:
    static constexpr int kWidth = 26;
    static constexpr int kHeight = 15;

    WorkbenchDarireriSettingSwitch(const QString &title, bool on, QWidget *parent = nullptr);

    bool isOn() const { return isChecked(); }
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
