#include "QuorvelDarireri/DesktopWidgets/DesktopCardPanel.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WBSelectableButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchBlurBehind.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPopover.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopCardActions.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopCardContentView.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopCardDragHandle.h"
#include "QuorvelDarireri/NativeViews/WorkbenchGlass.h"
#include "QuorvelDarireri/Platform/WindowActivation.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace QuorvelDarireri {

using ZazovoruVoda::DesktopCardKind;

namespace DesktopCardPanelDetail {

constexpr int kInset = 14;
constexpr int kTitleRowHeight = 18;
constexpr int kTitleSpacing = 15;
constexpr int kMenuButtonSide = 18;
constexpr int kMenuWidth = 180;

/// A thin line between groups of menu rows.
class DesktopCardMenuDivider final : public QWidget
{
public:
    explicit DesktopCardMenuDivider(QWidget *parent) : QWidget(parent) { setFixedHeight(7); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 3, width(), 1), Palette::current().border());
    }
};

/// What the card draws of its own over the glass: a layer that takes no click and is no element to read.
class DesktopCardFace final : public QWidget
{
public:
    DesktopCardFace(std::function<void(QPainter &)> paint, QWidget *parent) : QWidget(parent), m_paint(std::move(paint))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        WorkbenchDecoration::hideFromAccessibility(this);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_paint(painter);
    }

private:
    std::function<void(QPainter &)> m_paint;
};

} // namespace DesktopCardPanelDetail

using namespace DesktopCardPanelDetail;

QString DesktopCardPanel::symbolOf(DesktopCardKind kind)
{
    const std::string_view name = ZazovoruVoda::symbol(kind);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

DesktopCardPanel::DesktopCardPanel(DesktopCardKind kind, WindowActivation *windowActivation)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), m_kind(kind),
      m_windowActivation(windowActivation), m_card(kind)
{
    // Without a compositor a see-through window shows black where it is see-through: the card is then an opaque
    // window cut to its rounded shape.
    if (Palette::translucentWindows()) {
        setAttribute(Qt::WA_TranslucentBackground);
        // The card's see-through glass lies on the desktop: where the desktop blurs it, it frosts it.
        WorkbenchBlurBehind::setFrosted(*this, [this] { return outline(QSizeF(size())); });
    }
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(DesktopCardActions::windowTitle(kind));
    setAccessibleName(DesktopCardActions::accessibleTitle(kind));
    setObjectName(QStringLiteral("desktop-card-") + QString::fromLatin1(ZazovoruVoda::rawValue(kind).data()));
    m_settle.setSingleShot(true);
    m_settle.setInterval(kMoveSettleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, [this] { Q_EMIT moved(geometry()); });
    // The card stands on the workbench's glass in its floating-panel style, beneath everything else it shows.
    const WorkbenchEnvironmentValues look = WorkbenchEnvironment::launcherLook();
    m_glass = new WorkbenchGlass(look.opacity, look.resolvedLight(), true, 24, &Palette::state(), this);
    m_face = new DesktopCardFace([this](QPainter &painter) { paintFace(painter); }, this);
    m_content = new DesktopCardContentView(this);
    m_content->setPaletteSource([] { return Palette::current(); });
    m_content->setPressAction([this] { Q_EMIT opened(); });
    m_handle = new DesktopCardDragHandle(this);
    m_menuButton = WBButton::icon(QStringLiteral("ellipsis"), WBIconButtonStyle(kMenuButtonSide), this);
    m_menuButton->setObjectName(QStringLiteral("desktop-card-menu-button"));
    m_menuButton->setAccessibleName(DesktopCardActions::menuButtonTitle(kind));
    m_menuButton->setToolTip(DesktopCardActions::menuButtonTitle(kind));
    m_menuButton->setFocusPolicy(Qt::NoFocus);
    m_menu = workbenchPopover(
        m_menuButton, [this] { return buildMenu(); }, kMenuWidth, Qt::AlignTrailing);
    connect(m_menuButton, &QAbstractButton::clicked, this, [this] {
        // The menu and its button draw in the launcher's look as it is now, as the card does.
        WorkbenchEnvironment::apply(this, WorkbenchEnvironment::launcherLook());
        if (!m_menu->isPresented())
            m_activeBeforeMenu = m_windowActivation ? m_windowActivation->activeWindow() : std::nullopt;
        m_menu->setPresented(!m_menu->isPresented());
    });
    connect(m_menu, &WBPopoverAnchor::presentedChanged, this, [this](bool presented) {
        if (!presented)
            menuClosedByItself();
    });
}

