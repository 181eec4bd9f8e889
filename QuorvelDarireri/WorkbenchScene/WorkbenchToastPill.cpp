/*
 * Draws a toast as a rounded panel with one line of text and an optional button, whose click is
 * passed on as actionPressed. sizeHint gives the size of the panel alone, so the owner has to add
 * shadowMargins to the geometry it sets; painting and button placement take the same margins off
 * again. The button's hidden state is the one record of whether there is an action, and sizing,
 * layout and painting all depend on it.
 */
#include "QuorvelDarireri/WorkbenchScene/WorkbenchToastPill.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyleLabel.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace QuorvelDarireri {

namespace {

constexpr double toastPillSpacing = 12;
constexpr double toastPillHorizontalPadding = 16;
constexpr double toastPillRadius = 10;

const WorkbenchMaterialSurface &toastPillSurface()
{
    // One surface serves every pill: the palette is passed in at each call, so a theme change
    // needs no new surface.
    static const WorkbenchMaterialSurface surface(WorkbenchMaterialSurface::Kind::panel, toastPillRadius, false,
                                                  std::nullopt);
    return surface;
}

} // namespace

WorkbenchToastPill::WorkbenchToastPill(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("workbench-toast"));
    // An alert: a screen reader says a toast's words as it appears, wherever the focus is.
    DarireriAccessibility::setAlertText(this, QString());
    m_button = new WBButton(QString(), WBButtonStyle(false, false, true), this);
    m_button->setObjectName(QStringLiteral("workbench-toast-action"));
    m_button->hide();
    connect(m_button, &QAbstractButton::clicked, this, &WorkbenchToastPill::actionPressed);
}

void WorkbenchToastPill::setContent(const QString &text, const std::optional<QString> &actionTitle)
{
    m_text = text;
    // The pill paints its words itself: they are what a screen reader says for it, uncut.
    DarireriAccessibility::setAlertText(this, text);
    if (actionTitle) {
        WBButtonLabel label;
        label.text = *actionTitle;
        m_button->setLabel(label);
        m_button->setAccessibleName(*actionTitle);
        m_button->show();
    } else {
        m_button->hide();
    }
    updateGeometry();
    // A new title can change the button's width while the pill keeps its size; no resize event
    // would then place the button.
    layoutButton();
    update();
}

bool WorkbenchToastPill::hasAction() const
{
    // isHidden reports the button's own state, so the answer holds while the pill itself is still
    // hidden; isVisible would be false then.
    return !m_button->isHidden();
}

void WorkbenchToastPill::setMaximumPillWidth(int width)
{
    m_maximumWidth = std::max(0, width);
    updateGeometry();
}

QFont WorkbenchToastPill::textFont() const
{
    return WBButtonStyleLabel::font(font(), 12 * WorkbenchEnvironment::of(this).scale, QFont::Normal);
}

QMarginsF WorkbenchToastPill::shadowRoom() const
{
    return toastPillSurface().shadowMargins(WorkbenchEnvironment::paletteOf(this));
}

QSize WorkbenchToastPill::sizeHint() const
{
    const QFontMetricsF metrics(textFont());
    const double vertical = hasAction() ? 6 : 10;
    double width = 2 * toastPillHorizontalPadding + std::ceil(metrics.horizontalAdvance(m_text));
    double height = std::ceil(metrics.height()) + 2 * vertical;
    if (hasAction()) {
        const QSize button = m_button->sizeHint();
        width += toastPillSpacing + button.width();
        height = std::max(height, button.height() + 2 * vertical);
    }
    // With text 101 wide and a button 60 wide, the width is 32 + 101 + 12 + 60 = 205. A maximum of
    // 200 cuts that to 200, and the text gives up the difference when painted.
    return QSize(std::min(int(std::ceil(width)), m_maximumWidth), int(std::ceil(height)));
}

QMargins WorkbenchToastPill::shadowMargins() const
{
    const QMarginsF room = shadowRoom();
    // Rounded up so that a fractional shadow still fits inside the widget.
    return QMargins(int(std::ceil(room.left())), int(std::ceil(room.top())), int(std::ceil(room.right())),
                    int(std::ceil(room.bottom())));
}

void WorkbenchToastPill::layoutButton()
{
    if (!hasAction())
        return;
    const QRectF shape = QRectF(rect().marginsRemoved(shadowMargins()));
    const QSize button = m_button->sizeHint();
    // QRectF's right edge is x plus width, without the one-pixel offset of QRect::right().
    const double x = shape.right() - toastPillHorizontalPadding - button.width();
    const double y = shape.center().y() - button.height() / 2.0;
    m_button->setGeometry(QRect(int(std::round(x)), int(std::round(y)), button.width(), button.height()));
}

void WorkbenchToastPill::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutButton();
}

bool WorkbenchToastPill::event(QEvent *event)
{
    // The scale changes the font and the palette can change the shadow's room, so both the size
    // hint and the button's place may be out of date.
    if (event->type() == WorkbenchEnvironment::changeEventType()) {
        updateGeometry();
        layoutButton();
    }
    return QWidget::event(event);
}

void WorkbenchToastPill::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF shape = QRectF(rect().marginsRemoved(shadowMargins()));
    toastPillSurface().paint(painter, shape, palette);

    QRectF textRect = shape.adjusted(toastPillHorizontalPadding, 0, -toastPillHorizontalPadding, 0);
    if (hasAction())
        textRect.setRight(m_button->geometry().left() - toastPillSpacing);
    const QFont font = textFont();
    painter.setFont(font);
    painter.setPen(palette.ink());
    const QString shown = QFontMetricsF(font).elidedText(m_text, Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

} // namespace QuorvelDarireri
