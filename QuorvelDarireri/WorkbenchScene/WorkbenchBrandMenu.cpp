#include "QuorvelDarireri/WorkbenchScene/WorkbenchBrandMenu.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPopover.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace QuorvelDarireri {

namespace {

/// The line between two groups of items.
class WorkbenchBrandMenuDivider final : public QWidget
{
public:
    explicit WorkbenchBrandMenuDivider(QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(1);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), WorkbenchEnvironment::paletteOf(this).separator());
    }
};

/// An item of the menu: its title at the leading edge, its keys at the trailing edge in the secondary colour of
/// the look it is drawn in.
class WorkbenchBrandMenuRow final : public WBButton
{
public:
    static constexpr int kKeysPixelSize = 12;
    static constexpr int kTrailingPadding = 10;

    WorkbenchBrandMenuRow(const QString &title, const QString &keys, const WBSelectableButtonStyle &style,
                          QWidget *parent)
        : WBButton(title, style, parent), m_keys(keys)
    {
    }

    const QString &keys() const { return m_keys; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        WBButton::paintEvent(event);
        if (m_keys.isEmpty())
            return;
        QPainter painter(this);
        QFont font = this->font();
        font.setPixelSize(kKeysPixelSize);
        painter.setFont(font);
        painter.setPen(WorkbenchEnvironment::paletteOf(this).secondaryText());
        painter.drawText(rect().adjusted(0, 0, -kTrailingPadding, 0), Qt::AlignRight | Qt::AlignVCenter, m_keys);
    }

private:
    QString m_keys;
};

/// The menu's items in a column: Up and Down move the keyboard from item to item (round at either end), Home and End
/// go to the first and the last. Opened from the keyboard, the first item takes the keyboard at once.
class WorkbenchBrandMenuContent final : public QWidget
{
public:
    WorkbenchBrandMenuContent(bool focusFirst) : m_focusFirst(focusFirst)
    {
        setObjectName(QStringLiteral("workbench-brand-menu-content"));
        setAccessibleName(QStringLiteral("主菜单"));
        setFocusPolicy(Qt::StrongFocus);
    }

    /// Adds an item below the others; its arrow keys are the menu's.
    void addRow(WBButton *row)
    {
        rows.push_back(row);
        row->installEventFilter(this);
    }

    std::vector<QPointer<WBButton>> rows;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A button moves the focus along the window's chain on the arrows; in a menu they go from item to item.
        if (event->type() == QEvent::KeyPress && moves(static_cast<QKeyEvent *>(event)->key()))
            return true;
        return QWidget::eventFilter(watched, event);
    }

    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        // The popup gives the focus to itself as it shows; the menu takes it over right after.
        QPointer<WorkbenchBrandMenuContent> self(this);
        QTimer::singleShot(0, this, [self] {
            if (!self || !self->isVisible())
                return;
            if (self->m_focusFirst)
                self->moveTo(0);
            else
                self->setFocus(Qt::PopupFocusReason);
        });
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (moves(event->key()))
            event->accept();
        else
            QWidget::keyPressEvent(event);
    }

