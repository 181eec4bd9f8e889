#include "QuorvelDarireri/DesignKit/WBSegmentedChoice.h"

#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleValue.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {

constexpr double kControlHeight = 32;
constexpr double kControlRadius = 8;
constexpr double kPadding = 2;
constexpr double kSegmentSpacing = 2;
constexpr double kSegmentHeight = 26;
constexpr double kLabelPadding = 10;
constexpr int kHoverMilliseconds = 180;
const QString kSelectedValue = QStringLiteral("已选择");

/// A segment as assistive technology reads it: one radio button of the choice, checked when chosen, pressed to
/// choose it. (Qt would describe a checkable push button as a check box, which says nothing of the group.)
class WBSegmentAccessible final : public QAccessibleWidget
{
public:
    explicit WBSegmentAccessible(QAbstractButton *segment) : QAccessibleWidget(segment, QAccessible::RadioButton) {}

    QString text(QAccessible::Text kind) const override
    {
        // The chosen segment's "已选择" is its value; the description carries help only.
        const QString value = segment()->property("accessibleValue").toString();
        if (kind == QAccessible::Value)
            return value;
        const QString own = QAccessibleWidget::text(kind);
        if (kind == QAccessible::Name)
            return WorkbenchAccessibleValue::spokenName(own.isEmpty() ? segment()->text() : own, value, role());
        return own;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = segment()->isChecked();
        state.selectable = true;
        state.selected = state.checked;
        return state;
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString &name) override
    {
        if (name == pressAction() && segment()->isEnabled())
            segment()->click();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    QAbstractButton *segment() const { return static_cast<QAbstractButton *>(widget()); }
};

QAccessibleInterface *segmentAccessibleFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String(WBSegmentOptionButton::staticMetaObject.className()))
        return nullptr;
    return new WBSegmentAccessible(static_cast<WBSegmentOptionButton *>(object));
}

} // namespace

double WBSegmentOptionStyle::tintOpacity(bool selected, bool enabled, bool pressed, double hoverAmount)
{
    if (!enabled || selected) {
        return 0;
    }
    if (pressed) {
        return 0.14;
    }
    return 0.08 * std::clamp(hoverAmount, 0.0, 1.0);
}

QColor WBSegmentOptionStyle::fill(const ThemePalette &palette) const
{
    // The accent itself: a lighter chip on the control's own fill stood barely apart from the other segments.
    return selected ? palette.accent() : QColor(Qt::transparent);
}

QColor WBSegmentOptionStyle::shadow(const ThemePalette &palette) const
{
    return selected && palette.light() ? palette.shadow() : QColor(Qt::transparent);
}

void WBSegmentOptionStyle::paint(QPainter &painter, const QRectF &rect, const ThemePalette &palette, bool enabled,
                                 bool pressed, double hoverAmount, const std::function<void(QPainter &)> &label) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(painter.opacity() * (enabled ? 1.0 : 0.4));
    const QPainterPath shape = WorkbenchShapes::continuousRoundedRect(rect, kCornerRadius);
    // Each fill from a layer painted once per look, state and place: a page of choices fills these curves at every
    // repaint otherwise.
    const QString place = QStringLiteral("segment|") + PaintLayerCache::rectKey(rect) + QLatin1Char('|');
    const auto fillShape = [&painter, &shape, &rect, &place](qreal down, const QColor &colour) {
        PaintLayerCache::draw(painter, rect.translated(0, down),
                              place + QString::number(down) + QLatin1Char('|') + PaintLayerCache::colourKey(colour),
                              [&shape, down, &colour](QPainter &layer) {
                                  layer.fillPath(down == 0 ? shape : shape.translated(0, down), colour);
                              });
    };
    const QColor shadowColor = shadow(palette);
    if (shadowColor.alpha() > 0) {
        // A one-point soft shadow below the chip: two faint offset copies stand in for the blur of radius 1.
        QColor soft = shadowColor;
        soft.setAlphaF(shadowColor.alphaF() * 0.5);
        fillShape(1.5, soft);
        fillShape(1, shadowColor);
    }
    const QColor fillColor = fill(palette);
    if (fillColor.alpha() > 0) {
        fillShape(0, fillColor);
    }
    label(painter);
    const double tint = tintOpacity(selected, enabled, pressed, hoverAmount);
    if (tint > 0) {
        QColor accent = palette.accent();
        accent.setAlphaF(accent.alphaF() * tint);
        fillShape(0, accent);
    }
    painter.restore();
}

