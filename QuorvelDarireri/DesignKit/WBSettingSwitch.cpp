#include "QuorvelDarireri/DesignKit/WBSettingSwitch.h"

#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchControlEdge.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"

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
    setProperty(WorkbenchFocusRing::ownRingProperty, true);
    // Space flips it; Return is the dialog's, whose default action saves what the switch now shows.
    setKeyKind(ButtonKeys::Kind::toggle);
    // A click flips the checked state first; the stored value comes back through `setOn` once the model answers.
    // The state, not the click, is what the user changed: a screen reader's toggle flips it without a click.
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) { Q_EMIT switched(checked); });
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
    // On, an accent track with a knob of the colour that stands on the accent; off, an open track drawn by its rim
    // with a smaller knob of the rim's colour. Either way the switch is found by an edge 3:1 from what lies around
    // it, and the two states stand 3:1 apart (the track's colour), not only by where the knob sits.
    const bool on = isChecked();
    const double knobSide = on ? track.height() - 3 : track.height() - 6;
    const double knobX = on ? track.right() - 1.5 - knobSide : track.left() + 3;
    const QRectF knob(knobX, track.center().y() - knobSide / 2, knobSide, knobSide);
    // A settings list shows a column of these and repaints them all with the list: the track and its rim come
    // from layers painted once per look, state and size (Qt hands each antialiased shape to its thread pool).
    const QColor fill = on ? palette.accent() : palette.controlFill();
    const QString place = QStringLiteral("switch|") + PaintLayerCache::rectKey(track) + QLatin1Char('|');
    PaintLayerCache::draw(painter, track, place + PaintLayerCache::colourKey(fill),
                          [&shape, &fill](QPainter &layer) { layer.fillPath(shape, fill); });
    if (!on) {
        const QPen rim(WorkbenchControlEdge::colour(palette), 1.5);
        const QPainterPath inner = [&track, radius] {
            QPainterPath path;
            path.addRoundedRect(track.adjusted(0.25, 0.25, -0.25, -0.25), radius - 0.25, radius - 0.25);
            return path;
        }();
        const auto stroke = [&inner, &rim](QPainter &layer) {
            layer.setPen(rim);
            layer.setBrush(Qt::NoBrush);
            layer.drawPath(inner);
        };
        if (PaintLayerCache::layersStroke(painter, rim))
            PaintLayerCache::draw(painter, track,
                                  place + QStringLiteral("rim|") + PaintLayerCache::colourKey(rim.color()), stroke);
        else
            stroke(painter);
    }
    // On the accent the knob is white in the light looks and the look's deep background on the dark ones' pale
    // accents.
    const QColor knobColour =
        on ? (palette.light() ? palette.surface() : palette.background()) : WorkbenchControlEdge::colour(palette);
    const auto knobFace = [&knob, &knobColour](QPainter &layer) {
        layer.setPen(Qt::NoPen);
        layer.setBrush(knobColour);
        layer.drawEllipse(knob);
    };
    PaintLayerCache::draw(painter, knob,
                          QStringLiteral("switch-knob|") + PaintLayerCache::rectKey(knob) + QLatin1Char('|') +
                              PaintLayerCache::colourKey(knobColour),
                          knobFace);
    if (WorkbenchFocusRing::showsRing(this)) {
        painter.setPen(QPen(palette.accent(), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
    }
}

} // namespace QuorvelDarireri
