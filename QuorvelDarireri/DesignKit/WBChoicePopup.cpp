#include "QuorvelDarireri/DesignKit/WBChoicePopup.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchBlurBehind.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPopupPlacement.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPopupWindow.h"
#include "QuorvelDarireri/DesignKit/WorkbenchShapes.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace QuorvelDarireri {

namespace {

constexpr double kSurfaceRadius = 10;
constexpr int kInset = 4;
/// The list's own scroller: a thin rounded handle in the look's ink, no arrows and no track.
constexpr int kScrollerWidth = 6;

QFont listFont(const QWidget *widget)
{
    QFont font = widget->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    return font;
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}

double uptimeSeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

QString rgba(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

QString scrollerStyle(const ThemePalette &palette)
{
    return QStringLiteral("QScrollBar:vertical { background: transparent; width: %1px; margin: 0; border: none; }"
                          "QScrollBar::handle:vertical { background: %2; border-radius: %3px; min-height: 24px; }"
                          "QScrollBar::handle:vertical:hover { background: %4; }"
                          "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; "
                          "background: transparent; }"
                          "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
        .arg(kScrollerWidth)
        .arg(rgba(withAlpha(palette.ink(), 0.30)))
        .arg(kScrollerWidth / 2)
        .arg(rgba(withAlpha(palette.ink(), 0.45)));
}

bool isMouseDown(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
}

} // namespace

// MARK: rows

WBChoiceRow::WBChoiceRow(const QString &title, const ThemePalette &palette, bool chosen, bool enabled,
                         std::function<void()> commit, std::function<void()> hover, QWidget *parent)
    : ClickableButton(parent), m_title(title), m_palette(palette), m_chosen(chosen), m_commit(std::move(commit)),
      m_hover(std::move(hover))
{
    setEnabled(enabled);
    setFocusPolicy(Qt::NoFocus);
    setFlat(true);
    setAccessibleName(title);
    // The chosen row says so by its selected state, the row the arrows are on by the focus: the name stays the
    // title.
    WorkbenchAccessibleChoice::mark(this, WorkbenchAccessibleChoice::Kind::listRow, chosen);
    WorkbenchAccessibleChoice::setKeyboardItem(this, false);
    setFont(listFont(this));
    connect(this, &QPushButton::clicked, this, &WBChoiceRow::pick);
}

void WBChoiceRow::setActive(bool active)
{
    if (m_active != active) {
        m_active = active;
        update();
    }
    // The list keeps the keyboard and moves it among its rows: a screen reader follows the row it is on.
    WorkbenchAccessibleChoice::setKeyboardItem(this, active);
}

void WBChoiceRow::setPalette(const ThemePalette &palette)
{
    m_palette = palette;
    update();
}

void WBChoiceRow::pick()
{
    if (m_commit) {
        m_commit();
    }
}

void WBChoiceRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_active || isDown()) {
        // The accent wash strong enough to find the row at a glance in every look, the ink still reading on it.
        QPainterPath wash;
        wash.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        painter.fillPath(wash, withAlpha(m_palette.accent(), isDown() ? 0.30 : 0.20));
    }
    const double alpha = isEnabled() ? 1.0 : 0.4;
    const QColor textColor = withAlpha(m_active ? m_palette.ink() : m_palette.text(), alpha);
    if (m_chosen) {
        WorkbenchSymbol::paint(painter, QRectF(7, 8, 12, 12), QStringLiteral("checkmark"), m_palette.accent());
    }
    painter.setFont(listFont(this));
    painter.setPen(textColor);
    const QRectF textRect(28, 6, std::max(width() - 36.0, 0.0), 17);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(m_title, Qt::ElideRight, static_cast<int>(textRect.width())));
}

void WBChoiceRow::enterEvent(QEnterEvent *event)
{
    if (isEnabled() && m_hover) {
        m_hover();
    }
    ClickableButton::enterEvent(event);
}

// MARK: the list

