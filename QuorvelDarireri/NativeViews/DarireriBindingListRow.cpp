/*
 * Draws one key's row in the binding list and turns input on it into the callbacks `activate`,
 * `remove`, `swap` and `context`. Mouse events go to the press tracker instead of the base class,
 * so the release handler picks the callback itself, while Return, Enter and the `clicked` signal
 * reach `activate` by their own paths. Painting reads the stored binding, the missing flag and the
 * hover, focus, down and drop states. A callback may rebuild the rows, so the mouse handlers touch
 * no member after running one.
 */
#include "QuorvelDarireri/NativeViews/DarireriBindingListRow.h"

#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/NativeViews/IconCache.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <algorithm>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::TargetKind;

QString bindingListRowText(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

// `m_missing` reads the member `m_binding`, because the parameter has already been moved from;
// this needs `m_binding` declared before `m_missing`. The flag can be true only when there is a
// binding.
DarireriBindingListRow::DarireriBindingListRow(std::string key, std::optional<ZazovoruVoda::KeyBinding> binding,
                                               bool editing, std::optional<QString> shortcut, ThemePalette palette,
                                               const QRect &frame, QWidget *parent)
    : ClickableButton(parent), m_key(std::move(key)), m_binding(std::move(binding)), m_editing(editing),
      m_missing(m_binding && targetMissing(m_binding->target)), m_shortcut(std::move(shortcut)),
      m_palette(std::move(palette))
{
    setGeometry(frame);
    setFlat(true);
    setText(QString());
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setObjectName(QStringLiteral("qz.darireri.bindingList.") + bindingListRowText(m_key));
    // Key "A" without a binding is named "A · 未绑定"; a bound one carries its title instead,
    // followed by "，目标失效" when the target is missing.
    QString label = bindingListRowText(m_key) + QStringLiteral(" · ");
    label += m_binding ? bindingListRowText(m_binding->title()) : QStringLiteral("未绑定");
    if (m_missing)
        label += QStringLiteral("，目标失效");
    setAccessibleName(label);
    if (!m_binding)
        setToolTip(QStringLiteral("绑定到 ") + bindingListRowText(m_key));
    else
        setToolTip(bindingListRowText(m_key) + QStringLiteral(" · ") + bindingListRowText(m_binding->title()) +
                   QLatin1Char('\n') + bindingListRowText(m_binding->target.location));
    // Serves `click()`, which assistive technology may call. A mouse click does not also arrive
    // here, since the mouse handlers bypass the base class. The callback is looked up at click
    // time, so it can be assigned after construction.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (activate)
            activate();
    });
}

bool DarireriBindingListRow::targetMissing(const ZazovoruVoda::LaunchTarget &target)
{
    return IconCache::shared().isMissing(target);
}

QString DarireriBindingListRow::subtitle() const
{
    // A missing target hides its kind. The check for no binding has to come before the switch,
    // which dereferences it.
    if (m_missing)
        return QStringLiteral("目标已移动或不可访问");
    if (!m_binding)
        return QStringLiteral("点击选择绑定目标");
    switch (m_binding->target.kind) {
    case TargetKind::app:
        return QStringLiteral("应用");
    case TargetKind::file:
        return QStringLiteral("文件");
    case TargetKind::folder:
        return QStringLiteral("文件夹");
    case TargetKind::web:
        return QStringLiteral("网页");
    case TargetKind::shortcut:
        return QStringLiteral("快捷指令");
    case TargetKind::tool:
        return QStringLiteral("Quorvel 工具");
    case TargetKind::shell:
        return QStringLiteral("Shell 脚本");
    }
    return {};
}

void DarireriBindingListRow::setDropHighlight(bool highlighted)
{
    // During a drag every move sets the highlight on each sibling again, so an unchanged value
    // must not cost a repaint.
    if (m_dropHighlight == highlighted)
        return;
    m_dropHighlight = highlighted;
    update();
}

void DarireriBindingListRow::enterEvent(QEnterEvent *event)
{
    ClickableButton::enterEvent(event);
    m_hovered = true;
    update();
}

