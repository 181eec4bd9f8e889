#include "QuorvelDarireri/DesignKit/WBContentPopup.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchBlurBehind.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPopupPlacement.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPopupWindow.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>

namespace QuorvelDarireri {

namespace {

constexpr double kSurfaceRadius = 10;

int preferredHeight(QWidget *content, int width)
{
    if (content == nullptr) {
        return 0;
    }
    if (content->hasHeightForWidth()) {
        return content->heightForWidth(width);
    }
    return content->sizeHint().height();
}

} // namespace

namespace {

QString popupNameFrom(const QWidget *anchor)
{
    if (anchor == nullptr)
        return {};
    if (!anchor->accessibleName().isEmpty())
        return anchor->accessibleName();
    if (const auto *button = qobject_cast<const QAbstractButton *>(anchor); button && !button->text().isEmpty())
        return button->text();
    return anchor->toolTip();
}

/// The items the keys move among: the controls of the popup that take the keyboard by Tab, in their Tab order.
std::vector<QWidget *> keyboardItems(QWidget *popup)
{
    std::vector<QWidget *> items;
    for (QWidget *next = popup->nextInFocusChain(); next != nullptr && next != popup; next = next->nextInFocusChain()) {
        if (next->window() == popup && next->isVisibleTo(popup) && next->isEnabled() &&
            (next->focusPolicy() & Qt::TabFocus) != 0 && std::find(items.begin(), items.end(), next) == items.end())
            items.push_back(next);
    }
    // A part that takes the keyboard round its own controls (a menu's column) is no item beside them.
    std::erase_if(items, [&items](const QWidget *item) {
        return std::any_of(items.begin(), items.end(),
                           [item](const QWidget *other) { return other != item && item->isAncestorOf(other); });
    });
    return items;
}

/// The item the popup opens on: the chosen one of its choices, else its first.
QWidget *openingItem(const std::vector<QWidget *> &items)
{
    for (QWidget *item : items) {
        const auto *button = qobject_cast<QAbstractButton *>(item);
        if (button != nullptr && (WorkbenchAccessibleChoice::isChosen(button) || button->isChecked()))
            return item;
    }
    return items.empty() ? nullptr : items.front();
}

QRect placeOf(const QWidget *item, QWidget *popup)
{
    return QRect(item->mapTo(popup, QPoint(0, 0)), item->size());
}

/// The item an arrow key goes to from `origin` (an item's place in the popup): Up and Down to the nearest item in the
/// row above or below (a list, or a grid of choices), Left and Right to the nearest one beside it in its own row.
/// None at an edge.
QWidget *itemTowards(const std::vector<QWidget *> &items, QWidget *from, const QRect &origin, int key, QWidget *popup)
{
    QWidget *best = nullptr;
    qint64 bestDistance = 0;
    for (QWidget *item : items) {
        if (item == from)
            continue;
        const QRect place = placeOf(item, popup);
        const bool sameRow = place.top() < origin.bottom() && place.bottom() > origin.top();
        qint64 along = 0;
        qint64 across = 0;
        switch (key) {
        case Qt::Key_Down:
            if (place.top() < origin.bottom())
                continue;
            along = place.top() - origin.top();
            across = std::abs(place.center().x() - origin.center().x());
            break;
        case Qt::Key_Up:
            if (place.bottom() > origin.top())
                continue;
            along = origin.top() - place.top();
            across = std::abs(place.center().x() - origin.center().x());
            break;
        case Qt::Key_Right:
        case Qt::Key_Left: {
            const bool forward = (key == Qt::Key_Right) != (popup->layoutDirection() == Qt::RightToLeft);
            if (!sameRow ||
                (forward ? place.center().x() <= origin.center().x() : place.center().x() >= origin.center().x()))
                continue;
            along = std::abs(place.center().x() - origin.center().x());
            break;
        }
        default:
            return nullptr;
        }
        // The nearest row first, then the nearest item within it.
        const qint64 distance = along * 100000 + across;
        if (best == nullptr || distance < bestDistance) {
            best = item;
            bestDistance = distance;
        }
    }
    return best;
}

/// The item an arrow key goes to from `from`: past the last row Down goes round to the first and Up the other way,
/// as in a menu.
QWidget *itemForArrow(const std::vector<QWidget *> &items, QWidget *from, int key, QWidget *popup)
{
    const QRect origin = placeOf(from, popup);
    if (QWidget *next = itemTowards(items, from, origin, key, popup))
        return next;
    if (key != Qt::Key_Down && key != Qt::Key_Up)
        return nullptr;
    // The same column, seen from beyond the opposite edge.
    QRect beyond = origin;
    beyond.moveTop(key == Qt::Key_Down ? -origin.height() - popup->height() : 2 * popup->height());
    return itemTowards(items, from, beyond, key, popup);
}

} // namespace

WBContentPopup::WBContentPopup(QWidget *anchor, QWidget *content, ZazovoruVoda::DarireriTheme theme, bool light,
                               ZazovoruVoda::DarireriAppearance artwork, bool trailing, int width, double opacity)
    : QWidget(anchor != nullptr ? anchor->window() : nullptr, WorkbenchPopupWindow::flags()), m_anchor(anchor),
      m_trailing(trailing), m_theme(theme), m_artwork(artwork), m_opacity(opacity), m_light(light)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Without a compositor a see-through window shows black where it is see-through: the panel is then an opaque
    // window cut to its rounded shape.
    m_translucent = Palette::translucentWindows();
    if (m_translucent) {
        setAttribute(Qt::WA_TranslucentBackground);
        // The panel's glass blends with what is behind the window: where the desktop blurs it, it frosts it.
        WorkbenchBlurBehind::setFrosted(
            *this, [this] { return WorkbenchShapes::continuousRoundedRect(QRectF(rect()), kSurfaceRadius); });
    }
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A press outside the popup is handed on by the popup itself (see the event filter), once.
    setAttribute(Qt::WA_NoMouseReplay);
    setFocusPolicy(Qt::StrongFocus);
    // The keys walk the popup's items: the one they are on shows it, as in the window it opens from.
    WorkbenchFocusRing::cover(this);
    if (anchor != nullptr) {
        WorkbenchEnvironment::setOwner(this, anchor);
    }
    m_surfaceBuilds = 1;
    const int height = std::max(preferredHeight(content, width), kMinimumHeight);
    resize(width, height);
    host(content);
}