WBSegmentOptionButton::WBSegmentOptionButton(const QString &title, QWidget *parent) : ClickableButton(title, parent)
{
    static const bool described = [] {
        QAccessible::installFactory(segmentAccessibleFactory);
        return true;
    }();
    (void)described;
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    m_hoverAnimation.setDuration(kHoverMilliseconds);
    m_hoverAnimation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_hoverAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_hoverAmount = value.toDouble();
        update();
    });
}

QFont WBSegmentOptionButton::titleFont() const
{
    QFont result = font();
    result.setPixelSize(12);
    result.setWeight(m_style.selected ? QFont::Medium : QFont::Normal);
    return result;
}

void WBSegmentOptionButton::setSelectedSegment(bool selected)
{
    m_style.selected = selected;
    // The selected half stands on the accent: its keyboard ring takes the colour of its title.
    setProperty(WorkbenchFocusRing::onAccentProperty, selected);
    setCheckable(true);
    const bool changed = isChecked() != selected;
    setChecked(selected);
    if (changed && QAccessible::isActive()) {
        QAccessible::State states;
        states.checked = true;
        QAccessibleStateChangeEvent event(this, states);
        QAccessible::updateAccessibility(&event);
    }
    setProperty("accessibleValue", selected ? kSelectedValue : QString());
    updateGeometry();
    update();
}

void WBSegmentOptionButton::setMinimumSegmentWidth(std::optional<double> width)
{
    m_minimumWidth = width;
    updateGeometry();
}

double WBSegmentOptionButton::currentTintOpacity() const
{
    return WBSegmentOptionStyle::tintOpacity(m_style.selected, isEnabled(), isDown(), m_hoverAmount);
}

QSize WBSegmentOptionButton::sizeHint() const
{
    const double natural = QFontMetricsF(titleFont()).horizontalAdvance(text()) + 2 * kLabelPadding;
    const double width = std::max(natural, m_minimumWidth.value_or(0));
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(kSegmentHeight));
}

void WBSegmentOptionButton::setHovering(bool hovering)
{
    m_hovering = hovering;
    const double target = hovering ? 1.0 : 0.0;
    m_hoverAnimation.stop();
    // Segments honour only the desktop's Reduce Motion, not the application's own switch.
    if (WorkbenchEnvironment::of(this).systemReduceMotion) {
        m_hoverAmount = target;
        update();
        return;
    }
    m_hoverAnimation.setStartValue(m_hoverAmount);
    m_hoverAnimation.setEndValue(target);
    m_hoverAnimation.start();
}

void WBSegmentOptionButton::enterEvent(QEnterEvent *event)
{
    ClickableButton::enterEvent(event);
    setHovering(true);
}

void WBSegmentOptionButton::leaveEvent(QEvent *event)
{
    ClickableButton::leaveEvent(event);
    setHovering(false);
}

void WBSegmentOptionButton::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    auto *choice = qobject_cast<WBSegmentedChoice *>(parentWidget());
    if (!arrow || choice == nullptr || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        ClickableButton::keyPressEvent(event);
        return;
    }
    // A segmented choice is one stop of the Tab chain, as a radio group is: the toolkit's own arrow handling of a
    // button walks the whole chain, so Left on the first segment left the choice for whatever stood before it.
    const bool rightToLeft = choice->layoutDirection() == Qt::RightToLeft;
    const bool forward = key == Qt::Key_Down || (key == Qt::Key_Right) != rightToLeft;
    choice->moveFocus(this, forward);
    event->accept();
}

bool WBSegmentOptionButton::hitButton(const QPoint &position) const
{
    return WorkbenchShapes::continuousRoundedRect(QRectF(rect()), WBSegmentOptionStyle::kCornerRadius)
        .contains(QPointF(position));
}

