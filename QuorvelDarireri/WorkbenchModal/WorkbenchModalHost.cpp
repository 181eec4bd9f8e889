#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchBandedFill.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusKeeper.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShadowNinePatch.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogAccessibility.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

namespace {

/// The dialog's own shadow, beneath the panel's: black at 0.3, blur 30, 16 down.
const QColor kModalHostDialogShadow(0, 0, 0, 77);
constexpr qreal kModalHostDialogShadowBlur = 30;
constexpr qreal kModalHostDialogShadowOffset = 16;

bool takesKeyboardFocus(const QWidget *widget)
{
    return WorkbenchFocusReturn::takesKeyboardFocus(widget);
}

/// A button that deletes or discards: Return or Space on a first focus must never press it.
bool isDestructive(const QWidget *widget)
{
    const auto *button = qobject_cast<const WBButton *>(widget);
    if (button == nullptr)
        return false;
    const auto *style = std::get_if<WBButtonStyle>(&button->buttonStyle());
    return style != nullptr && style->destructive;
}

/// A control the person types into.
bool isField(const QWidget *widget)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(widget))
        return !text->isReadOnly();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(widget))
        return !text->isReadOnly();
    if (const auto *combo = qobject_cast<const QComboBox *>(widget))
        return combo->isEditable();
    return qobject_cast<const QAbstractSpinBox *>(widget) != nullptr;
}

/// Where the focus goes in a dialog that opens: its first field in Tab order, else its first control that is neither
/// the title row's close button nor destructive, else that button, else the first destructive control.
QWidget *firstFocus(QWidget *dialog)
{
    QWidget *close = nullptr;
    const WorkbenchDialogFrame *frame = qobject_cast<WorkbenchDialogFrame *>(dialog);
    if (frame == nullptr)
        frame = dialog->findChild<WorkbenchDialogFrame *>();
    if (frame != nullptr) {
        close = frame->closeButton();
        if (QWidget *chosen = frame->initialFocus(); chosen != nullptr && takesKeyboardFocus(chosen))
            return chosen;
    }
    QWidget *firstControl = nullptr;
    QWidget *firstDestructive = nullptr;
    QWidget *widget = dialog;
    // The Tab order of the window, walked once round from the dialog.
    do {
        widget = widget->nextInFocusChain();
        if (widget != dialog && dialog->isAncestorOf(widget) && takesKeyboardFocus(widget)) {
            QWidget *proxy = widget->focusProxy() ? widget->focusProxy() : widget;
            if (isField(proxy))
                return widget;
            if (widget == close)
                continue;
            if (isDestructive(widget)) {
                if (firstDestructive == nullptr)
                    firstDestructive = widget;
            } else if (firstControl == nullptr) {
                firstControl = widget;
            }
        }
    } while (widget != dialog);
    if (firstControl != nullptr)
        return firstControl;
    return takesKeyboardFocus(close) ? close : firstDestructive;
}

} // namespace