WBContentPopup::~WBContentPopup()
{
    if (m_watching) {
        qApp->removeEventFilter(this);
    }
}

void WBContentPopup::host(QWidget *content)
{
    if (m_content && m_content != content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    if (content != nullptr) {
        content->setParent(this);
        content->setGeometry(rect());
        content->show();
    }
}

void WBContentPopup::present()
{
    if (!m_anchor || m_dismissing) {
        return;
    }
    const QPointF origin = WorkbenchPopupPlacement::topLeft(
        WorkbenchPopupPlacement::globalRectOf(m_anchor), WorkbenchPopupPlacement::visibleFrameFor(m_anchor), size(),
        m_trailing ? WorkbenchPopupPlacement::HorizontalEdge::trailing
                   : WorkbenchPopupPlacement::HorizontalEdge::leading);
    // A pop-up of the platform goes where this puts it relative to its parent window, and takes the keys without
    // being activated.
    move(origin.toPoint());
    // A window of its own to assistive technology: without a name of its own it is named as the control it opens
    // from ("外观主题").
    if (accessibleName().isEmpty() && windowTitle().isEmpty())
        setAccessibleName(popupNameFrom(m_anchor));
    show();
    raise();
    if (windowType() != Qt::Popup)
        activateWindow();
    setFocus(Qt::PopupFocusReason);
    // The keys start on the chosen item (or the first one), as a menu opens on its items, not on its frame.
    if (QWidget *item = openingItem(keyboardItems(this)))
        item->setFocus(Qt::PopupFocusReason);
    qApp->installEventFilter(this);
    m_watching = true;
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focus) {
        if (!m_awaitingAnchorPress || m_dismissing)
            return;
        // The keyboard moved on before the awaited press came: the popup closes as on any loss of the keyboard.
        if (focus == windowHandle())
            m_awaitingAnchorPress = false;
        else if (!m_anchor || focus != m_anchor->window()->windowHandle())
            dismiss();
    });
}

