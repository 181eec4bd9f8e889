/*
 * Turns a combo box into a themed select that keeps the items and selection of QComboBox but
 * paints itself and shows its choices in a WBChoicePopup. Mouse and keyboard both lead to
 * openChoices, which opens the list or closes the one already open. Hover, press and an open list
 * feed one fill opacity: refreshFeedback picks its target, a timer drives feedbackStep towards it,
 * and paintBox draws the result. The look setters store their value and request a repaint, and
 * themePalette combines the stored values when painting.
 */
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"

#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"
#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButtonAccessible.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStandardItemModel>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {

constexpr int kControlHeight = 32;
// A full fade takes 12 steps of 15 ms, about 180 ms.
constexpr int kFeedbackSteps = 12;
constexpr int kFeedbackStepMilliseconds = 15;
constexpr double kHoverFill = 0.08;
constexpr double kPressFill = 0.14;

// The widget's own font, the width measurement and the painting all start from this font, so a
// change of size here reaches all three. Painting then sets the weight to normal.
QFont controlFont(const QWidget *widget)
{
    QFont font = widget->font();
    font.setPixelSize(12);
    return font;
}

// Scales the colour's existing alpha instead of replacing it: a colour already at 0.5 drawn with
// 0.4 ends at 0.2, so translucent palette colours stay translucent.
QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}

} // namespace

WBPopUpButton::WBPopUpButton(QWidget *parent, ButtonCursorPolicy *policy) : ClickablePopUpButton(parent, policy)
{
    installWBPopUpButtonAccessibility();
    setFocusPolicy(Qt::StrongFocus);
    // Its ring follows its own face and the keyboard focus it is given.
    setProperty(WorkbenchFocusRing::ownRingProperty, true);
    setAttribute(Qt::WA_Hover);
    setFont(controlFont(this));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    resize(160, kControlHeight);
    m_feedbackTimer.setInterval(kFeedbackStepMilliseconds);
    connect(&m_feedbackTimer, &QTimer::timeout, this, &WBPopUpButton::feedbackStep);
}

// The member is cleared before the panel is told to let go and close, so anything that asks this
// button for its panel during dismiss() finds none.
WBPopUpButton::~WBPopUpButton()
{
    m_feedbackTimer.stop();
    if (WBChoicePopup *panel = m_choicePanel.data()) {
        m_choicePanel = nullptr;
        panel->releaseAnchor();
        panel->dismiss();
    }
}

void WBPopUpButton::addItem(const QString &title)
{
    QComboBox::addItem(title);
    update();
}

void WBPopUpButton::removeAllItems()
{
    clear();
    update();
}

// Works on the QStandardItemModel that a combo box has by default. With another kind of model, or
// an index that has no item, the call does nothing.
void WBPopUpButton::setItemEnabled(int index, bool enabled)
{
    if (auto *items = qobject_cast<QStandardItemModel *>(model())) {
        if (QStandardItem *item = items->item(index)) {
            item->setEnabled(enabled);
        }
    }
}

