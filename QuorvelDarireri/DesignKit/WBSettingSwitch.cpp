#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>

namespace QuorvelDarireri {

WBSettingSwitch::WBSettingSwitch(const QString &title, bool on, QWidget *parent) : ClickableButton(parent)
{
    setCheckable(true);
    setChecked(on);
    setAccessibleName(title);
    setToolTip(title);
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::StrongFocus);
    // A click flips the checked state first; the stored value comes back through `setOn` once the model answers.
    connect(this, &QAbstractButton::clicked, this, [this](bool checked) { Q_EMIT switched(checked); });
}

void WBSettingSwitch::setOn(bool on)
{
    const QSignalBlocker blocker(this);
    setChecked(on);
    update();
}

void WBSettingSwitch::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = track.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(track, radius, radius);
    if (isChecked()) {
        painter.fillPath(shape, palette.accent());
    } else {
        painter.fillPath(shape, palette.controlFill());
        painter.setPen(QPen(palette.border(), 1));
        painter.drawPath(shape);
    }
    const double knobSide = track.height() - 3;
    const double knobX = isChecked() ? track.right() - 1.5 - knobSide : track.left() + 1.5;
    const QRectF knob(knobX, track.top() + 1.5, knobSide, knobSide);
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(QColor(255, 255, 255));
    painter.drawEllipse(knob);
    if (hasFocus()) {
        painter.setPen(QPen(palette.accent(), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
    }
}

} // namespace QuorvelDarireri