WBChoicePopup::WBChoicePopup(WBPopUpButton *anchor)
    : QWidget(anchor != nullptr ? anchor->window() : nullptr, WorkbenchPopupWindow::flags()), m_anchor(anchor),
      m_palette(anchor != nullptr ? anchor->themePalette()
                                  : ThemePalette(ZazovoruVoda::DarireriTheme::arWorld, false,
                                                 ZazovoruVoda::DarireriAppearance::system))
{
    setAttribute(Qt::WA_DeleteOnClose);
    // Without a compositor a see-through window shows black where it is see-through: the list is then an opaque
    // window cut to its rounded shape.
    m_translucent = Palette::translucentWindows();
    if (m_translucent) {
        setAttribute(Qt::WA_TranslucentBackground);
        // The list's glass blends with what is behind the window: where the desktop blurs it, it frosts it.
        WorkbenchBlurBehind::setFrosted(
            *this, [this] { return WorkbenchShapes::continuousRoundedRect(QRectF(rect()), kSurfaceRadius); });
    }
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A press outside the list is handed on by the list itself (see the event filter), once.
    setAttribute(Qt::WA_NoMouseReplay);
    setFocusPolicy(Qt::StrongFocus);
    setFont(listFont(this));
    if (anchor != nullptr) {
        m_items = anchor->items();
        m_current = std::max(anchor->indexOfSelectedItem(), 0);
        WorkbenchEnvironment::setOwner(this, anchor);
    }

    const QFontMetricsF metrics(listFont(this));
    double widest = m_items.isEmpty() ? 100 : 0;
    for (const WBPopUpItem &item : m_items) {
        widest = std::max(widest, metrics.horizontalAdvance(item.title));
    }
    const int count = static_cast<int>(m_items.size());
    const int height = std::min(count * kRowHeight + 2 * kInset, kMaximumHeight);
    // Rows leave the scroller its own strip when the list scrolls; the list grows by that strip so that every title
    // keeps the room it measured and reads whole ("00", not "0…").
    const bool scrolls = count * kRowHeight > height - 2 * kInset;
    const int scrollerStrip = scrolls ? kScrollerWidth + 2 : 0;
    const int anchorWidth = anchor != nullptr ? anchor->width() : 0;
    // Long titles are held to the widest list; a list is never narrower than the field it opens from.
    const int width =
        std::max(std::min(static_cast<int>(std::ceil(widest + 48)) + scrollerStrip, kMaximumWidth), anchorWidth);
    resize(width, height);
    if (!m_translucent)
        setMask(QRegion(
            WorkbenchShapes::continuousRoundedRect(QRectF(rect()), kSurfaceRadius).toFillPolygon().toPolygon()));

    m_scroller = new QScrollArea(this);
    m_scroller->setGeometry(kInset, kInset, width - 2 * kInset, height - 2 * kInset);
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroller->setFocusPolicy(Qt::NoFocus);
    m_scroller->setAutoFillBackground(false);
    m_scroller->viewport()->setAutoFillBackground(false);
    m_scroller->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_scroller->verticalScrollBar()->setStyleSheet(scrollerStyle(m_palette));

    const int rowWidth = width - 2 * kInset - scrollerStrip;
    m_list = new QWidget;
    m_list->resize(rowWidth, count * kRowHeight);
    for (int index = 0; index < count; ++index) {
        const WBPopUpItem &item = m_items[index];
        QPointer<WBChoicePopup> self(this);
        auto *row = new WBChoiceRow(
            item.title, m_palette, anchor != nullptr && index == anchor->indexOfSelectedItem(), item.enabled,
            [self, index] {
                if (self) {
                    self->choose(index);
                }
            },
            [self, index] {
                if (self) {
                    self->activateRow(index);
                }
            },
            m_list);
        row->setGeometry(0, index * kRowHeight, rowWidth, kRowHeight);
        m_rows.push_back(row);
    }
    m_scroller->setWidget(m_list);
    m_scroller->setWidgetResizable(false);
    // The scroll area fills its content with the content's palette (the desktop's, not the look's): the rows
    // stand on the list's own surface instead.
    m_list->setAutoFillBackground(false);

    const QString label = anchor != nullptr ? anchor->accessibleName() : QString();
    setAccessibleName(label.isEmpty() ? QStringLiteral("选择选项") : label);
}

WBChoicePopup::~WBChoicePopup()
{
    if (m_watching) {
        qApp->removeEventFilter(this);
    }
}

void WBChoicePopup::present()
{
    if (!m_anchor || m_dismissing) {
        return;
    }
    const QRectF anchorRect = WorkbenchPopupPlacement::globalRectOf(m_anchor);
    const QRectF visible = WorkbenchPopupPlacement::visibleFrameFor(m_anchor);
    const QPointF origin =
        WorkbenchPopupPlacement::topLeft(anchorRect, visible, size(), WorkbenchPopupPlacement::HorizontalEdge::leading);
    // A pop-up of the platform goes where this puts it relative to its parent window, and takes the keys without
    // being activated.
    move(origin.toPoint());
    show();
    raise();
    if (windowType() != Qt::Popup)
        activateWindow();
    setFocus(Qt::PopupFocusReason);

    activateRow(m_current);
    scrollToRow(m_current);

    qApp->installEventFilter(this);
    m_watching = true;
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focus) {
        if (!m_awaitingAnchorPress || m_dismissing)
            return;
        // The keyboard moved on before the awaited press came: the list closes as on any loss of the keyboard.
        if (focus == windowHandle())
            m_awaitingAnchorPress = false;
        else if (!m_anchor || focus != m_anchor->window()->windowHandle())
            dismiss();
    });
}