void DesktopCardPanel::menuClosedByItself()
{
    const std::optional<ActiveWindow> before = std::exchange(m_activeBeforeMenu, std::nullopt);
    if (m_windowActivation == nullptr || !before)
        return;
    // Closed by Escape, the menu still has the keyboard as it goes; closed because another window came forward,
    // that window has it, and keeps it.
    const QWindow *focus = QGuiApplication::focusWindow();
    const QWidgetList windows = QApplication::topLevelWidgets();
    const bool menuHadKeyboard =
        focus != nullptr && std::any_of(windows.cbegin(), windows.cend(), [focus](const QWidget *each) {
            return qobject_cast<const WBContentPopup *>(each) != nullptr && each->windowHandle() == focus;
        });
    if (!menuHadKeyboard)
        return;
    const std::optional<ActiveWindow> now = m_windowActivation->activeWindow();
    if (now && now->window == before->window)
        return;
    // The card takes no keyboard, so the window manager hands it on as the menu goes to a window of its own
    // choosing (the workbench, though the person was on the desktop): it goes back to the window it came from.
    m_windowActivation->activate(*before, 0);
}

QWidget *DesktopCardPanel::buildMenu()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("desktop-card-menu"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(2);
    WBSelectableButtonStyle style;
    style.selected = false;
    style.cornerRadius = 6;
    style.drawsSelection = false;
    style.showsBorder = false;
    style.labelAlignment = Qt::AlignLeading | Qt::AlignVCenter;
    QPointer<DesktopCardPanel> panel(this);
    for (const DesktopCardActions::MenuItem &item : DesktopCardActions::menuItems(m_card)) {
        if (item.dividerBefore)
            column->addWidget(new DesktopCardMenuDivider(content));
        auto *row = new WBButton(item.title, style, content);
        row->setObjectName(item.identifier);
        row->setAccessibleName(item.title);
        // A list of actions the arrows walk: a menu and its items to a screen reader.
        WorkbenchAccessibleChoice::mark(row, WorkbenchAccessibleChoice::Kind::menuItem);
        WBButtonLabel label = row->label();
        label.font = WorkbenchFonts::pixelFont(12);
        row->setLabel(label);
        row->setFixedHeight(28);
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(row, &QAbstractButton::clicked, content, [panel, identifier = item.identifier] {
            if (panel)
                panel->chooseMenuItem(identifier);
        });
        column->addWidget(row);
    }
    content->setAccessibleName(m_menuButton->accessibleName());
    WorkbenchAccessibleChoice::markMenu(content);
    return content;
}

bool DesktopCardPanel::chooseMenuItem(const QString &identifier)
{
    for (const DesktopCardActions::MenuItem &item : DesktopCardActions::menuItems(m_card)) {
        if (item.identifier != identifier)
            continue;
        m_menu->setPresented(false);
        // A row that opens a page brings the workbench forward on purpose; any other leaves the keyboard where it
        // was before the menu, once the menu is gone.
        if (const std::optional<ActiveWindow> before = std::exchange(m_activeBeforeMenu, std::nullopt);
            before && !item.route && m_windowActivation != nullptr)
            QTimer::singleShot(0, this, [this, window = *before] { m_windowActivation->activate(window, 0); });
        if (item.route)
            Q_EMIT routeRequested(*item.route);
        if (item.changed)
            Q_EMIT changed(*item.changed);
        return true;
    }
    return false;
}

void DesktopCardPanel::setContent(DesktopCardContent content)
{
    m_content->setContent(std::move(content));
}

QPainterPath DesktopCardPanel::outline(const QSizeF &size)
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    return shape;
}

void DesktopCardPanel::cutToShape()
{
    if (testAttribute(Qt::WA_TranslucentBackground))
        return;
    const QRegion shape(outline(QSizeF(size())).toFillPolygon().toPolygon());
    setMask(shape);
    // Set afresh on the native window too: new flags re-make its X window's state, the shape among it, while the
    // toolkit still holds the old shape as current and would not send it again.
    if (QWindow *native = windowHandle()) {
        native->setMask(QRegion());
        native->setMask(shape);
    }
}

void DesktopCardPanel::showEvent(QShowEvent *event)
{
    // Before the window is mapped, so it never shows square.
    cutToShape();
    QWidget::showEvent(event);
}

void DesktopCardPanel::configureGlass()
{
    const WorkbenchEnvironmentValues look = WorkbenchEnvironment::launcherLook();
    m_glass->configure(look.opacity, look.resolvedLight());
}

bool DesktopCardPanel::event(QEvent *event)
{
    // A look changed in place reaches the glass at once, as it reaches the texts drawn over it.
    if (event->type() == WorkbenchEnvironment::changeEventType())
        configureGlass();
    return QWidget::event(event);
}

void DesktopCardPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    cutToShape();
    m_glass->setGeometry(rect());
    m_face->setGeometry(rect());
    const int top = kInset + kTitleRowHeight + kTitleSpacing;
    m_content->setGeometry(kInset, top, std::max(0, width() - 2 * kInset), std::max(0, height() - top - kInset));
    // The handle covers the title group, up to the menu button at the row's trailing end.
    const int buttonX = width() - kInset - kMenuButtonSide;
    m_menuButton->setGeometry(buttonX, kInset, kMenuButtonSide, kMenuButtonSide);
    m_handle->setGeometry(kInset, kInset, std::max(0, buttonX - 8 - kInset), kTitleRowHeight);
}

void DesktopCardPanel::apply(const ZazovoruVoda::DesktopCardPreference &card, const QRect &frame)
{
    m_card = card;
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
    flags |= card.floating ? Qt::WindowStaysOnTopHint : Qt::WindowStaysOnBottomHint;
    if (card.clickThrough)
        flags |= Qt::WindowTransparentForInput;
    if (flags != windowFlags()) {
        if (QWindow *native = windowHandle(); native != nullptr && native->handle() != nullptr) {
            // A window on screen takes its new layer and input flags where it is: hiding and showing it again
            // would let the window manager forget what it was told at the first map (no task-bar button, the
            // shape) and make the card flicker.
            overrideWindowFlags(flags);
            native->setFlags(flags);
        } else {
            const bool wasVisible = isVisible();
            setWindowFlags(flags);
            if (wasVisible && card.visible)
                show();
        }
    }
    m_handle->setMovable(DesktopCardActions::movesByHandle(card));
    // Assistive technology presses the content as a click does; a card that lets clicks through takes neither.
    if (card.clickThrough)
        m_content->setPressAction(nullptr);
    else
        m_content->setPressAction([this] { Q_EMIT opened(); });
    WorkbenchEnvironment::apply(this, WorkbenchEnvironment::launcherLook());
    configureGlass();
    m_placing = true;
    setGeometry(frame);
    m_placing = false;
    m_settle.stop();
    if (!card.visible) {
        hide();
        return;
    }
    if (!isVisible()) {
        show();
        if (m_windowActivation)
            m_windowActivation->makeSticky(static_cast<std::uint32_t>(winId()));
    }
    update();
}

void DesktopCardPanel::place(const QRect &frame)
{
    m_placing = true;
    setGeometry(frame);
    m_placing = false;
    m_settle.stop();
}

void DesktopCardPanel::finishSettling()
{
    if (!m_settle.isActive())
        return;
    m_settle.stop();
    Q_EMIT moved(geometry());
}

void DesktopCardPanel::mousePressEvent(QMouseEvent *event)
{
    // Only the content is the card's button; the margins around it take no click.
    if (event->button() == Qt::LeftButton && m_content->geometry().contains(event->pos()))
        m_pressed = true;
}

void DesktopCardPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && std::exchange(m_pressed, false) &&
        m_content->geometry().contains(event->pos()))
        Q_EMIT opened();
}

void DesktopCardPanel::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (!m_placing && isVisible())
        m_settle.start();
}

void DesktopCardPanel::paintFace(QPainter &painter) const
{
    const ThemePalette palette = Palette::current();
    painter.setRenderHint(QPainter::Antialiasing);
    // The glass beneath fills the card; only the card's own edge is drawn over it.
    const QPainterPath shape = outline(QSizeF(size()));
    painter.setPen(QPen(palette.border(), 1));
    painter.drawPath(shape);

    // Title row: the kind's symbol and title, then the marks of a floating and of a locked card.
    const QRectF row(kInset, kInset, width() - 2 * kInset, kTitleRowHeight);
    WorkbenchSymbol::paint(painter, QRectF(row.left(), row.top() + 2, 14, 14), symbolOf(m_kind), palette.ink());
    const QFont titleFont = WorkbenchFonts::pixelFont(12, QFont::Medium);
    painter.setFont(titleFont);
    painter.setPen(palette.ink());
    const std::string_view kindTitle = ZazovoruVoda::title(m_kind);
    const QString title = QString::fromUtf8(kindTitle.data(), qsizetype(kindTitle.size()));
    const double titleWidth = QFontMetricsF(titleFont).horizontalAdvance(title);
    painter.drawText(QRectF(row.left() + 22, row.top(), titleWidth + 1, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     title);
    double x = row.left() + 22 + titleWidth + 8;
    for (const auto &[shown, symbol] : {std::pair{m_card.floating, QStringLiteral("pin.fill")},
                                        std::pair{m_card.locked, QStringLiteral("lock.fill")}}) {
        if (!shown)
            continue;
        WorkbenchSymbol::paint(painter, QRectF(x, row.top() + 4.5, 9, 9), symbol, palette.secondaryText());
        x += 17;
    }
}

} // namespace QuorvelDarireri