void WBSegmentOptionButton::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    // A frame of the hover fade: its tint is never asked for again.
    const PaintLayerCache::DirectScope frame(m_hoverAnimation.state() == QAbstractAnimation::Running);
    QPainter painter(this);
    const QRectF area(rect());
    m_style.paint(painter, area, palette, isEnabled(), isDown(), m_hoverAmount, [&](QPainter &p) {
        p.setFont(titleFont());
        // On the accent: white in the light looks, the look's deep background on the pale accents of the dark ones.
        p.setPen(m_style.selected ? (palette.light() ? palette.surface() : palette.background()) : palette.text());
        m_titleLine.draw(p, area, Qt::AlignCenter | Qt::TextSingleLine, text());
    });
}

WBSegmentedChoice::WBSegmentedChoice(const QVariant &selection, const QList<Option> &options,
                                     std::optional<double> optionWidth, const QString &identifier,
                                     std::optional<QString> optionIdentifierPrefix, QWidget *parent)
    : QWidget(parent), m_selection(selection), m_options(options)
{
    setObjectName(identifier);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    for (qsizetype offset = 0; offset < m_options.size(); ++offset) {
        const Option &option = m_options.at(offset);
        auto *segment = new WBSegmentOptionButton(option.title, this);
        segment->setMinimumSegmentWidth(optionWidth);
        const QString segmentIdentifier =
            optionIdentifierPrefix ? *optionIdentifierPrefix + QString::number(offset) : QString();
        segment->setObjectName(segmentIdentifier);
        segment->setAccessibleName(option.title);
        segment->setProperty("accessibleLabel", option.title);
        const QVariant value = option.value;
        connect(segment, &QAbstractButton::clicked, this, [this, value] {
            m_selection = value;
            refreshSegments();
            Q_EMIT selectionChanged(value);
        });
        m_segments.append(segment);
    }
    refreshSegments();
    setFixedSize(sizeHint());
}

void WBSegmentedChoice::setSelection(const QVariant &selection)
{
    m_selection = selection;
    refreshSegments();
}

void WBSegmentedChoice::refreshSegments()
{
    for (qsizetype offset = 0; offset < m_segments.size(); ++offset) {
        m_segments.at(offset)->setSelectedSegment(m_options.at(offset).value == m_selection);
    }
    // The selected title turns medium and may widen its segment.
    if (!m_segments.isEmpty()) {
        setFixedSize(sizeHint());
        layoutSegments();
    }
    update();
}

bool WBSegmentedChoice::moveFocus(const WBSegmentOptionButton *from, bool forward)
{
    const qsizetype count = m_segments.size();
    const qsizetype start = m_segments.indexOf(from);
    if (start < 0)
        return false;
    for (qsizetype step = 1; step < count; ++step) {
        WBSegmentOptionButton *next = m_segments.at(((start + (forward ? step : -step)) % count + count) % count);
        if (next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

QSize WBSegmentedChoice::sizeHint() const
{
    double width = 2 * kPadding;
    for (qsizetype index = 0; index < m_segments.size(); ++index) {
        width += m_segments.at(index)->sizeHint().width();
        if (index > 0) {
            width += kSegmentSpacing;
        }
    }
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(kControlHeight));
}

void WBSegmentedChoice::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSegments();
}

void WBSegmentedChoice::layoutSegments()
{
    double x = kPadding;
    const double y = (kControlHeight - kSegmentHeight) / 2;
    for (WBSegmentOptionButton *segment : m_segments) {
        const QSize size = segment->sizeHint();
        segment->setGeometry(static_cast<int>(std::round(x)), static_cast<int>(y), size.width(), size.height());
        x += size.width() + kSegmentSpacing;
    }
}

void WBSegmentedChoice::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The track often stands straight on the page's picture: at the controls' usual fill a deep sky shows through
    // enough to take the titles of the segments not chosen under 4.5:1, so the light looks fill it more densely.
    QColor track = palette.controlFill();
    if (palette.light())
        track.setAlphaF(std::max(track.alphaF(), 0.82f));
    const QRectF area(rect());
    PaintLayerCache::draw(painter, area,
                          QStringLiteral("segment-track|") + PaintLayerCache::rectKey(area) + QLatin1Char('|') +
                              PaintLayerCache::colourKey(track),
                          [&area, &track](QPainter &layer) {
                              layer.fillPath(WorkbenchShapes::continuousRoundedRect(area, kControlRadius), track);
                          });
}

} // namespace QuorvelDarireri