WorkbenchModalHost::WorkbenchModalHost(WorkbenchModalCoordinator &coordinator, QWidget *parent)
    : QWidget(parent), m_coordinator(&coordinator)
{
    setObjectName(QStringLiteral("qz.modal.host"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    WorkbenchModalEnvironment::setCoordinator(this, &coordinator);
    connect(&coordinator, &WorkbenchModalCoordinator::changed, this, &WorkbenchModalHost::synchronise);
    synchronise();
}

WorkbenchModalHost::~WorkbenchModalHost()
{
    if (m_coordinator)
        disconnect(m_coordinator, nullptr, this, nullptr);
}

double WorkbenchModalHost::bodyLimit(double height)
{
    return std::max(height - kSideRoom - kDialogChrome, kMinimumBodyLimit);
}

double WorkbenchModalHost::dialogWidth(double width, double requested)
{
    return std::min(std::max(width - kSideRoom, 0.0), requested);
}

QRect WorkbenchModalHost::dialogGeometry(const QUuid &id) const
{
    for (const Shown &shown : m_shown) {
        if (shown.id == id && shown.content && !shown.content->isHidden())
            return shown.content->geometry();
    }
    return {};
}

QWidget *WorkbenchModalHost::topmostContent() const
{
    return m_topmost;
}

void WorkbenchModalHost::synchronise()
{
    std::vector<Shown> next;
    if (m_coordinator) {
        for (const WorkbenchModalCoordinator::Presentation &presentation : m_coordinator->presentations()) {
            if (!presentation.content)
                continue;
            // Where the focus goes back is taken when the dialog first shows, while its opener still stands.
            // A content replaced in place keeps the way back of the one it replaces, taken while the opener stood.
            auto known = std::find_if(m_shown.begin(), m_shown.end(),
                                      [&](const Shown &old) { return old.content == presentation.content; });
            if (known == m_shown.end())
                known = std::find_if(m_shown.begin(), m_shown.end(),
                                     [&](const Shown &old) { return old.id == presentation.id; });
            next.push_back(
                {presentation.id, presentation.content,
                 known != m_shown.end() ? known->focusReturn : WorkbenchFocusReturn(presentation.opener, this)});
        }
    }
    // The dialogs that leave the stack now, the topmost first, ahead of those that left before while a dialog above
    // them stayed (an editor closing under its discard confirmation, which follows it a moment later): where the
    // focus goes back once the last of them is gone.
    std::vector<WorkbenchFocusReturn> closed;
    for (auto old = m_shown.rbegin(); old != m_shown.rend(); ++old)
        if (std::none_of(next.begin(), next.end(), [&](const Shown &shown) { return shown.content == old->content; }))
            closed.push_back(old->focusReturn);
    m_closedReturns.insert(m_closedReturns.begin(), closed.begin(), closed.end());
    // A dialog that opens as others close, before they have handed the focus back (a message that waited for an
    // editor, shown as the editor goes), was opened from a control of a dialog gone or from wherever Qt passed the
    // focus on as that dialog hid: no choice of the person's. It gives the focus back where they would have, to the
    // control beneath that opened the first of them.
    const auto inClosedDialog = [&](const QWidget *widget) {
        return widget != nullptr && isAncestorOf(widget) && std::none_of(next.begin(), next.end(), [&](const Shown &s) {
                   return s.content && s.content->isAncestorOf(widget);
               });
    };
    std::vector<WorkbenchFocusReturn> beneath = closed;
    if (m_focusPending)
        beneath.insert(beneath.end(), m_returnFocus.begin(), m_returnFocus.end());
    for (Shown &shown : next) {
        const bool opened = std::none_of(m_shown.begin(), m_shown.end(),
                                         [&](const Shown &old) { return old.content == shown.content; });
        if (!opened || beneath.empty())
            continue;
        const auto outside = std::find_if(beneath.begin(), beneath.end(), [&](const WorkbenchFocusReturn &place) {
            return (place.opener() != nullptr || place.knowsAPlace()) && !inClosedDialog(place.opener());
        });
        if (outside != beneath.end())
            shown.focusReturn = *outside;
    }
    // Contents that left the stack (closed, or replaced in place) disappear in this update; the coordinator
    // deletes them later, so a button that closed its own dialog is not deleted under its click.
    for (const Shown &old : m_shown) {
        const bool kept =
            std::any_of(next.begin(), next.end(), [&](const Shown &shown) { return shown.content == old.content; });
        if (!kept && old.content && old.content->parentWidget() == this)
            old.content->hide();
    }

    std::optional<WorkbenchModalCoordinator::Presentation> topmost;
    if (m_coordinator)
        topmost = m_coordinator->topmostPresentation();
    const QPointer<QWidget> previous = m_topmost;
    const QPointer<QWidget> previousOpener = m_topmostOpener;
    m_topmost = topmost ? topmost->content : nullptr;
    m_topmostOpener = topmost ? topmost->opener : nullptr;

    for (const Shown &shown : next) {
        QWidget *content = shown.content;
        if (content->parentWidget() != this) {
            content->hide();
            content->setParent(this);
            // The content was built before it had a place: it read the defaults, not this window's look.
            WorkbenchEnvironment::announceAdoption(content);
            WorkbenchDialogAccessibility::markDialog(content);
        }
        const bool isTopmost = content == m_topmost;
        // Covered dialogs keep their widgets and state but neither draw, take input nor reach accessibility.
        content->setEnabled(isTopmost);
        content->setVisible(isTopmost);
        if (isTopmost)
            content->raise();
    }
    m_shown = std::move(next);

    // The panel's picture (a dialog's size at the screen's ratio, with its shadows) is drawn again from cached
    // layers when a dialog next opens; kept after the last one closed, it would stand beside every other picture
    // the window holds until then.
    if (m_topmost.isNull())
        m_panelPicture = PanelPicture{};
    setAttribute(Qt::WA_TransparentForMouseEvents, m_topmost.isNull());
    // An empty host lies over the whole window while it draws nothing: shown, every repaint of the page beneath
    // (the home greeting's light, a dozen times a second) would paint it and every layer under that page again,
    // since Qt paints a widget alone only when nothing shown lies over it.
    if (!isWindow())
        setVisible(!m_topmost.isNull());
    m_pressOnDimming = false;
    layoutDialogs();
    update();
    if (m_topmost != previous) {
        // Closed, not covered by a dialog above it: where the focus came from is where it goes back.
        const auto stillOpen = [&](const WorkbenchModalCoordinator::Presentation &presentation) {
            return presentation.content == previous && presentation.live();
        };
        const bool wasClosed =
            previous && (!m_coordinator || std::none_of(m_coordinator->presentations().begin(),
                                                        m_coordinator->presentations().end(), stillOpen));
        std::vector<WorkbenchFocusReturn> returns;
        if (wasClosed) {
            returns = std::move(m_closedReturns);
            if (returns.empty())
                returns.emplace_back(previousOpener.data(), this);
        }
        m_closedReturns.clear();
        scheduleFocus(std::move(returns));
    }
}

void WorkbenchModalHost::scheduleFocus(std::vector<WorkbenchFocusReturn> closed)
{
    m_returnFocus = std::move(closed);
    if (m_focusPending)
        return;
    m_focusPending = true;
    // On the next turn of the event loop: the scene enables the page again (or disables it) on the same change.
    QTimer::singleShot(0, this, &WorkbenchModalHost::settleFocus);
}

void WorkbenchModalHost::settleFocus()
{
    m_focusPending = false;
    const std::vector<WorkbenchFocusReturn> returns = std::move(m_returnFocus);
    m_returnFocus.clear();
    const QPointer<QWidget> opener = returns.empty() ? nullptr : returns.front().opener();
    QWidget *focus = QApplication::focusWidget();
    if (!m_topmost) {
        // Back where the person was: the focus Qt passed on to the next control as the dialog went (the header's
        // first button) is no choice of theirs. The topmost closed dialog's opener first; when it went with that
        // dialog, the opener of the one beneath; when the action took the control away, the one in its place.
        for (const WorkbenchFocusReturn &place : returns)
            if (QWidget *target = place.target(); target != nullptr && target->window() == window()) {
                target->setFocus(Qt::OtherFocusReason);
                return;
            }
        if (QWidget *fallback = m_fallbackFocus ? m_fallbackFocus() : nullptr; fallback != nullptr)
            fallback->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!m_topmost->isVisible() || (focus != nullptr && m_topmost->isAncestorOf(focus)))
        return;
    // A dialog shown again when the one above it closed takes the focus back on the control that opened that one
    // (or the one it had); a new dialog starts at its first field.
    QWidget *kept = m_topmost->focusWidget();
    QWidget *target = nullptr;
    if (takesKeyboardFocus(opener) && m_topmost->isAncestorOf(opener))
        target = opener;
    else if (kept != nullptr && m_topmost->isAncestorOf(kept) && takesKeyboardFocus(kept))
        target = kept;
    else
        target = firstFocus(m_topmost);
    // On purpose, and said so to the window's keeper: the page beneath went behind the dialog's picture as the dialog
    // opened, and the keeper would take a focus that arrived as that page hid for the toolkit's guess and move it on
    // to whatever of the dialog stands nearest the control that opened the page (its close button, or a field).
    if (target != nullptr)
        WorkbenchFocusKeeper::placed(target);
}

void WorkbenchModalHost::layoutDialogs()
{
    if (!m_coordinator)
        return;
    const double limit = bodyLimit(height());
    for (const WorkbenchModalCoordinator::Presentation &presentation : m_coordinator->presentations()) {
        QWidget *content = presentation.content;
        if (content == nullptr || content->parentWidget() != this)
            continue;
        WorkbenchModalEnvironment::setBodyLimit(content, limit);
        const int dialogW = static_cast<int>(std::floor(dialogWidth(width(), presentation.width)));
        // The content's own ideal height at that width, never stretched to the window.
        const int dialogH =
            content->hasHeightForWidth() ? content->heightForWidth(dialogW) : content->sizeHint().height();
        const QRect geometry((width() - dialogW) / 2, (height() - std::max(dialogH, 0)) / 2, dialogW,
                             std::max(dialogH, 0));
        if (content->geometry() != geometry) {
            content->setGeometry(geometry);
            if (content == m_topmost)
                update();
        }
    }
}

bool WorkbenchModalHost::onDimming(const QPoint &position) const
{
    return m_topmost && rect().contains(position) && !m_topmost->geometry().contains(position);
}

void WorkbenchModalHost::paintEvent(QPaintEvent *event)
{
    if (!m_topmost)
        return;
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    const QRect exposed = event->rect() & rect();
    WorkbenchBandedFill::fillRect(painter, QRectF(exposed), QColor(0, 0, 0, palette.light() ? 31 : 46));
    const QRectF dialog(m_topmost->geometry());
    if (dialog.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    const WorkbenchMaterialSurface panel(WorkbenchMaterialSurface::Kind::panel, kCornerRadius);
    // A keystroke in a dialog repaints a field or a list inside it: only that part of the panel is filled again.
    const qreal inset = std::max<qreal>(2 * kCornerRadius, 2);
    const bool withinMiddle = dialog.adjusted(inset, inset, -inset, -inset).contains(QRectF(exposed));
    if (!withinMiddle && paintPanelPicture(painter, dialog, palette, QRectF(exposed)))
        return;
    if (withinMiddle) {
        // The exposed part lies inside the panel's straight middle: its base is a plain rectangle.
        painter.fillRect(QRectF(exposed), panelBase(palette));
    } else {
        WorkbenchShadowNinePatch::paint(painter, dialog, kCornerRadius, kModalHostDialogShadow,
                                        kModalHostDialogShadowBlur, kModalHostDialogShadowOffset);
        paintPanelBase(painter, dialog, palette);
    }
    panel.paint(painter, dialog, palette, QRectF(exposed));
}

QColor WorkbenchModalHost::panelBase(const ThemePalette &palette)
{
    return WorkbenchMaterialSurface::backdropMaterial(palette.light());
}

void WorkbenchModalHost::paintPanelBase(QPainter &painter, const QRectF &dialog, const ThemePalette &palette)
{
    // The panel's frosted backdrop stands in for a live blur of what lies behind, which this desktop does not give
    // an in-window view: a flat frost at 0.35 (0.14 dark) under a fill at 0.87 (0.72) left the text and controls of
    // the card under a dialog readable through it. The dialog stands on the under-window material, opaque, as a
    // blur of the page would have washed it out.
    QPainterPath shape;
    shape.addRoundedRect(dialog, kCornerRadius, kCornerRadius);
    painter.fillPath(shape, panelBase(palette));
}

bool WorkbenchModalHost::paintPanelPicture(QPainter &painter, const QRectF &dialog, const ThemePalette &palette,
                                           const QRectF &exposed)
{
    const WorkbenchMaterialSurface panel(WorkbenchMaterialSurface::Kind::panel, kCornerRadius);
    const qreal reach = kModalHostDialogShadowBlur / 2;
    const QMarginsF hostShadow(reach, std::max<qreal>(0, reach - kModalHostDialogShadowOffset), reach,
                               reach + kModalHostDialogShadowOffset);
    const QMarginsF panelShadow = panel.shadowMargins(palette);
    const QMarginsF margins(
        std::max(hostShadow.left(), panelShadow.left()), std::max(hostShadow.top(), panelShadow.top()),
        std::max(hostShadow.right(), panelShadow.right()), std::max(hostShadow.bottom(), panelShadow.bottom()));
    const QRectF outer = dialog.marginsAdded(margins);

    // Only a picture that lands on whole device pixels is copied; anything else would resample it.
    const QTransform device = painter.deviceTransform();
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || device.m11() != device.m22())
        return false;
    const QRectF deviceOuter = device.mapRect(outer);
    const auto onGrid = [](qreal value) { return std::abs(value - std::round(value)) < 1e-6; };
    if (!onGrid(deviceOuter.left()) || !onGrid(deviceOuter.top()) || !onGrid(deviceOuter.right()) ||
        !onGrid(deviceOuter.bottom()))
        return false;
    const qreal scale = device.m11();

    PanelPicture &picture = m_panelPicture;
    const bool current = !picture.image.isNull() && picture.size == outer.size() && picture.scale == scale &&
                         picture.theme == int(palette.theme()) && picture.light == palette.light() &&
                         picture.appearance == int(palette.appearance()) && picture.opacity == palette.opacity();
    if (!current) {
        picture = PanelPicture{};
        picture.image = QImage(deviceOuter.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        picture.image.setDevicePixelRatio(scale);
        picture.image.fill(Qt::transparent);
        {
            QPainter picturePainter(&picture.image);
            picturePainter.setRenderHint(QPainter::Antialiasing, true);
            const QRectF shape = dialog.translated(-outer.topLeft());
            WorkbenchShadowNinePatch::paint(picturePainter, shape, kCornerRadius, kModalHostDialogShadow,
                                            kModalHostDialogShadowBlur, kModalHostDialogShadowOffset);
            paintPanelBase(picturePainter, shape, palette);
            // Straight into the picture, which the cache would only hold a second copy of while the dialog is open:
            // the same pixels as the cached surface's (its pictures are painted so).
            panel.paintDirect(picturePainter, shape, palette);
        }
        picture.size = outer.size();
        picture.scale = scale;
        picture.theme = int(palette.theme());
        picture.light = palette.light();
        picture.appearance = int(palette.appearance());
        picture.opacity = palette.opacity();
    }

    // Only the exposed part of the picture is copied, on whole device pixels.
    const QRect deviceExposed = device.mapRect(exposed).toAlignedRect();
    const QRect deviceTarget = deviceOuter.toRect() & deviceExposed;
    if (deviceTarget.isEmpty())
        return true;
    const QRectF target = device.inverted().mapRect(QRectF(deviceTarget));
    const QRectF source(QPointF(deviceTarget.topLeft() - deviceOuter.toRect().topLeft()), QSizeF(deviceTarget.size()));
    WorkbenchBandedFill::drawImage(painter, target, picture.image, source);
    return true;
}

void WorkbenchModalHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutDialogs();
}

void WorkbenchModalHost::mousePressEvent(QMouseEvent *event)
{
    // Presses inside a dialog that its controls left unhandled end here too; only the dimming counts.
    m_pressOnDimming = event->button() == Qt::LeftButton && onDimming(event->position().toPoint());
    event->accept();
}

void WorkbenchModalHost::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const bool click = m_pressOnDimming && event->button() == Qt::LeftButton && onDimming(event->position().toPoint());
    m_pressOnDimming = false;
    if (click && m_coordinator)
        m_coordinator->requestDismissTopmost();
}

void WorkbenchModalHost::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press of its own; the page beneath never sees it.
    mousePressEvent(event);
}

void WorkbenchModalHost::wheelEvent(QWheelEvent *event)
{
    // Scrolling beside or inside a dialog never scrolls the page beneath it.
    event->accept();
}

void WorkbenchModalHost::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_topmost && m_coordinator) {
        event->accept();
        m_coordinator->requestDismissTopmost();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool WorkbenchModalHost::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        // A dialog's content changed its ideal height (a field appeared, a body measured itself).
        layoutDialogs();
        return true;
    }
    if (event->type() == WorkbenchEnvironment::changeEventType())
        update();
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