void WBChoicePopup::dismiss()
{
    if (m_dismissing) {
        return;
    }
    m_dismissing = true;
    if (m_watching) {
        qApp->removeEventFilter(this);
        m_watching = false;
    }
    // A list that gave the keyboard up to the press on its trigger returns it as the key list would.
    const bool wasKey = isActiveWindow() || m_awaitingAnchorPress;
    m_awaitingAnchorPress = false;
    hide();
    if (m_anchor)
        WorkbenchPopupWindow::restoreActiveWindow(m_anchor->window());
    if (m_anchor) {
        m_anchor->setChoicePanel(nullptr);
        m_anchor->refreshFeedback();
        if (wasKey && QGuiApplication::applicationState() == Qt::ApplicationActive) {
            QWidget *target = m_anchor->choiceReturnTarget();
            if (target == nullptr) {
                target = m_anchor;
            }
            if (windowType() != Qt::Popup)
                m_anchor->window()->activateWindow();
            target->setFocus(Qt::OtherFocusReason);
        }
    }
    close();
}

void WBChoicePopup::choose(int index)
{
    if (index < 0 || index >= m_items.size() || !m_items[index].enabled || !m_anchor) {
        return;
    }
    QPointer<WBPopUpButton> anchor = m_anchor;
    dismiss();
    anchor->selectItem(index);
    for (int item = 0; item < anchor->count(); ++item) {
        anchor->setItemOn(item, item == index);
    }
    anchor->setAccessibleValue(anchor->titleOfSelectedItem());
    Q_EMIT anchor->activated();
    if (anchor) {
        anchor->update();
    }
}

void WBChoicePopup::activateRow(int index)
{
    if (index < 0 || index >= static_cast<int>(m_rows.size()) || !m_rows[index]->isEnabled()) {
        return;
    }
    const bool moved = m_current != index;
    m_current = index;
    for (int row = 0; row < static_cast<int>(m_rows.size()); ++row) {
        if (row != index)
            m_rows[row]->setActive(false);
    }
    // The row reached last is heard last; the pointer resting on the row it is on tells nothing again.
    if (moved || !m_rows[index]->active())
        m_rows[index]->setActive(true);
}

void WBChoicePopup::announceKeyboardRow()
{
    if (m_dismissing || m_current < 0 || m_current >= static_cast<int>(m_rows.size()))
        return;
    WorkbenchAccessibleChoice::setKeyboardItem(m_rows[m_current], true);
}

void WBChoicePopup::moveActive(int delta)
{
    const int count = static_cast<int>(m_rows.size());
    if (count == 0) {
        return;
    }
    for (int step = 1; step <= count; ++step) {
        const int index = ((m_current + step * delta) % count + 2 * count) % count;
        if (m_rows[index]->isEnabled()) {
            activateRow(index);
            scrollToRow(index);
            return;
        }
    }
}

void WBChoicePopup::typeToSelect(const QString &characters, double uptime)
{
    if (characters.isEmpty()) {
        return;
    }
    if (uptime - m_lastTyped > kTypingPauseSeconds) {
        m_typed.clear();
    }
    m_lastTyped = uptime;
    m_typed += characters.toLower();
    for (int index = 0; index < m_items.size(); ++index) {
        if (m_items[index].enabled && m_items[index].title.toLower().startsWith(m_typed)) {
            activateRow(index);
            scrollToRow(index);
            return;
        }
    }
}

void WBChoicePopup::refreshPalette()
{
    if (!m_anchor) {
        return;
    }
    const ThemePalette palette = m_anchor->themePalette();
    if (palette.appearance() == m_palette.appearance()) {
        return;
    }
    m_palette = palette;
    for (WBChoiceRow *row : m_rows) {
        row->setPalette(palette);
    }
    m_scroller->verticalScrollBar()->setStyleSheet(scrollerStyle(palette));
    update();
}

void WBChoicePopup::scrollToRow(int index)
{
    if (index >= 0 && index < static_cast<int>(m_rows.size())) {
        m_scroller->ensureWidgetVisible(m_rows[index], 0, 0);
    }
}

WorkbenchMaterialSurface WBChoicePopup::material()
{
    return WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::panel, kSurfaceRadius, true);
}

void WBChoicePopup::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_translucent) {
        // The panel's glass is see-through; with nothing composited beneath, it lies on the look's own backdrop.
        QColor backdrop = WorkbenchMaterialSurface::backdropMaterial(m_palette.light());
        backdrop.setAlpha(255);
        painter.fillRect(rect(), backdrop);
        painter.fillRect(rect(), m_palette.windowBackground());
    }
    material().paint(painter, QRectF(rect()), m_palette);
}