void DarireriBindingListRow::leaveEvent(QEvent *event)
{
    ClickableButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void DarireriBindingListRow::mousePressEvent(QMouseEvent *event)
{
    // Focus moves only when a press began. After a context request the answer is false, and the
    // row is left alone in case the callback replaced it.
    if (m_press.pressEvent(*this, *event, context))
        setFocus(Qt::MouseFocusReason);
}

void DarireriBindingListRow::mouseMoveEvent(QMouseEvent *event)
{
    // Rows can be dragged only while editing; otherwise a long move released inside the row still
    // activates it.
    moveCellPress(*this, m_press, *event, m_editing);
}

void DarireriBindingListRow::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF local = event->position();
    const auto release = m_press.releaseEvent(*this, *event);
    if (release == CellPressTracker::Release::drop) {
        dropCellOnTargets(*this, m_key, swap, [](const DarireriBindingListRow &target) { return target.key(); });
        return;
    }
    if (release != CellPressTracker::Release::activate)
        return;
    // The strip at the right edge removes only on a bound row in editing mode; elsewhere it
    // activates like the rest. The release position decides, and a click in the strip never falls
    // through to `activate`, even when `remove` is empty.
    if (m_editing && m_binding && local.x() > width() - kRemoveZone) {
        if (remove)
            remove();
        return;
    }
    if (activate)
        activate();
}

void DarireriBindingListRow::keyPressEvent(QKeyEvent *event)
{
    // Holding the key activates once; its repeats go to the base class with the other keys.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        event->accept();
        if (activate)
            activate();
        return;
    }
    ClickableButton::keyPressEvent(event);
}

void DarireriBindingListRow::focusInEvent(QFocusEvent *event)
{
    ClickableButton::focusInEvent(event);
    // The arrows and Tab reach rows below the list's visible part: the row with the keyboard is brought into view.
    for (QWidget *ancestor = parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget())
        if (auto *list = qobject_cast<QScrollArea *>(ancestor)) {
            // Only the nearest enclosing scroll area is scrolled, with a vertical margin of 4.
            list->ensureWidgetVisible(this, 0, 4);
            break;
        }
}

void DarireriBindingListRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double width = this->width();
    // Keeps the texts clear of the shortcut: at width 600 they get 330, running from 96 to 426,
    // and the shortcut starts at 428. Below 270 the width stays at 0 instead of turning negative.
    const double textWidth = std::max(width - 270, 0.0);

    QPainterPath card;
    // The half-unit inset keeps the one-unit outline, which is centred on the path, inside the
    // widget.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(card, m_palette.controlFill());
    painter.strokePath(card, QPen(m_palette.border(), 1.0));
    const bool focused = hasFocus();
    // Hover and press add only the wash; a drop target or keyboard focus also gets the accent
    // outline over the border.
    if (m_hovered || m_dropHighlight || isDown() || focused) {
        painter.fillPath(card, m_palette.accentWash());
        if (m_dropHighlight || focused)
            painter.strokePath(card, QPen(m_palette.accent(), 1.0));
    }

    drawText(painter, bindingListRowText(m_key), QRectF(12, 12, 30, 24), m_palette.accent(), Qt::AlignHCenter, 13,
             QFont::Medium);
    // The plus sign and the icon share the centre (69, 24), so binding a key does not shift the
    // column.
    if (!m_binding)
        drawSymbol(painter, QStringLiteral("plus"), QRectF(61, 16, 16, 16), m_palette.secondaryText());
    else if (!drawIcon(painter, m_binding->target, true, QRectF(55, 10, 28, 28), m_missing ? 0.45 : 1.0))
        repaintOnIconArrival(*this);

    const QString title = m_binding ? bindingListRowText(m_binding->title()) : QStringLiteral("未绑定");
    drawText(painter, title, QRectF(96, 6, textWidth, 20), m_palette.ink(), Qt::AlignLeft, 12, QFont::Medium);
    drawText(painter, subtitle(), QRectF(96, 27, textWidth, 15), m_palette.secondaryText(), Qt::AlignLeft, 11,
             QFont::Normal);

    // The three marks share the right edge, so only one is drawn: the remove sign first, then the
    // shortcut, then the warning. A missing target with a shortcut shows no triangle, but its
    // subtitle and faded icon still tell.
    if (m_editing && m_binding)
        drawSymbol(painter, QStringLiteral("minus.circle"), QRectF(width - 30, 16, 16, 16), m_palette.danger());
    else if (m_shortcut)
        drawText(painter, *m_shortcut, QRectF(width - 172, 15, 156, 20), m_palette.text(), Qt::AlignRight, 11,
                 QFont::Normal);
    else if (m_missing)
        drawSymbol(painter, QStringLiteral("exclamationmark.triangle"), QRectF(width - 30, 16, 16, 16),
                   m_palette.warning());
}

} // namespace QuorvelDarireri
