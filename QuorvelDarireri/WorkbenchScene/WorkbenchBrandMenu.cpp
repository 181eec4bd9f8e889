#include "QuorvelDarireri/WorkbenchScene/WorkbenchBrandMenu.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPopover.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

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

} // namespace

WorkbenchBrandMenu::WorkbenchBrandMenu(WorkbenchAppModel &model, QWidget *anchor)
    : QObject(anchor), m_model(model), m_anchor(anchor)
{
    setObjectName(QStringLiteral("workbench-brand-menu"));
    m_popover = workbenchPopover(
        anchor, [this] { return buildContent(); }, kWidth, Qt::AlignLeading);
    connect(m_popover, &WBPopoverAnchor::presentedChanged, this, [this](bool presented) {
        if (m_model.brandMenuPresented() != presented)
            m_model.setBrandMenuPresented(presented);
    });
    connect(&m_model, &WorkbenchAppModel::changed, this, &WorkbenchBrandMenu::sync);
    if (anchor)
        anchor->installEventFilter(this);
    sync();
}

bool WorkbenchBrandMenu::eventFilter(QObject *watched, QEvent *event)
{
    // The brand is the menu's button: a click on it opens the menu, and a click on it while open closes it. The
    // press is the button's too, so that it never starts a move of the window as a press on the background does.
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if (watched == m_anchor && (press || event->type() == QEvent::MouseButtonRelease)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton || !m_anchor->isEnabled())
            return QObject::eventFilter(watched, event);
        if (!press && m_anchor->rect().contains(mouse->position().toPoint()))
            m_model.setBrandMenuPresented(!m_model.brandMenuPresented());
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
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("workbench-brand-menu-content"));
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
    }
    return content;
}

} // namespace QuorvelDarireri
