#include "QuorvelDarireri/DevicePage/DeviceProcessMenuButton.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QEnterEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionMenuItem>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceProcessActionMode;

namespace {

/// The actions menu: an enabled item marked `destructive` (forcing the end) has its title in the look's red.
class DeviceProcessActionsMenu final : public QMenu
{
public:
    DeviceProcessActionsMenu(const QString &title, QColor danger) : QMenu(title), m_danger(danger) {}

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override
    {
        QMenu::initStyleOption(option, action);
        if (action == nullptr || !action->isEnabled() || !action->property("destructive").toBool())
            return;
        // The highlighted item keeps the highlight's own text colour, which reads on it.
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            option->palette.setColor(role, m_danger);
    }

private:
    QColor m_danger;
};

/// To a screen reader the button is what it does: it pops up the row's actions menu. Pressing it, or asking for
/// its menu, opens that menu as a click does, once the request has returned.
class DeviceProcessMenuButtonAccessible final : public QAccessibleWidget
{
public:
    explicit DeviceProcessMenuButtonAccessible(DeviceProcessMenuButton *button)
        : QAccessibleWidget(button, QAccessible::ButtonMenu)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = true;
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction(), showMenuAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override
    {
        if (name != pressAction() && name != showMenuAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        if (auto *button = qobject_cast<DeviceProcessMenuButton *>(widget()); button && button->isEnabled())
            QMetaObject::invokeMethod(button, &DeviceProcessMenuButton::openActionsMenu, Qt::QueuedConnection);
    }
};

QAccessibleInterface *menuButtonAccessible(const QString &, QObject *object)
{
    if (auto *button = qobject_cast<DeviceProcessMenuButton *>(object))
        return new DeviceProcessMenuButtonAccessible(button);
    return nullptr;
}

} // namespace

DeviceProcessMenuButton::DeviceProcessMenuButton(QWidget *parent) : ClickableButton(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(menuButtonAccessible);
        return true;
    }();
    (void)installed;
    setFixedSize(28, 28);
    setFlat(true);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(QStringLiteral("更多进程操作"));
    setObjectName(QStringLiteral("qz.device.process.more"));
    setAccessibleName(m_processName + QStringLiteral(" 的进程操作"));
    setLayoutDirection(Qt::RightToLeft);
    connect(this, &QPushButton::clicked, this, &DeviceProcessMenuButton::openActionsMenu);
}

void DeviceProcessMenuButton::setProcessName(const QString &name)
{
    m_processName = name;
    setAccessibleName(name + QStringLiteral(" 的进程操作"));
}

void DeviceProcessMenuButton::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

QMenu *DeviceProcessMenuButton::makeActionsMenu()
{
    auto *menu = new DeviceProcessActionsMenu(m_processName + QStringLiteral(" 的进程操作"),
                                              WorkbenchEnvironment::paletteOf(this).danger());
    menu->setObjectName(QStringLiteral("qz.device.process.menu"));
    // A screen reader names a menu by its window's name, not by the title it would carry as a submenu.
    menu->setAccessibleName(menu->title());
    QFont font = menu->font();
    font.setPixelSize(12);
    menu->setFont(font);
    WorkbenchEnvironment::setOwner(menu, this);

    // Each item keeps the enablement it was built with: a disabled item's call is never reachable.
    const auto addItem = [menu](const QString &title, bool enabled, std::function<void()> call) {
        QAction *action = menu->addAction(title);
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, menu, [enabled, call = std::move(call)] {
            if (enabled && call)
                call();
        });
        return action;
    };
    // The calls as they are now: the menu acts on what the button was set up for when it opened.
    QPointer<DeviceProcessMenuButton> self(this);
    addItem(QStringLiteral("查看详情"), true, [self, viewDetails = m_viewDetails] {
        if (self && viewDetails)
            viewDetails();
    });
    menu->addSeparator();
    const auto request = [self, call = m_request](DeviceProcessActionMode mode) {
        return [self, call, mode] {
            if (self && call)
                call(mode);
        };
    };
    addItem(m_wholeApplication ? QStringLiteral("退出整个应用") : QStringLiteral("退出进程"), m_canQuit,
            request(DeviceProcessActionMode::quit));
    QAction *force = addItem(m_wholeApplication ? QStringLiteral("强制结束此组") : QStringLiteral("强制结束进程"),
                             m_canForce, request(DeviceProcessActionMode::force));
    force->setObjectName(QStringLiteral("qz.device.process.force"));
    force->setProperty("destructive", m_canForce);
    return menu;
}

void DeviceProcessMenuButton::openActionsMenu()
{
    if (!isEnabled() || !window() || !isVisible())
        return;
    // The rows may have changed under the button since it was placed: the menu is built for the row it is on now.
    if (m_beforeOpening && (!m_beforeOpening() || !isEnabled() || !isVisible()))
        return;
    QMenu *menu = makeActionsMenu();
    m_activeMenu = menu;
    setDown(true);
    update();
    QPointer<DeviceProcessMenuButton> self(this);
    Q_EMIT menuOpenChanged(true);
    const QSize size = menu->sizeHint();
    const QPoint bottomRight = mapToGlobal(QPoint(width(), height() + 4));
    const bool chose = menu->exec(QPoint(bottomRight.x() - size.width(), bottomRight.y())) != nullptr;
    delete menu;
    if (!self)
        return;
    m_lastMenuChoseItem = chose;
    m_activeMenu = nullptr;
    setDown(false);
    update();
    Q_EMIT menuOpenChanged(false);
}

void DeviceProcessMenuButton::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool active = isEnabled() && (m_hovering || hasFocus());
    const bool highlighted = isDown();
    const bool background = isEnabled() && (active || highlighted);
    if (background) {
        QColor fill = palette.accent();
        fill.setAlphaF(highlighted ? 0.25 : 0.15);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        painter.fillPath(path, fill);
    }
    QColor color = background ? palette.ink() : m_textColor.value_or(palette.text());
    color.setAlphaF(color.alphaF() * (isEnabled() ? 1.0 : 0.4));
    const QPointF centre = QRectF(rect()).center();
    WorkbenchSymbol::paint(painter, QRectF(centre.x() - 6, centre.y() - 6, 12, 12), QStringLiteral("ellipsis"), color);
}

void DeviceProcessMenuButton::enterEvent(QEnterEvent *event)
{
    ClickableButton::enterEvent(event);
    m_hovering = isEnabled();
    update();
}

void DeviceProcessMenuButton::leaveEvent(QEvent *event)
{
    ClickableButton::leaveEvent(event);
    m_hovering = false;
    update();
}

void DeviceProcessMenuButton::changeEvent(QEvent *event)
{
    ClickableButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        m_hovering = false;
    update();
}

void DeviceProcessMenuButton::hideEvent(QHideEvent *event)
{
    ClickableButton::hideEvent(event);
    m_hovering = false;
}

} // namespace QuorvelDarireri