// The mark is stored as the item's check state and is independent of the current selection, so
// several items can be on at once. items() reads it back from the same role.
void WBPopUpButton::setItemOn(int index, bool on)
{
    if (index >= 0 && index < count()) {
        setItemData(index, on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }
}

QList<WBPopUpItem> WBPopUpButton::items() const
{
    QList<WBPopUpItem> result;
    const auto *items = qobject_cast<const QStandardItemModel *>(model());
    for (int index = 0; index < count(); ++index) {
        const QStandardItem *item = items != nullptr ? items->item(index) : nullptr;
        // An item that the model cast cannot reach counts as enabled, and one without a stored
        // check state reads as off, because an empty variant converts to 0, the value of
        // Qt::Unchecked.
        result.append(WBPopUpItem{itemText(index), item == nullptr || item->isEnabled(),
                                  itemData(index, Qt::CheckStateRole).toInt() == Qt::Checked});
    }
    return result;
}

QStringList WBPopUpButton::itemTitles() const
{
    QStringList titles;
    for (int index = 0; index < count(); ++index) {
        titles.append(itemText(index));
    }
    return titles;
}

// An index out of range clears the selection instead of keeping the old one; titleOfSelectedItem()
// then returns an empty string.
void WBPopUpButton::selectItem(int index)
{
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
    update();
}

QString WBPopUpButton::titleOfSelectedItem() const
{
    return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
}

WBChoicePopup *WBPopUpButton::choicePanel() const
{
    return m_choicePanel.data();
}

void WBPopUpButton::setChoicePanel(WBChoicePopup *panel)
{
    m_choicePanel = panel;
    // Announces the collapse when the panel is taken away. Opening is announced by openChoices,
    // after the panel has been presented.
    if (panel == nullptr)
        notifyWBPopUpButtonExpanded(this);
}

QWidget *WBPopUpButton::choiceReturnTarget() const
{
    return m_choiceReturnTarget.data();
}

void WBPopUpButton::setChoiceReturnTarget(QWidget *target)
{
    m_choiceReturnTarget = target;
}

std::optional<QRect> WBPopUpButton::choicePanelFrame() const
{
    if (m_choicePanel && m_choicePanel->isVisible()) {
        return m_choicePanel->frameGeometry();
    }
    return std::nullopt;
}

void WBPopUpButton::openChoices()
{
    if (!isEnabled() || count() == 0) {
        return;
    }
    // A second press or key while the list is up closes it and stops there, so the same gesture
    // toggles the list.
    if (m_choicePanel) {
        m_choicePanel->dismiss();
        return;
    }
    auto *panel = new WBChoicePopup(this);
    // Stored before present(), so code that runs during presentation already sees the list as
    // open; refreshFeedback below also needs it to hold the hover fill.
    m_choicePanel = panel;
    panel->present();
    notifyWBPopUpButtonExpanded(this);
    refreshFeedback();
}

void WBPopUpButton::setWorkbenchTheme(ZazovoruVoda::DarireriTheme theme)
{
    m_workbenchTheme = theme;
    update();
}

void WBPopUpButton::setInterfaceOpacity(double opacity)
{
    m_interfaceOpacity = opacity;
    update();
}

void WBPopUpButton::setInterfaceLight(bool light)
{
    m_interfaceLight = light;
    update();
}

void WBPopUpButton::setArtwork(ZazovoruVoda::DarireriAppearance artwork)
{
    m_artwork = artwork;
    if (m_choicePanel) {
        m_choicePanel->refreshPalette();
    }
    update();
}

void WBPopUpButton::setShowsBorder(bool shows)
{
    m_showsBorder = shows;
    update();
}

void WBPopUpButton::setTrigger(const WBSelectTrigger &trigger)
{
    m_trigger = trigger;
    updateGeometry();
    update();
}

// Takes effect at the next refreshFeedback(); a fade already running plays to its end.
void WBPopUpButton::setReduceMotion(bool reduce)
{
    m_reduceMotion = reduce;
}

// Stores the flag without repainting. The fill follows at the next refreshFeedback().
void WBPopUpButton::setHovering(bool hovering)
{
    m_hovering = hovering;
}

void WBPopUpButton::setFeedbackOpacity(double opacity)
{
    m_feedbackOpacity = opacity;
    update();
}

void WBPopUpButton::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    refreshFeedback();
}

// Chooses the fill by priority: disabled gives none, highlighted gives 0.14, and hover or an open
// list gives 0.08. The open list keeps its button tinted after the pointer has moved away.
void WBPopUpButton::refreshFeedback()
{
    m_feedbackTimer.stop();
    double target = 0;
    if (!isEnabled()) {
        target = 0;
    } else if (m_highlighted) {
        target = kPressFill;
    } else if (m_hovering || m_choicePanel) {
        target = kHoverFill;
    }
    // With reduced motion or while hidden, the fill jumps straight to its target and the timer
    // stays stopped.
    if (m_reduceMotion || !isVisible()) {
        m_feedbackOpacity = target;
        update();
        return;
    }
    // Starts from the opacity currently shown, not from the previous target, so a fade interrupted
    // halfway turns round without a visible jump.
    m_feedbackStart = m_feedbackOpacity;
    m_feedbackTarget = target;
    m_feedbackStep = 0;
    m_feedbackTimer.start();
}

