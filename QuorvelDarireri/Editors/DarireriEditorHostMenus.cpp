#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Editors/MenuAction.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/DarireriPanelOwner.h"
#include "QuorvelDarireri/Platform/FileManagerRevealing.h"

#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace QuorvelDarireri {

using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::SearchEntry;
using ZazovoruVoda::TargetKind;

namespace {

/// The menu style of the application with scrolling menus: a menu taller than its screen scrolls (the arrows at
/// its edges, the wheel, the keyboard) instead of being laid out in columns.
class ScrollingMenuStyle final : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        if (hint == SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

} // namespace

void DarireriEditorHost::scrollingKeyMenu(QMenu &menu)
{
    // One style for every such menu, made once and kept for the process: a style must outlive each widget it draws.
    // The menu keeps its natural height: Qt places a menu by that height and scrolls it only where the screen is
    // shorter, so a menu held lower by hand is placed away from its item and its last rows never come into view.
    static QStyle *const scrolling = new ScrollingMenuStyle;
    menu.setStyle(scrolling);
}

void DarireriEditorHost::popUpMenu(QMenu &menu, QWidget *anchor)
{
    if (m_owner.isQuitting())
        return;
    if (!anchor)
        anchor = m_owner.contentSurface();
    menu.setFont(darireriFont(13));
    // A screen reader names the menu it enters: by its title, else after the control that opened it.
    if (menu.accessibleName().isEmpty())
        menu.setAccessibleName(!menu.title().isEmpty() ? menu.title() : anchor ? anchor->accessibleName() : QString());
    m_menu = &menu;
    const QPoint at = anchor ? anchor->mapToGlobal(QPoint(0, anchor->height() + 6)) : QPoint();
    QPointer<DarireriEditorHost> self(this);
    QPointer<QWidget> opener(anchor);
    if (menuPresenter)
        menuPresenter(menu, at);
    else
        menu.exec(at);
    if (self)
        m_menu = nullptr;
    // Closed by Escape, a click elsewhere or a choice that left the keyboard nowhere in particular, the menu gives
    // it back to its opener, now and once more after the close's own focus hand-over has run.
    // A choice that rebuilt the panel took the opener with it: its like in the new content stands in its place.
    const QString openerName = anchor ? anchor->accessibleName() : QString();
    const auto standIn = [self, opener, openerName]() -> QWidget * {
        if (opener || !self || openerName.isEmpty())
            return opener;
        DarireriPanel *launcher = self->m_owner.launcherPanel();
        if (launcher == nullptr)
            return nullptr;
        for (QWidget *candidate : launcher->findChildren<QWidget *>())
            if (candidate->accessibleName() == openerName && (candidate->focusPolicy() & Qt::TabFocus) &&
                candidate->isVisibleTo(launcher))
                return candidate;
        return nullptr;
    };
    returnFocusToOpener(standIn());
    QTimer::singleShot(0, this, [self, standIn] {
        if (self)
            self->returnFocusToOpener(standIn());
    });
}

void DarireriEditorHost::returnFocusToOpener(QWidget *opener) const
{
    if (opener == nullptr || !opener->isVisible() || !opener->isEnabled() || opener->focusPolicy() == Qt::NoFocus)
        return;
    QWidget *window = opener->window();
    QWidget *focused = window->focusWidget();
    // The panel's own surface holds the keys when no control does; it is no place for the keyboard to rest.
    const bool nowhere = focused == nullptr || focused == window || focused == m_owner.contentSurface() ||
                         (focused->accessibleName().isEmpty() && !focused->testAttribute(Qt::WA_InputMethodEnabled));
    if (focused != opener && nowhere && (QApplication::activePopupWidget() == nullptr))
        opener->setFocus(Qt::PopupFocusReason);
}

void DarireriEditorHost::cancelMenuTracking()
{
    if (m_menu)
        m_menu->close();
    m_menu = nullptr;
}

void DarireriEditorHost::showKeyDisplayMenu(QWidget *anchor)
{
    if (m_owner.isQuitting())
        return;
    QPointer<QObject> guard(m_owner.ownerObject());
    DarireriPanelOwner *owner = &m_owner;
    QMenu menu;
    menu.setTitle(QStringLiteral("按键显示方式"));
    const auto current = m_owner.currentConfiguration().settings.display;
    for (const auto &[mode, raw] : ZazovoruVoda::EnumCases<ZazovoruVoda::DisplayMode>::values) {
        (void)raw;
        const std::string_view title = ZazovoruVoda::title(mode);
        QAction *item = MenuAction::makeMenuItem(&menu, QString::fromUtf8(title.data(), qsizetype(title.size())), {},
                                                 true, [guard, owner, mode = mode] {
                                                     if (guard)
                                                         owner->setDisplayMode(mode);
                                                 });
        item->setCheckable(true);
        item->setChecked(mode == current);
        menu.addAction(item);
    }
    menu.addSeparator();
    menu.addAction(MenuAction::makeMenuItem(&menu, QStringLiteral("编辑绑定"), QStringLiteral("square.and.pencil"),
                                            true, [guard, owner] {
                                                if (guard)
                                                    owner->beginBindingEdit();
                                            }));
    if (!anchor) {
        if (QWidget *content = m_owner.contentSurface()) {
            const auto children = content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
            for (QWidget *child : children) {
                if (child->accessibleName() == QStringLiteral("按键显示方式")) {
                    anchor = child;
                    break;
                }
            }
        }
    }
    popUpMenu(menu, anchor);
}

void DarireriEditorHost::showResultMenu(const SearchEntry &entry, QWidget *anchor)
{
    if (m_owner.isQuitting())
        return;
    const LaunchTarget &target = entry.target();
    QPointer<QObject> guard(m_owner.ownerObject());
    QPointer<DarireriEditorHost> self(this);
    QPointer<QWidget> anchorGuard(anchor);
    DarireriPanelOwner *owner = &m_owner;
    QMenu menu;
    menu.setAccessibleName(QString::fromStdString(entry.title()) + QStringLiteral(" 的操作"));
    // "卸载应用" explains in its tool tip why it is disabled.
    menu.setToolTipsVisible(true);
    if (target.kind != TargetKind::app) {
        menu.addAction(MenuAction::makeMenuItem(&menu, QStringLiteral("打开 ") + QString::fromStdString(entry.title()),
                                                QStringLiteral("arrow.up.right"), true, [guard, owner, target] {
                                                    if (guard)
                                                        owner->launch(target);
                                                }));
    } else {
        const auto &starred = m_owner.currentConfiguration().starredApplications;
        const bool isStarred = std::find(starred.begin(), starred.end(), target.id()) != starred.end();
        menu.addAction(MenuAction::makeMenuItem(
            &menu, isStarred ? QStringLiteral("取消星标") : QStringLiteral("设为星标"),
            isStarred ? QStringLiteral("star.slash") : QStringLiteral("star"), true, [guard, owner, target, isStarred] {
                if (guard)
                    owner->setStarred(target, !isStarred);
            }));
        menu.addSeparator();
        QAction *uninstall = MenuAction::makeMenuItem(&menu, QStringLiteral("卸载应用"), QStringLiteral("trash"),
                                                      canMoveApplicationToTrash(target), [self, entry] {
                                                          if (self)
                                                              self->confirmMoveToTrash(entry);
                                                      });
        if (const auto url = m_services.resolveURL ? m_services.resolveURL(target) : std::nullopt;
            url && url->isLocalFile() && isApplicationRunning(url->toLocalFile().toStdString()))
            uninstall->setToolTip(QStringLiteral("请先退出应用，再卸载。"));
        menu.addAction(uninstall);
        menu.addSeparator();
    }

    auto *bindMenu = new QMenu(QStringLiteral("绑定到按键"), &menu);
    const auto &bindings = m_owner.editingBindings();
    for (const std::string &key : ZazovoruVoda::KeyboardLayout::keys()) {
        QString title = QString::fromStdString(key);
        if (const auto found = bindings.find(key); found != bindings.end())
            title += QStringLiteral(" · ") + QString::fromStdString(found->second.title());
        bindMenu->addAction(MenuAction::makeMenuItem(bindMenu, title, {}, true, [self, key, target, anchorGuard] {
            if (self)
                self->showBindingEditor(key, target.kind, target, anchorGuard.data());
        }));
    }
    scrollingKeyMenu(*bindMenu);
    menu.addMenu(bindMenu);

    if (ZazovoruVoda::isFileSystem(target.kind)) {
        FileManagerRevealing *fileManager = m_services.fileManager;
        const std::string location = target.location;
        menu.addAction(MenuAction::makeMenuItem(
            &menu, QStringLiteral("在文件管理器中显示"), QStringLiteral("folder"), true, [self, fileManager, location] {
                if (!self || !fileManager)
                    return;
                fileManager->reveal(location, [self, location](bool revealed) {
                    // A menu item that shows nothing looks broken. The failure reads as the workbench says it, in a
                    // toast; it stays until the next one, as the path in it is for the user to go to by hand.
                    if (self && !revealed)
                        self->owner().showToast(FileManagerRevealing::unavailableMessage(location), true);
                });
            }));
    }
    popUpMenu(menu, anchor);
}

} // namespace QuorvelDarireri