private:
    /// Moves the keyboard for a key of the menu's and answers whether the key was one.
    bool moves(int key)
    {
        switch (key) {
        case Qt::Key_Down:
            moveBy(1);
            return true;
        case Qt::Key_Up:
            moveBy(-1);
            return true;
        case Qt::Key_Home:
            moveTo(0);
            return true;
        case Qt::Key_End:
            moveTo(int(rows.size()) - 1);
            return true;
        default:
            return false;
        }
    }

    void moveBy(int step)
    {
        const int count = int(rows.size());
        int at = -1;
        for (int index = 0; index < count; ++index)
            if (rows[index] && rows[index]->hasFocus())
                at = index;
        if (at < 0)
            at = step > 0 ? -1 : count;
        // A disabled item is passed over, as in any menu.
        for (int tried = 0; tried < count; ++tried) {
            at = ((at + step) % count + count) % count;
            if (takes(at)) {
                rows[at]->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    }

    void moveTo(int index)
    {
        const int count = int(rows.size());
        const int step = index == 0 ? 1 : -1;
        for (int tried = 0; tried < count && index >= 0 && index < count; ++tried, index += step)
            if (takes(index)) {
                rows[index]->setFocus(Qt::TabFocusReason);
                return;
            }
    }

    bool takes(int index) const { return rows[index] && rows[index]->isEnabled() && rows[index]->isVisible(); }

    bool m_focusFirst = false;
};

/// To a screen reader the menu is a menu of menu items, and the brand the button that pops it up.
class WorkbenchBrandMenuAccessible final : public QAccessibleWidget
{
public:
    WorkbenchBrandMenuAccessible(QWidget *widget, QAccessible::Role role, std::function<void()> press = {})
        : QAccessibleWidget(widget, role), m_press(std::move(press))
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.hasPopup = role() == QAccessible::ButtonMenu;
        return state;
    }

    QStringList actionNames() const override
    {
        if (!m_press)
            return QAccessibleWidget::actionNames();
        QStringList names{pressAction()};
        if (role() == QAccessible::ButtonMenu)
            names << showMenuAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &name) override
    {
        if (m_press && (name == pressAction() || name == showMenuAction()))
            m_press();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    std::function<void()> m_press;
};

QAccessibleInterface *brandMenuAccessible(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget == nullptr)
        return nullptr;
    if (dynamic_cast<WorkbenchBrandMenuContent *>(widget) != nullptr)
        return new WorkbenchBrandMenuAccessible(widget, QAccessible::PopupMenu);
    if (dynamic_cast<WorkbenchBrandMenuRow *>(widget) != nullptr) {
        // A menu item is pressed as the row's button is clicked.
        QPointer<QAbstractButton> row(static_cast<QAbstractButton *>(widget));
        return new WorkbenchBrandMenuAccessible(widget, QAccessible::MenuItem, [row] {
            if (row)
                QMetaObject::invokeMethod(row, &QAbstractButton::click, Qt::QueuedConnection);
        });
    }
    if (auto *menu = widget->findChild<WorkbenchBrandMenu *>(QString(), Qt::FindDirectChildrenOnly)) {
        QPointer<WorkbenchBrandMenu> opener(menu);
        return new WorkbenchBrandMenuAccessible(widget, QAccessible::ButtonMenu, [opener] {
            if (opener)
                QMetaObject::invokeMethod(
                    opener, [opener] { opener->open(true); }, Qt::QueuedConnection);
        });
    }
    return nullptr;
}

} // namespace

WorkbenchBrandMenu::WorkbenchBrandMenu(WorkbenchAppModel &model, QWidget *anchor)
    : QObject(anchor), m_model(model), m_anchor(anchor)
{
    static const bool installed = [] {
        QAccessible::installFactory(brandMenuAccessible);
        return true;
    }();
    (void)installed;
    setObjectName(QStringLiteral("workbench-brand-menu"));
    m_popover = workbenchPopover(
        anchor, [this] { return buildContent(); }, kWidth, Qt::AlignLeading);
    connect(m_popover, &WBPopoverAnchor::presentedChanged, this, [this](bool presented) {
        if (m_model.brandMenuPresented() != presented)
            m_model.setBrandMenuPresented(presented);
    });
    connect(&m_model, &WorkbenchAppModel::changed, this, &WorkbenchBrandMenu::sync);
    if (anchor) {
        // The brand is the menu's button for the keyboard too: Tab reaches it, and Return, Space or Down opens it.
        anchor->setFocusPolicy(Qt::TabFocus);
        // It stands straight on the artwork, as the bar's round buttons do: its ring is drawn in the chrome's ink.
        anchor->setProperty(WorkbenchFocusRing::onArtworkProperty, true);
        anchor->installEventFilter(this);
        // The screen reader asks the brand again, now that it opens a menu.
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(anchor)));
    }
    sync();
}

void WorkbenchBrandMenu::open(bool fromKeyboard)
{
    if (!m_anchor || !m_anchor->isEnabled() || m_model.brandMenuPresented())
        return;
    m_openedByKeyboard = fromKeyboard;
    if (fromKeyboard)
        m_anchor->setFocus(Qt::OtherFocusReason);
    m_model.setBrandMenuPresented(true);
}

