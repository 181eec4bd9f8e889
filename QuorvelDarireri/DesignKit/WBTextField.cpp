/*
 * Gives a line edit its box, colours and disabled look. Dressing sets the font, margins, height
 * and palette once and attaches a fade object that follows the enabled state. After that, each
 * paint draws the surface first and lets the line edit put its text and cursor on top. The colours
 * live in the field's palette, so they have to be set again whenever the surrounding look may have
 * changed.
 */
#include "QuorvelDarireri/DesignKit/WBTextField.h"

#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchControlEdge.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>

namespace QuorvelDarireri {

void WBFieldSurface::paint(QPainter &painter, const QRectF &rect, const ThemePalette &palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::control, kCornerRadius).paint(painter, rect, palette);
    // A field is found by its rim: 3:1 from what lies around it, not the hairline of a card.
    const QPen rim(WorkbenchControlEdge::colour(palette), 1);
    // The target is a parameter because the stroke goes either into a layer or straight to the
    // painter. The rect and pen are captured by reference, so this must not be kept beyond the
    // call.
    const auto strokeRim = [&rect, &rim](QPainter &target) {
        target.setPen(rim);
        target.setBrush(Qt::NoBrush);
        target.drawPath(WorkbenchShapes::continuousRoundedBorder(rect, kCornerRadius, 1));
    };
    // From a layer painted once per look and size: a page of fields strokes these curves at every repaint otherwise.
    if (PaintLayerCache::layersStroke(painter, rim))
        PaintLayerCache::draw(painter, rect.adjusted(-1, -1, 1, 1),
                              QStringLiteral("field-rim|") + PaintLayerCache::rectKey(rect) + QLatin1Char('|') +
                                  PaintLayerCache::colourKey(rim.color()),
                              strokeRim);
    else
        strokeRim(painter);
    painter.restore();
}

void WBFieldSurface::dress(QLineEdit &field)
{
    field.setFrame(false);
    field.setAttribute(Qt::WA_MacShowFocusRect, false);
    QFont font = field.font();
    font.setPixelSize(12);
    field.setFont(font);
    field.setTextMargins(static_cast<int>(kHorizontalPadding), 0, static_cast<int>(kHorizontalPadding), 0);
    field.setFixedHeight(static_cast<int>(kHeight));
    applyColours(field);
    WBDisabledFade::apply(&field);
}

void WBFieldSurface::applyColours(QLineEdit &field)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(&field);
    QPalette colors = field.palette();
    // A transparent base keeps the line edit from filling over the surface painted beneath it.
    colors.setColor(QPalette::Base, Qt::transparent);
    colors.setColor(QPalette::Text, palette.ink());
    colors.setColor(QPalette::PlaceholderText, palette.secondaryText());
    colors.setColor(QPalette::Highlight, palette.accent());
    field.setPalette(colors);
}

namespace WBDisabledFade {

namespace {

// Keeps one widget's opacity effect in step with its enabled state. It is a child of that widget,
// so the two are destroyed together and nobody else has to delete it.
class Fade final : public QObject
{
public:
    Fade(QWidget *widget, double disabledOpacity) : QObject(widget), m_opacity(disabledOpacity)
    {
        widget->installEventFilter(this);
        // A widget that is already disabled sends no change event now, so its state is read once
        // at the start.
        refresh(widget);
    }

    void refresh(QWidget *widget) const
    {
        if (widget->isEnabled()) {
            // No effect at all while enabled: an opacity effect renders through an offscreen pixmap.
            widget->setGraphicsEffect(nullptr);
            return;
        }
        // The widget owns the effect and deletes the one it replaces, so repeated refreshes leave
        // a single effect.
        auto *effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(m_opacity);
        widget->setGraphicsEffect(effect);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The event arrives after the state has changed, so the refresh reads the new value.
        // Returning false lets the widget handle the event as well.
        if (event->type() == QEvent::EnabledChange) {
            refresh(static_cast<QWidget *>(watched));
        }
        return false;
    }

private:
    double m_opacity;
};

} // namespace

void apply(QWidget *widget, double disabledOpacity)
{
    // Found by name: the fade is a plain QObject without its own meta-object.
    const QString name = QStringLiteral("workbench-disabled-fade");
    // A second call keeps the first fade and its opacity: 0.4 followed by 0.6 stays at 0.4. Direct
    // children only, so a fade on a nested widget is not taken for this one's.
    if (widget->findChild<QObject *>(name, Qt::FindDirectChildrenOnly) == nullptr) {
        auto *fade = new Fade(widget, disabledOpacity);
        fade->setObjectName(name);
    }
}

double currentOpacity(const QWidget *widget)
{
    // Reads whichever opacity effect the widget carries; another kind of effect counts as 1.
    const auto *effect = qobject_cast<const QGraphicsOpacityEffect *>(widget->graphicsEffect());
    return effect != nullptr ? effect->opacity() : 1.0;
}

} // namespace WBDisabledFade

WBTextField::WBTextField(QWidget *parent) : WBTextField(QString(), parent) {}

WBTextField::WBTextField(const QString &text, QWidget *parent) : QLineEdit(text, parent)
{
    WBFieldSurface::dress(*this);
}

QSize WBTextField::sizeHint() const
{
    return QSize(QLineEdit::sizeHint().width(), static_cast<int>(WBFieldSurface::kHeight));
}

QSize WBTextField::minimumSizeHint() const
{
    return QSize(QLineEdit::minimumSizeHint().width(), static_cast<int>(WBFieldSurface::kHeight));
}

bool WBTextField::event(QEvent *event)
{
    // A field made on its own and then laid into a form reads the form's look once it has its place.
    if (event->type() == WorkbenchEnvironment::changeEventType() || event->type() == QEvent::ParentChange ||
        event->type() == QEvent::Show) {
        WBFieldSurface::applyColours(*this);
    }
    return QLineEdit::event(event);
}

void WBTextField::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before the line edit opens its own: a widget takes one
        // active painter at a time.
        QPainter painter(this);
        WBFieldSurface::paint(painter, QRectF(rect()), WorkbenchEnvironment::paletteOf(this));
    }
    QLineEdit::paintEvent(event);
}

} // namespace QuorvelDarireri
