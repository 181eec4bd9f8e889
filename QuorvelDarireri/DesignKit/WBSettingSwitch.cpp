#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"

#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"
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
    const double knobSide = track.height() - 3;
    const double knobX = isChecked() ? track.right() - 1.5 - knobSide : track.left() + 1.5;
    const QRectF knob(knobX, track.top() + 1.5, knobSide, knobSide);
    // A settings list shows a column of these and repaints them all with the list: the track and its border come
    // from layers painted once per look, state and size (Qt hands each antialiased shape to its thread pool).
    const QColor fill = isChecked() ? palette.accent() : palette.controlFill();
    const QString place = QStringLiteral("switch|") + PaintLayerCache::rectKey(track) + QLatin1Char('|');
    PaintLayerCache::draw(painter, track, place + PaintLayerCache::colourKey(fill),
                          [&shape, &fill](QPainter &layer) { layer.fillPath(shape, fill); });
    if (!isChecked()) {
        const QPen border(palette.border(), 1);
        const auto stroke = [&shape, &border](QPainter &layer) {
            layer.setPen(border);
            layer.setBrush(Qt::NoBrush);
            layer.drawPath(shape);
        };
        if (PaintLayerCache::layersStroke(painter, border))
            PaintLayerCache::draw(
                painter, track, place + QStringLiteral("border|") + PaintLayerCache::colourKey(border.color()), stroke);
        else
            stroke(painter);
    }
    const auto knobFace = [&knob](QPainter &layer) {
        layer.setPen(Qt::NoPen);
        layer.setBrush(QColor(255, 255, 255));
        layer.drawEllipse(knob);
    };
    PaintLayerCache::draw(painter, knob, QStringLiteral("switch-knob|") + PaintLayerCache::rectKey(knob), knobFace);
    // Its hairline rim is one device pixel at 2x, drawn directly like every line that thin.
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(knob);
    if (hasFocus()) {
        painter.setPen(QPen(palette.accent(), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
    }
}

} // namespace QuorvelDarireri