void WBChoicePopup::keyPressEvent(QKeyEvent *event)
{
    // The list of a text field's values (an editable combo) holds its field's keys only to pick a row: the field's
    // editing keys (select all, copy, paste, undo) close the list and edit the field, as they would had the list
    // never opened.
    static constexpr QKeySequence::StandardKey kFieldKeys[] = {
        QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
        QKeySequence::Paste,     QKeySequence::Undo, QKeySequence::Redo,
    };
    if (const QPointer<QWidget> field = m_anchor ? m_anchor->choiceReturnTarget() : nullptr;
        field && std::any_of(std::begin(kFieldKeys), std::end(kFieldKeys),
                             [event](QKeySequence::StandardKey key) { return event->matches(key); })) {
        QKeyEvent forwarded(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                            event->nativeVirtualKey(), event->nativeModifiers(), event->text(), event->isAutoRepeat(),
                            event->count());
        dismiss();
        if (field)
            QCoreApplication::sendEvent(field, &forwarded);
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        choose(m_current);
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        dismiss();
        break;
    case Qt::Key_Down:
        moveActive(1);
        break;
    case Qt::Key_Up:
        moveActive(-1);
        break;
    default:
        typeToSelect(event->text(), uptimeSeconds());
        break;
    }
    event->accept();
}

bool WBChoicePopup::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Tab would otherwise move the focus before the list sees it.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        // Qt tells of the list's window as the focus once its focus event is handled: the row the keys are on is
        // told after it, so a screen reader lands on that row, not on the frame.
        QMetaObject::invokeMethod(this, &WBChoicePopup::announceKeyboardRow, Qt::QueuedConnection);
        break;
    case QEvent::WindowDeactivate:
        // Another window or application came forward; a press on the trigger that took the keyboard on its way
        // is still to come, and closes the list itself.
        if (isVisible() && !m_dismissing) {
            if (WorkbenchPopupWindow::keyboardWentToAnchor(m_anchor))
                m_awaitingAnchorPress = true;
            else
                dismiss();
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool WBChoicePopup::belongsToList(QObject *object) const
{
    auto *widget = qobject_cast<QWidget *>(object);
    return widget != nullptr && widget->window() == this;
}

bool WBChoicePopup::eventFilter(QObject *watched, QEvent *event)
{
    m_outsidePress.note(watched, event);
    const QEvent::Type type = event->type();
    if (type == QEvent::Wheel && windowType() == Qt::Popup && watched->isWindowType() && watched != windowHandle() &&
        !m_dismissing) {
        // A pop-up of the platform is given no scroll of another window, which sees it first.
        dismiss();
        return false;
    }
    if (m_awaitingAnchorPress && !m_dismissing && watched->isWidgetType() &&
        (type == QEvent::ShortcutOverride || type == QEvent::KeyPress)) {
        // A key came where the press on the trigger was awaited: the list closes, and Escape does nothing more.
        const bool escape = static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
        if (type == QEvent::ShortcutOverride) {
            if (escape)
                event->accept();
            return escape;
        }
        dismiss();
        return escape;
    }
    if (!isMouseDown(type) && type != QEvent::Wheel) {
        return false;
    }
    // Only widget deliveries count; the same press also passes through the window object first.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget == nullptr || m_dismissing) {
        return false;
    }
    // A pop-up of the platform is given every press, also those meant for another window.
    const bool outside = WorkbenchPopupWindow::OutsidePress::isOutside(*this, *widget, *event);
    if (belongsToList(widget) && !outside) {
        return false;
    }
    QPointer<WBPopUpButton> anchor = m_anchor;
    QWindow *target = outside ? m_outsidePress.target(*this) : nullptr;
    dismiss();
    // The second press of a quick pair comes as a double click.
    if (isMouseDown(type) && anchor) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const bool sameWindow = outside ? target != nullptr && target == anchor->window()->windowHandle()
                                        : widget->window() == anchor->window();
        const QRectF anchorRect = WorkbenchPopupPlacement::globalRectOf(anchor);
        // A click on the open trigger only closes the list; letting it through would open it again.
        if (mouse->button() == Qt::LeftButton && sameWindow && anchorRect.contains(mouse->globalPosition())) {
            return true;
        }
    }
    if (outside) {
        // The press does its ordinary work in the window it was meant for.
        WorkbenchPopupWindow::OutsidePress::handOn(target, *static_cast<QMouseEvent *>(event));
        return true;
    }
    return false;
}

void WBChoicePopup::closeEvent(QCloseEvent *event)
{
    // The platform closes its pop-up itself (a click on another program): the same dismissal.
    if (!m_dismissing) {
        dismiss();
    }
    QWidget::closeEvent(event);
}

} // namespace QuorvelDarireri
