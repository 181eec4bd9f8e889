/*
 * Shows the pop-up menus of the applications view and carries out what is picked in them. Each
 * menu is built from the current state on opening, so its check marks show what is in force at
 * that moment. Layout and sort choices copy the configuration, change one setting and commit the
 * copy; the view is refreshed only after the commit succeeds. Item callbacks reach the controller
 * through a guarded pointer, as they may run after it is gone.
 */
#include "QuorvelDarireri/Editors/MenuAction.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <algorithm>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

/// A menu item of the applications view whose check mark shows `on`.
QAction *applicationsMenuItem(QMenu &menu, const QString &title, const QString &symbol, bool on,
                              std::function<void()> perform)
{
    QAction *item = MenuAction::makeMenuItem(&menu, title, symbol, true, std::move(perform));
    // Triggering a checkable action flips its own mark, but the menus are built anew on each
    // opening, so a refused change shows the old mark again next time.
    item->setCheckable(true);
    item->setChecked(on);
    menu.addAction(item);
    return item;
}

/// The two input-mode items shared by the applications menu and the input-mode menu.
void applicationsMenuInputModes(QMenu &menu, QPointer<DarireriController> guard, bool textMode)
{
    // Both items derive their mark from the same flag, so exactly one is checked: with textMode
    // false it is the digit item, with true the text item.
    QAction *quick =
        applicationsMenuItem(menu, QStringLiteral("数字快启"), QStringLiteral("number"), !textMode, [guard] {
            if (guard)
                guard->enterApplicationsView(false);
        });
    quick->setToolTip(QStringLiteral("搜索后按 1–9 直接打开当前页对应结果"));
    QAction *text = applicationsMenuItem(menu, QStringLiteral("文字输入"), QStringLiteral("character.cursor.ibeam"),
                                         textMode, [guard] {
                                             if (guard)
                                                 guard->enterApplicationsView(true);
                                         });
    text->setToolTip(QStringLiteral("使用输入法输入中文及数字"));
    // Shown beside the item and taken while the menu has the keyboard, as Ctrl F is in the panel itself.
    text->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    text->setShortcutContext(Qt::WidgetShortcut);
    // Some platforms leave shortcuts out of context menus by default; this asks for this one to be
    // shown.
    text->setShortcutVisibleInContextMenu(true);
}

} // namespace

void DarireriController::showApplicationsMenu(QWidget *anchor)
{
    // Besides being the part that pops the menu up, `editing` is dereferenced at the end of this
    // method without a further check.
    if (isQuitting() || !editing)
        return;
    QPointer<DarireriController> guard(this);
    const DarireriSettings &settings = m_state.configuration().settings;
    QMenu menu;
    menu.setObjectName(QStringLiteral("darireri-applications-menu"));
    menu.setToolTipsVisible(true);

    applicationsMenuItem(menu, QStringLiteral("横向翻页"), QStringLiteral("rectangle.split.3x1"),
                         settings.resultLayout == ResultLayout::grid, [guard] {
                             if (guard)
                                 guard->setResultLayout(ResultLayout::grid);
                         });
    applicationsMenuItem(menu, QStringLiteral("纵向列表"), QStringLiteral("scroll"),
                         settings.resultLayout == ResultLayout::list, [guard] {
                             if (guard)
                                 guard->setResultLayout(ResultLayout::list);
                         });
    menu.addSeparator();
    applicationsMenuInputModes(menu, guard, m_state.textMode());
    menu.addSeparator();
    // The loop follows the enum's own case table, so a sort mode added there gets its menu item
    // here without further work.
    for (const auto &[mode, raw] : EnumCases<AppSortMode>::values) {
        (void)raw;
        // The settings page names the modes the same way.
        const std::string_view sortTitle = ZazovoruVoda::title(mode);
        // The title is a string_view, which need not end in a null character, so its length is
        // passed along. `mode = mode` gives the callback its own copy of the value, independent of
        // the loop's binding.
        applicationsMenuItem(menu, QString::fromUtf8(sortTitle.data(), qsizetype(sortTitle.size())), QString(),
                             settings.appSort == mode, [guard, mode = mode] {
                                 if (guard)
                                     guard->setApplicationSort(mode);
                             });
    }
    menu.addSeparator();
    menu.addAction(
        MenuAction::makeMenuItem(&menu, QStringLiteral("刷新列表"), QStringLiteral("arrow.clockwise"), true, [guard] {
            if (guard)
                guard->rescanApplications();
        }));
    menu.addAction(
        MenuAction::makeMenuItem(&menu, QStringLiteral("管理扫描范围"), QStringLiteral("folder"), true, [guard] {
            // Checked again at the time of the choice, because `editing` may have gone since the
            // menu was built.
            if (guard && guard->editing)
                guard->editing->showScanDirectories();
        }));
    // The menu is a local that owns its items, so popUpMenu has to be finished with it by the time
    // it returns.
    editing->popUpMenu(menu, anchor);
}