bool WorkbenchBrandMenu::eventFilter(QObject *watched, QEvent *event)
{
    // The brand is the menu's button: a click on it opens the menu, and a click on it while open closes it. The
    // press is the button's too, so that it never starts a move of the window as a press on the background does.
    if (watched == m_anchor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_Down) {
            open(true);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (watched == m_anchor && (press || event->type() == QEvent::MouseButtonRelease)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !m_anchor->isEnabled())
            return QObject::eventFilter(watched, event);
        // A release toggles only after a press the brand itself took: an open menu takes the press on its
        // trigger and closes, and the release that follows must not open it again.
        if (press) {
            m_pressedOnAnchor = true;
        } else if (std::exchange(m_pressedOnAnchor, false) && m_anchor->rect().contains(mouse->position().toPoint())) {
            m_openedByKeyboard = false;
            m_model.setBrandMenuPresented(!m_model.brandMenuPresented());
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}

WorkbenchBrandMenu::~WorkbenchBrandMenu() = default;

void WorkbenchBrandMenu::sync()
{
    if (m_popover->isPresented() != m_model.brandMenuPresented())
        m_popover->setPresented(m_model.brandMenuPresented());
}

std::vector<WorkbenchBrandMenu::Item> WorkbenchBrandMenu::items() const
{
    std::vector<Item> result;
    for (const QPointer<QAction> &action : m_model.mainMenu) {
        if (!action || !action->isVisible())
            continue;
        if (action->isSeparator()) {
            result.push_back({QString(), action->text(), QString(), true, {}});
            continue;
        }
        const QPointer<QAction> target = action;
        result.push_back({action->objectName(), action->text(), shortcutText(action->shortcut()), false,
                          [target](WorkbenchAppModel &) {
                              if (target)
                                  target->trigger();
                          }});
    }
    if (!result.empty())
        return result;
    // A window without a controller has no main menu: what the model alone can do.
    result.push_back({QStringLiteral("workbench-menu-launcher"), QStringLiteral("打开启动器"), QString(), false,
                      [](WorkbenchAppModel &model) { model.showDarireri(); }});
    result.push_back({QStringLiteral("workbench-menu-quit"), QStringLiteral("退出 Quorvel"), QString(), false,
                      [](WorkbenchAppModel &model) { model.requestQuit(); }});
    return result;
}

QString WorkbenchBrandMenu::shortcutText(const QKeySequence &keys)
{
    if (keys.isEmpty())
        return {};
    const QKeyCombination combination = keys[0];
    const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
    // The words and the order of the launcher's hot keys.
    QStringList words;
    if (modifiers & Qt::ControlModifier)
        words << QStringLiteral("Ctrl");
    if (modifiers & Qt::AltModifier)
        words << QStringLiteral("Alt");
    if (modifiers & Qt::ShiftModifier)
        words << QStringLiteral("Shift");
    if (modifiers & Qt::MetaModifier)
        words << QStringLiteral("Super");
    words << QKeySequence(combination.key()).toString(QKeySequence::NativeText);
    return words.join(QLatin1Char(' '));
}

bool WorkbenchBrandMenu::choose(const QString &identifier)
{
    for (const Item &item : items()) {
        if (item.separator || item.identifier != identifier)
            continue;
        // Closed before the item runs: a closing menu hands the focus back to the window, which must not take it
        // from a window the item brings forward (the launcher).
        if (WBContentPopup *popup = m_popover->popup())
            popup->dismiss();
        m_model.setBrandMenuPresented(false);
        m_popover->setPresented(false);
        item.perform(m_model);
        return true;
    }
    return false;
}

QWidget *WorkbenchBrandMenu::buildContent()
{
    auto *content = new WorkbenchBrandMenuContent(m_openedByKeyboard);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(0);
    WBSelectableButtonStyle style;
    style.selected = false;
    style.showsBorder = false;
    style.labelAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    style.leadingPadding = 10;
    bool first = true;
    for (const Item &item : items()) {
        if (item.separator) {
            // A line between groups; a menu's title below it.
            if (!first) {
                column->addSpacing(4);
                column->addWidget(new WorkbenchBrandMenuDivider(content));
                column->addSpacing(4);
            }
            if (!item.title.isEmpty()) {
                auto *title = new WBText(item.title, 11, WBText::Role::secondary, false, content);
                title->setContentsMargins(10, 2, 10, 2);
                column->addWidget(title);
            }
            continue;
        }
        first = false;
        auto *button = new WorkbenchBrandMenuRow(item.title, item.shortcut, style, content);
        button->setObjectName(item.identifier);
        button->setAccessibleName(item.title);
        button->setFixedHeight(kRowHeight);
        if (!item.shortcut.isEmpty())
            button->setAccessibleDescription(item.shortcut);
        const QString identifier = item.identifier;
        QPointer<WorkbenchBrandMenu> menu(this);
        connect(button, &QAbstractButton::clicked, content, [menu, identifier] {
            if (menu)
                menu->choose(identifier);
        });
        column->addWidget(button);
        content->addRow(button);
    }
    return content;
}

} // namespace QuorvelDarireri