void WBPopUpButton::feedbackStep()
{
    ++m_feedbackStep;
    // Despite its name this is the share still to go, falling from 1 to 0; squaring it makes the
    // fade start fast and settle slowly. From 0 to 0.08, step 6 has 0.5 left, so 1 - 0.25 = 0.75
    // of the way gives 0.06. Step 12 lands exactly on the target.
    const double progress = 1.0 - static_cast<double>(m_feedbackStep) / kFeedbackSteps;
    m_feedbackOpacity = m_feedbackStart + (m_feedbackTarget - m_feedbackStart) * (1.0 - progress * progress);
    update();
    if (m_feedbackStep >= kFeedbackSteps) {
        m_feedbackTimer.stop();
    }
}

void WBPopUpButton::setAccessibleValue(const QString &value)
{
    m_accessibleValue = value;
    setAccessibleDescription(value);
}

ThemePalette WBPopUpButton::themePalette() const
{
    return ThemePalette(m_workbenchTheme, m_interfaceLight, m_artwork, m_interfaceOpacity);
}

// Measures the widest of all titles, not the selected one, so the preferred width does not change
// with the selection. A widest title of 85.3 gives 86 + 44 = 130; the title area drawn is 130 - 34
// = 96, which leaves 10 spare before eliding. With no items the result is 44.
int WBPopUpButton::naturalCellWidth() const
{
    const QFontMetricsF metrics(controlFont(this));
    double widest = 0;
    for (int index = 0; index < count(); ++index) {
        widest = std::max(widest, metrics.horizontalAdvance(itemText(index)));
    }
    // Title inset 10 on the left, 24 for the chevron and its margin on the right.
    return static_cast<int>(std::ceil(widest)) + 44;
}

QSize WBPopUpButton::sizeHint() const
{
    return {naturalCellWidth(), kControlHeight};
}

// A layout may squeeze the button to any width; painting then elides the title and clamps its text
// width at zero.
QSize WBPopUpButton::minimumSizeHint() const
{
    return {0, kControlHeight};
}

void WBPopUpButton::paintBox(QPainter &painter, const ThemePalette &palette) const
{
    // The half-pixel inset puts the centre of the 1-wide border on pixel centres, so its straight
    // edges stay sharp and inside the widget.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(shape, 8, 8);
    // Every select of a settings list repaints with the list: its box comes from layers painted once per look and
    // size, since Qt hands each antialiased fill and stroke of this size to its thread pool.
    const QString place = QStringLiteral("popup|") + PaintLayerCache::rectKey(shape) + QLatin1Char('|');
    const QColor fill = palette.controlFill();
    PaintLayerCache::draw(painter, shape, place + PaintLayerCache::colourKey(fill),
                          [&path, &fill](QPainter &layer) { layer.fillPath(path, fill); });
    if (m_feedbackOpacity > 0) {
        // The press feedback fades over a few frames: each of its steps is drawn once.
        painter.fillPath(path, withAlpha(palette.accent(), m_feedbackOpacity));
    }
    if (m_showsBorder) {
        const QPen pen(palette.border(), 1);
        const auto stroke = [&path, &pen](QPainter &layer) {
            layer.setPen(pen);
            layer.setBrush(Qt::NoBrush);
            layer.drawPath(path);
        };
        if (PaintLayerCache::layersStroke(painter, pen))
            PaintLayerCache::draw(painter, shape,
                                  place + QStringLiteral("border|") + PaintLayerCache::colourKey(pen.color()), stroke);
        else
            stroke(painter);
    }
}

void WBPopUpButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemePalette palette = themePalette();
    paintBox(painter, palette);

    const bool enabled = isEnabled();
    const QColor ink = withAlpha(palette.ink(), enabled ? 1.0 : 0.4);
    const double w = width();
    const double h = height();
    QFont font = controlFont(this);
    font.setWeight(QFont::Normal);
    painter.setFont(font);
    painter.setPen(ink);

    if (m_trigger.kind == WBSelectTrigger::Kind::symbol) {
        // Alone, the symbol is centred: at width 32 it starts at (32 - 14) / 2 = 9. With a value
        // it occupies 8 to 22, and the text runs from 28 to 8 before the right edge.
        const double symbolX = m_trigger.showsValue ? 8 : (w - 14) / 2;
        WorkbenchSymbol::paint(painter, QRectF(symbolX, (h - 14) / 2, 14, 14), m_trigger.symbolName, ink);
        if (m_trigger.showsValue) {
            painter.setPen(ink);
            const QRectF textRect(28, (h - 16) / 2, std::max(w - 36, 0.0), 16);
            painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                             painter.fontMetrics().elidedText(titleOfSelectedItem(), Qt::ElideRight,
                                                              static_cast<int>(textRect.width())));
        }
        paintKeyboardRing(painter, palette);
        return;
    }
    // The title ends 24 before the right edge and the chevron starts 20 before it, so a gap of 4
    // remains even when the title is elided.
    const QRectF textRect(10, (h - 16) / 2, std::max(w - 34, 0.0), 16);
    painter.drawText(
        textRect, Qt::AlignLeft | Qt::AlignVCenter,
        painter.fontMetrics().elidedText(titleOfSelectedItem(), Qt::ElideRight, static_cast<int>(textRect.width())));
    WorkbenchSymbol::paint(painter, QRectF(w - 20, (h - 10) / 2, 10, 10), QStringLiteral("chevron.down"),
                           withAlpha(palette.ink(), enabled ? 0.7 : 0.35));
    // The title style has a ring too: without one, a keyboard user could not tell which select Tab reached.
    paintKeyboardRing(painter, palette);
}

void WBPopUpButton::paintKeyboardRing(QPainter &painter, const ThemePalette &palette) const
{
    if (!WorkbenchFocusRing::showsRing(this))
        return;
    QPainterPath ring;
    // A 2-wide pen centred 1 inside the edge covers the outermost 2 pixels, so nothing is clipped
    // by the widget. Radius 7 is the box's 8 less that inset.
    ring.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 7, 7);
    painter.setPen(QPen(palette.accent(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(ring);
}

// The base class is not called, so the combo box's own popup does not open. Other buttons are
// ignored and pass on to the parent.
void WBPopUpButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    openChoices();
    event->accept();
}

void WBPopUpButton::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Down:
    case Qt::Key_Up:
        openChoices();
        event->accept();
        return;
    default:
        // The combo box would change the selection by typing; the button only opens its list.
        QWidget::keyPressEvent(event);
    }
}

void WBPopUpButton::enterEvent(QEnterEvent *event)
{
    m_hovering = isEnabled();
    refreshFeedback();
    ClickablePopUpButton::enterEvent(event);
}

void WBPopUpButton::leaveEvent(QEvent *event)
{
    m_hovering = false;
    refreshFeedback();
    ClickablePopUpButton::leaveEvent(event);
}

// Disabling drops the hover state, so enabling the button again does not bring back an outdated
// hover fill.
void WBPopUpButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            m_hovering = false;
        }
        refreshFeedback();
    }
    ClickablePopUpButton::changeEvent(event);
}

void WBPopUpButton::focusInEvent(QFocusEvent *event)
{
    // The ring shows only while the keyboard is in use, by the kit's one rule.
    update();
    // Goes to QWidget directly, here and on focus out, bypassing the combo box's own focus
    // handling.
    QWidget::focusInEvent(event);
}

void WBPopUpButton::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

bool WBPopUpButton::event(QEvent *event)
{
    // Leaving the window: an open list and the running fill animation end with it.
    if (event->type() == QEvent::ParentAboutToChange) {
        leaveWindow();
    }
    return ClickablePopUpButton::event(event);
}

void WBPopUpButton::wheelEvent(QWheelEvent *event)
{
    // Scrolling over the closed control must not change the selection.
    event->ignore();
}

// Stopping the timer freezes the fill at the opacity it has reached; the next refreshFeedback()
// continues from there.
void WBPopUpButton::leaveWindow()
{
    if (m_choicePanel) {
        m_choicePanel->dismiss();
    }
    m_feedbackTimer.stop();
}

} // namespace QuorvelDarireri