void DarireriController::showInputModeMenu(QWidget *anchor)
{
    if (isQuitting() || !editing)
        return;
    QPointer<DarireriController> guard(this);
    QMenu menu;
    menu.setObjectName(QStringLiteral("darireri-input-mode-menu"));
    menu.setToolTipsVisible(true);
    applicationsMenuInputModes(menu, guard, m_state.textMode());
    menu.addSeparator();
    // The flag passed here follows the query: it is false while there is no search text to clear.
    menu.addAction(MenuAction::makeMenuItem(&menu, QStringLiteral("清除搜索"), QStringLiteral("xmark.circle"),
                                            !m_state.query().empty(), [guard] {
                                                if (guard)
                                                    guard->clearQuery();
                                            }));
    editing->popUpMenu(menu, anchor);
}

void DarireriController::setResultLayout(ResultLayout layout)
{
    if (isQuitting())
        return;
    DarireriConfiguration copy = m_state.configuration();
    copy.settings.resultLayout = layout;
    // A refused commit has said why; layout, selection and view stay as they are.
    if (!commitConfiguration(std::move(copy), false))
        return;
    // The commit has already replaced the stored configuration, so the rebuild lays out with the
    // new value. Choosing the layout already in force runs through the same steps and also resets
    // the selection.
    resetSelection();
    rebuildContent();
    restoreKeyFocus();
}

void DarireriController::setApplicationSort(AppSortMode mode)
{
    if (isQuitting())
        return;
    DarireriConfiguration copy = m_state.configuration();
    copy.settings.appSort = mode;
    // The custom order starts from what the user sees now, so choosing it moves nothing.
    if (mode == AppSortMode::custom && copy.applicationOrder.empty()) {
        // Taken from the index before the commit rebuilds it. If the index lists C, A, B, the
        // saved order becomes the ids of C, A, B. An order saved earlier is not empty and stays
        // untouched.
        copy.applicationOrder.reserve(m_state.applicationIndex().size());
        for (const SearchEntry &entry : m_state.applicationIndex())
            copy.applicationOrder.push_back(entry.id());
    }
    if (!commitConfiguration(std::move(copy), false))
        return;
    // When the mode has changed, the commit has rebuilt the index itself, because the sort mode is
    // one of its inputs; only the results are left to reload.
    resetSelection();
    reloadResults();
    restoreKeyFocus();
}

void DarireriController::rescanApplications()
{
    scanApplications(true);
}

void DarireriController::forgetApplication(const std::string &identityKey)
{
    // The state must drop the application before the index is rebuilt, or the new index would list
    // it again; the results are reloaded last for the same reason.
    m_state.forgetApplication(identityKey);
    // Also when it was only hand-added: the host's commit that dropped it rebuilt the index but laid nothing out.
    rebuildIndex();
    reloadResults();
}

} // namespace QuorvelDarireri