void WBContentPopup::update(QWidget *content, ZazovoruVoda::DarireriTheme theme, bool light,
                            ZazovoruVoda::DarireriAppearance artwork, double opacity)
{
    host(content);
    if (theme == m_theme && light == m_light && artwork == m_artwork && opacity == m_opacity) {
        return;
    }
    m_theme = theme;
    m_light = light;
    m_artwork = artwork;
    m_opacity = opacity;
    ++m_surfaceBuilds;
    QWidget::update();
}

void WBContentPopup::dismiss()
{
    if (m_dismissing) {
        return;
    }
    m_dismissing = true;
    if (m_watching) {
        qApp->removeEventFilter(this);
        m_watching = false;
    }
    const bool wasKey = isActiveWindow();
    m_awaitingAnchorPress = false;
    hide();
    if (parentWidget() != nullptr)
        WorkbenchPopupWindow::restoreActiveWindow(parentWidget()->window());
    if (wasKey && windowType() != Qt::Popup && QGuiApplication::applicationState() == Qt::ApplicationActive &&
        parentWidget() != nullptr) {
        parentWidget()->window()->activateWindow();
    }
    // The keyboard goes back to the control the popup opened from, not to whatever the window held before (a
    // nameless surface behind the page). A trigger that never takes the keyboard (a button for the pointer beside a
    // text being edited) leaves it where it was.
    // On the next turn: a popup closed because its trigger is being destroyed must not hand the keyboard to that
    // trigger (its window would keep a focus on a widget already gone); the timer goes with the trigger. Where the
    // choice moved the keyboard on meanwhile (a dialog it opened), the keyboard stays there.
    if (wasKey && m_anchor) {
        QTimer::singleShot(0, m_anchor.data(), [anchor = m_anchor] {
            if (!anchor || !anchor->isVisible() || !anchor->isEnabled() || anchor->focusPolicy() == Qt::NoFocus)
                return;
            QWidget *focused = QApplication::focusWidget();
            const bool astray =
                focused == nullptr || focused->window() != anchor->window() || !(focused->focusPolicy() & Qt::TabFocus);
            if (astray && anchor->window()->isActiveWindow())
                anchor->setFocus(Qt::PopupFocusReason);
        });
    }
    if (onDismiss) {
        // Copied first: the owner may replace or drop its handler while it runs.
        const std::function<void()> handler = onDismiss;
        handler();
    }
    close();
}

void WBContentPopup::closeEvent(QCloseEvent *event)
{
    // Closing the window by its ordinary close runs the same dismissal.
    if (!m_dismissing) {
        dismiss();
    }
    QWidget::closeEvent(event);
}

void WBContentPopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemePalette palette(m_theme, m_light, m_artwork, m_opacity);
    if (!m_translucent) {
        QColor backdrop = WorkbenchMaterialSurface::backdropMaterial(palette.light());
        backdrop.setAlpha(255);
        painter.fillRect(rect(), backdrop);
        painter.fillRect(rect(), palette.windowBackground());
    }
    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::panel, kSurfaceRadius, true)
        .paint(painter, QRectF(rect()), palette);
}

void WBContentPopup::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_translucent)
        setMask(QRegion(
            WorkbenchShapes::continuousRoundedRect(QRectF(rect()), kSurfaceRadius).toFillPolygon().toPolygon()));
    if (m_content) {
        m_content->setGeometry(rect());
    }
}

bool WBContentPopup::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate && isVisible() && !m_dismissing) {
        // Another window came forward; a click on the anchor itself closes the popup when its press comes, also
        // when the window manager handed the keyboard on before the press.
        if (WorkbenchPopupWindow::keyboardWentToAnchor(m_anchor)) {
            m_awaitingAnchorPress = true;
        } else {
            dismiss();
        }
    }
    return QWidget::event(event);
}

bool WBContentPopup::isItemForArrows(const QWidget *widget)
{
    // A select opens its list by the arrows.
    return qobject_cast<const QAbstractButton *>(widget) != nullptr &&
           qobject_cast<const WBPopUpButton *>(widget) == nullptr;
}

bool WBContentPopup::eventFilter(QObject *watched, QEvent *event)
{
    m_outsidePress.note(watched, event);
    const QEvent::Type type = event->type();
    if (type == QEvent::Wheel && windowType() == Qt::Popup && watched->isWindowType() && watched != windowHandle() &&
        !m_dismissing) {
        // A pop-up of the platform is given no scroll of another window, which sees it first.
        dismiss();
        return false;
    }
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget == nullptr || m_dismissing) {
        return false;
    }
    // Escape closes only the popup: a shortcut of the window below (a page's back) would see it first, since the
    // window keeps its shortcuts while a tool window of its own is active.
    if (type == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    if (type == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        dismiss();
        return true;
    }
    if (type == QEvent::KeyPress && widget->window() == this && !m_awaitingAnchorPress) {
        // The arrows move among the popup's items (a list of actions, a grid of choices) as they do in a menu. A
        // control that takes the arrows itself (a field, a select) keeps them.
        auto *key = static_cast<QKeyEvent *>(event);
        QWidget *focused = QApplication::focusWidget();
        const bool arrow = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_Left ||
                           key->key() == Qt::Key_Right;
        if (arrow && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && focused != nullptr &&
            focused->window() == this && (focused == this || isItemForArrows(focused))) {
            const std::vector<QWidget *> items = keyboardItems(this);
            QWidget *next = focused == this ? openingItem(items) : itemForArrow(items, focused, key->key(), this);
            if (next != nullptr)
                next->setFocus(key->key() == Qt::Key_Up || key->key() == Qt::Key_Left ? Qt::BacktabFocusReason
                                                                                      : Qt::TabFocusReason);
            return true;
        }
    }
    if (type == QEvent::KeyPress && m_awaitingAnchorPress) {
        // A key came where the press on the anchor was awaited: the popup lost the keyboard for good.
        dismiss();
        return false;
    }
    const bool mouseDown = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (!mouseDown && type != QEvent::Wheel) {
        return false;
    }
    // A pop-up of the platform is given every press, also those meant for another window.
    const bool outside = WorkbenchPopupWindow::OutsidePress::isOutside(*this, *widget, *event);
    if (widget->window() == this && !outside) {
        return false;
    }
    QWindow *target = outside ? m_outsidePress.target(*this) : nullptr;
    // The second press of a quick pair comes as a double click.
    if (mouseDown && m_anchor) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const bool sameWindow = outside ? target != nullptr && target == m_anchor->window()->windowHandle()
                                        : widget->window() == m_anchor->window();
        if (mouse->button() == Qt::LeftButton && sameWindow &&
            WorkbenchPopupPlacement::globalRectOf(m_anchor).contains(mouse->globalPosition())) {
            // A click on the trigger of the open pop-up closes it once, whoever opened it: the press is taken
            // here, so the trigger's own control (which opens the pop-up) never sees it and opens no new one.
            dismiss();
            return true;
        }
    }
    dismiss();
    if (outside) {
        // The press does its ordinary work in the window it was meant for.
        WorkbenchPopupWindow::OutsidePress::handOn(target, *static_cast<QMouseEvent *>(event));
        return true;
    }
    return false;
}

} // namespace QuorvelDarireri
