/*
 * Builds the launcher panel's widgets anew from the launcher state: a header, either key tiles (or
 * a binding list) or a search bar with results, and a footer. A rebuild first settles which view
 * applies, clears the old widgets and sizes the content, and then runs the header, body and footer
 * builders, which read that size. The finished widgets are published through the shared views
 * structure, where the search, keyboard and editing collaborators find them. Button handlers hold
 * the controller through a QPointer and read its state when they run, so they neither outlive it
 * dangerously nor act on values from build time.
 */
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriKeyTileBoard.h"
#include "QuorvelDarireri/Launcher/HorizontalPagingSurface.h"
#include "QuorvelDarireri/Launcher/LauncherHotKeyTexts.h"
#include "QuorvelDarireri/Launcher/LauncherPanelBands.h"
#include "QuorvelDarireri/Launcher/LauncherPresentationActions.h"
#include "QuorvelDarireri/Launcher/SymbolView.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/ApplicationSearchSurface.h"
#include "QuorvelDarireri/NativeViews/BackdropView.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/NativeViews/DarireriBindingListRow.h"
#include "QuorvelDarireri/NativeViews/DarireriBindingListView.h"
#include "QuorvelDarireri/NativeViews/DarireriBrandView.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriLayoutButton.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/DarireriScroller.h"
#include "QuorvelDarireri/NativeViews/DarireriSegmentButton.h"
#include "QuorvelDarireri/NativeViews/DarireriShortcutHint.h"
#include "QuorvelDarireri/NativeViews/DarireriViewSwitcher.h"
#include "QuorvelDarireri/NativeViews/DarireriWorkbenchButton.h"
#include "QuorvelDarireri/NativeViews/KeyTile.h"
#include "QuorvelDarireri/NativeViews/PassthroughLabel.h"
#include "QuorvelDarireri/NativeViews/SearchAccessoryButton.h"
#include "QuorvelDarireri/NativeViews/SearchTextView.h"
#include "QuorvelDarireri/NativeViews/ShadeView.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"

#include "ZazovoruVoda/Launcher/DarireriPresentationPolicy.h"
#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

/// Edit mode's "取消" and "完成" stand at the floating panel's header place, and "撤销上一步" at its footer place
/// (`kFloatingFooterFromBottom`), whether the panel floats or fills the screen.
constexpr double kEditButtonTop = 23;

/// Widgets sit on whole pixels: each edge is rounded on its own, so neighbouring scaled tiles still abut.
QRect contentRect(double x, double y, double width, double height)
{
    // The right and bottom edges are rounded first and the size is taken from the difference. With
    // x = 10.4 and width = 20.4 the left edge is 10 and the right edge 31, so the rectangle is 21
    // wide; a neighbour starting at 30.8 also begins at 31. Rounding the width by itself would
    // give 20 and leave a one-pixel gap.
    const int left = int(std::lround(x));
    const int top = int(std::lround(y));
    return QRect(left, top, int(std::lround(x + width)) - left, int(std::lround(y + height)) - top);
}

/// Row pitch and first row top of the key grid per display mode, at scale 1.
struct KeyTilesGrid
{
    // Distance between the tops of two neighbouring rows; the layout multiplies it by the tile
    // scale.
    double pitch;
    // Used unscaled, and only while the panel floats; the expanded launcher centres the grid
    // instead.
    double top;
};

KeyTilesGrid keyTilesGrid(DisplayMode mode)
{
    switch (mode) {
    case DisplayMode::full:
        return {98, 87.5};
    case DisplayMode::key:
        return {82, 123.5};
    case DisplayMode::name:
        return {92, 97};
    case DisplayMode::icon:
    case DisplayMode::list:
        return {82, 124};
    }
    // Reached only for a value outside the enumerators; it gives the icon and list numbers so that
    // every path returns a grid.
    return {82, 124};
}

} // namespace

// The order of the steps carries the result. The view is settled before the search runs, the
// search runs before anything is laid out, the old widgets go before new ones are added, and the
// content gets its geometry before the bands and the builders read its width and height. Without a
// panel, background or content it does nothing, so a call before these exist is harmless.
void LauncherPresentationActions::rebuildContent()
{
    LauncherState &state = m_state;
    if (!m_views.panel || !m_views.background || !m_views.content)
        return;
    // What the state announces while the content is built from it, the build shows.
    LauncherViewBinding::Rebuilding rebuilding(m_binding);
    DarireriContentSurface *content = m_views.content;
    const DarireriSettings &settings = state.configuration().settings;
    // A card counts as open in either form, as its own editor panel or as an overlay on the shade.
    // While one is open, or a draft is being edited, the view is not switched underneath it.
    const bool cardOpen = m_views.editing && (m_views.editing->hasEditorPanel() || m_views.editing->showsOverlay());

    // 1. A view switched off in the settings is not shown.
    if (!state.draft() && !cardOpen) {
        // The two branches exclude each other, so one rebuild makes at most one switch. The local
        // applicationsView is computed further down because it has to see the outcome.
        if (state.searchView() && !settings.applicationsEnabled)
            state.setSearchView(false);
        else if (!state.searchView() && !settings.actionsEnabled)
            state.setSearchView(true);
    }

    // 2. Appearance.
    m_launcher.publishLook();
    m_views.background->setFullScreen(state.expanded());
    m_views.background->refreshAppearance();

    // 3. Results exist before the layout.
    const bool applicationsView = state.searchView() && !state.draft();
    // A draft forces the keys view even when the state still says search view, so no search is run
    // for results that would not be shown.
    if (applicationsView)
        m_searching.runSearch();

    // The one search field lives as long as the controller's content; its handlers and the keys view's wheel
    // handler are the controller's from the first build on.
    if (!m_views.searchInput) {
        // Created hidden as a child of the content; buildSearchView() later moves it into the
        // search surface. The handlers are installed inside this branch so that they are attached
        // once per field and not again with every rebuild.
        m_views.searchInput = new SearchTextView(content);
        m_views.searchInput->setObjectName(QStringLiteral("darireri-search-input"));
        m_views.searchInput->applyStyle();
        m_views.searchInput->hide();
        m_keys.installSearchFieldHandlers();
    }
    if (!content->scrollHandler)
        m_searching.installContentScrollHandler();
    watchFocusWindow();

    // 4. Tear-down: the search field survives (it keeps its text and composition).
    if (m_views.searchInput) {
        // After an applications view the field is a child of the search surface, which is about to
        // be deleted, and a Qt parent deletes its children with it. Moving the field back to the
        // content first is what lets it survive, and the loop below then recognises and skips it.
        m_views.searchInput->hide();
        m_views.searchInput->setParent(content);
    }
    // The shared pointers are cleared before their widgets go, so nobody reaches an old widget
    // through them. A view that does not create one of these leaves it null: the grid layout has
    // no resultScroll, and the keys view has no paginationView.
    m_views.resultScroll = nullptr;
    m_views.resultContainer = nullptr;
    m_views.paginationView = nullptr;
    m_views.hoverLabel = nullptr;
    m_views.shortcutHint = nullptr;
    m_views.placeholderLabel = nullptr;
    // The key tiles are kept for the keys view's next layout, which binds them again.
    DarireriKeyTileBoard &keyTileBoard = DarireriKeyTileBoard::of(*content);
    // findChildren() returns a list of its own, so taking children away from the content inside
    // the loop does not disturb the iteration.
    for (QWidget *child : content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // The board is told whether the keys view follows. A child that it keeps stays in place
        // for layoutKeyTiles(); the others are removed here.
        if (child == m_views.searchInput.data() || keyTileBoard.keep(child, !applicationsView))
            continue;
        child->hide();
        // Detaching takes effect at once, so lookups among the content's direct children, such as
        // the one in keyTileAnchor(), no longer meet the old widget.
        child->setParent(nullptr);
        // Deletion waits for the event loop because a rebuild can be started from a button's own
        // handler, as the appearance button does. Deleting at once would destroy that button while
        // its handler is still running.
        child->deleteLater();
    }
    // Copied before the toast is removed, and only if a toast is still on screen, so a problem
    // whose toast has gone is not brought back by a later rebuild.
    const std::optional<std::string> standing = m_toastView ? m_standingProblem : std::nullopt;
    removeToast();

    // 5. Placement gives the size.
    placePanel(false);
    const QSizeF canvas = currentCanvasSize();
    // Must come before panelBands(), which takes the height from the content. Otherwise the rows
    // would be placed for the previous size after a switch to or from full screen.
    content->setGeometry(QRect(QPoint(0, 0), canvas.toSize()));

    // 6. Rows.
    const LauncherPanelBands bands = panelBands();
    // What the edge adds to the base margin of 32; the builders add the 32 back themselves. An
    // edge of 50 gives an inset of 18, and the brand view then starts at 18 + 32 = 50.
    const double inset = bands.edge - 32;
    const double top = bands.headerTop;
    const double bottom = bands.footerTop;

    buildPanelHeader(top, inset);

    // 10. The body.
    if (applicationsView)
        buildSearchView();
    else
        layoutKeyTiles();

    buildPanelFooter(bottom, inset);
    // Key tiles no layout took back go with the rest of the old content.
    keyTileBoard.finish();

    // 14. A card lying on the shade covers the panel: assistive technology reads the card alone, for as long as
    // the shade is up (asked each time, since a shade can close without a rebuild).
    const bool overlay = m_views.editing && m_views.editing->showsOverlay();
    content->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // The handler holds the launcher weakly and reports an uncovered content once the launcher is
    // gone.
    content->coveredByCard = [launcher = QPointer<DarireriController>(&m_launcher)] {
        return launcher && launcher->views().editing && launcher->views().editing->showsOverlay();
    };
    content->announceCovering();
    if (overlay)
        m_views.editing->centreOverlayCard();
    // Shown last, over the finished content. The text is stored again after the call so that the
    // next rebuild finds it and carries it over too.
    if (standing) {
        showToast(*standing, true);
        m_standingProblem = standing;
    }
}

LauncherPanelBands LauncherPresentationActions::panelBands() const
{
    // Before a content surface exists, the canvas size stands in for its height.
    const double height = m_views.content ? m_views.content->height() : currentCanvasSize().height();
    return LauncherPanelBands::forPanel(m_state.expanded(), height);
}

void LauncherPresentationActions::watchFocusWindow()
{
    if (m_watchesFocusWindow)
        return;
    // The panel losing the keyboard focus may hide it (decided on the next turn, once the new focus is known).
    m_watchesFocusWindow = true;
    // The handler keeps a weak pointer, and the controller is also the connection's context
    // object, so Qt drops the connection when the controller is destroyed.
    QPointer<DarireriController> focusGuard(&m_launcher);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &m_launcher, [focusGuard](QWindow *now) {
        if (!focusGuard || !focusGuard->views().panel)
            return;
        // The card's own window counts as part of the launcher, so moving the focus from the panel
        // to the card does not report a loss.
        DarireriPanel *editorWindow =
            focusGuard->views().editing ? focusGuard->views().editing->editorPanel() : nullptr;
        // The focus window is null when no window of the program has the focus. The null test is
        // needed because windowHandle() is null as well for a widget without a native window; two
        // nulls would otherwise compare equal and the loss of focus would be missed.
        const bool ours = now != nullptr && (now == focusGuard->views().panel->windowHandle() ||
                                             (editorWindow && now == editorWindow->windowHandle()));
        if (!ours)
            focusGuard->keyboardActions().panelDidResignKey();
    });
}

// With a draft open, the header consists of the brand, a label and the two edit buttons, and the
// method returns before the switcher and the workbench button are made. Changing views is
// therefore not offered in the middle of an edit.
void LauncherPresentationActions::buildPanelHeader(double top, double inset)
{
    const LauncherState &state = m_state;
    DarireriContentSurface *content = m_views.content;
    const double width = content->width();
    QPointer<DarireriController> guard(&m_launcher);
    auto *brand = new DarireriBrandView(m_services.applicationIcons, m_services.notificationCenter,
                                        contentRect(inset + 32, top, DarireriBrandView::preferredWidth(), 32), content);
    brand->show();
    // QRect::right() is the last pixel inside the rectangle: a view at 32 that is 100 wide reports
    // 131, and the next free pixel is 132.
    const double brandRight = brand->geometry().right() + 1;

    if (state.draft()) {
        makeLabel(QStringLiteral("编辑绑定"), QRectF(brandRight + 12, top, 120, 18), 12, Palette::text(), Qt::AlignLeft,
                  nullptr);
        // Both edit buttons are measured from the right edge and ignore the inset. At a width of
        // 1080 this one covers 908 to 972 and the next 982 to 1052, which leaves a gap of 10
        // between them.
        makeButton(QStringLiteral("取消"), QString(), false, false, QRectF(width - 172, kEditButtonTop, 64, 34), true,
                   nullptr,
                   [guard] {
                       if (guard && !guard->isQuitting())
                           guard->editModeActions().cancelBindingEdit();
                   })
            ->setObjectName(QStringLiteral("darireri-edit-cancel"));
        makeButton(QStringLiteral("完成"), QString(), true, false, QRectF(width - 98, kEditButtonTop, 70, 34), false,
                   nullptr,
                   [guard] {
                       if (guard)
                           guard->editModeActions().finishBindingEdit(true);
                   })
            ->setObjectName(QStringLiteral("darireri-edit-done"));
        return;
    }

    const DarireriSettings &settings = state.configuration().settings;
    auto *switcher = new DarireriViewSwitcher(
        state.searchView(),
        [guard](bool applications) {
            if (!guard)
                return;
            if (applications) {
                guard->presentationActions().enterApplicationsView(guard->state().textMode());
            } else if (guard->state().configuration().settings.actionsEnabled) {
                // The setting is read again at the click, since it may have changed after the
                // switcher was built; a disabled keys view is not entered.
                guard->state().setSearchView(false);
                guard->restoreKeyFocus();
            }
        },
        contentRect(brandRight + 12, top, 127, 32), content);
    switcher->setObjectName(QStringLiteral("darireri-view-switcher"));
    // Segment 0 stands for the keys view and segment 1 for the applications view.
    for (int i = 0; i < 2; ++i) {
        const bool enabled = i == 0 ? settings.actionsEnabled : settings.applicationsEnabled;
        switcher->segment(i)->setEnabled(enabled);
    }
    switcher->show();

    // The right edge lies at width - 32 - inset, mirroring the brand's left edge at inset + 32. In
    // a 1080 wide panel with no inset the button covers 962 to 1048.
    auto *workbench = new DarireriWorkbenchButton(
        [guard] {
            if (guard)
                guard->menuActions().openWorkbench(std::nullopt, std::nullopt);
        },
        contentRect(width - 118 - inset, top, 86, 32), content);
    workbench->setObjectName(QStringLiteral("darireri-workbench"));
    workbench->show();
}

// Runs after the body, and chooses its controls by draft, view and expansion. The row is shared by
// items of different heights, all centred on bottom + 16: the 32 high buttons start at bottom, the
// 28 high hint at bottom + 2 and the 20 high hover label at bottom + 6.
void LauncherPresentationActions::buildPanelFooter(double bottom, double inset)
{
    const LauncherState &state = m_state;
    DarireriContentSurface *content = m_views.content;
    const double width = content->width();
    QPointer<DarireriController> guard(&m_launcher);

    // Made before the draft branch returns, so the label exists in edit mode as well. It leaves
    // 220 free on each side for the buttons: 640 of 1080 remain.
    m_views.hoverLabel =
        makeLabel(state.draft() ? QStringLiteral("点击修改 · 拖动交换位置") : QString(),
                  QRectF(220, bottom + 6, width - 440, 20), 11, Palette::text(), Qt::AlignHCenter, nullptr);
    m_views.hoverLabel->setObjectName(QStringLiteral("darireri-hover-label"));

    if (state.draft()) {
        ActionButton *undo =
            makeButton(QStringLiteral("撤销上一步"), QString(), false, false,
                       QRectF(width - 174, content->height() - LauncherPanelBands::kFloatingFooterFromBottom, 126, 32),
                       false, nullptr, [guard] {
                           if (guard)
                               guard->editModeActions().undoBindingEdit();
                       });
        undo->setObjectName(QStringLiteral("darireri-edit-undo"));
        // Evaluated once, while the footer is built; an empty history leaves nothing to undo.
        undo->setEnabled(!state.draft()->history.empty());
        return;
    }

    const bool applicationsView = state.searchView();
    if (!applicationsView) {
        std::optional<QString> prefix;
        // Prefix and summon stay empty when there is nothing to name, and the hint is given that
        // absence instead of an empty text.
        if (const auto shared = m_commits.activeDirectLaunchPrefix())
            prefix = QString::fromStdString(shared->title());
        std::optional<QString> summon;
        // A key the desktop should bind while no shortcuts service answers (the portal is away) opens nothing: the
        // hint then says how to open the launcher without it.
        if (m_services.hotKey && m_services.hotKey->shortcut() &&
            m_services.hotKey->registry().desktopShortcutsAvailable())
            summon = QString::fromStdString(m_services.hotKey->shortcut()->title());
        auto *hint =
            new DarireriShortcutHint(prefix, summon, contentRect(220, bottom + 2, width - 440, 28), content,
                                     LauncherHotKeyTexts::openWithoutHotKey(LauncherHotKeyTexts::recovery(m_launcher)));
        hint->setObjectName(QStringLiteral("darireri-shortcut-hint"));
        hint->show();
        m_views.shortcutHint = hint;
    }

    // The floating footer has the appearance button at 32 to 64 and the full-screen button at 70.
    // The expanded one leaves the appearance button out, and the full-screen button moves into the
    // first place at inset + 32.
    if (!state.expanded()) {
        const bool light = Palette::light();
        ActionButton *appearance =
            makeIconButton(light ? QStringLiteral("sun.max") : QStringLiteral("moon.stars"), QPointF(32, bottom),
                           light ? QStringLiteral("切换深色外观") : QStringLiteral("切换浅色外观"), [guard] {
                               if (!guard)
                                   return;
                               // Works on a copy, so the configuration in force stays as it is
                               // unless the commit succeeds. The launcher's and the workbench's
                               // appearance are changed together, and the palette is asked again
                               // at the click, not taken from build time.
                               DarireriConfiguration changed = guard->state().configuration();
                               const bool nowLight = Palette::light();
                               changed.settings.lightAppearance = !nowLight;
                               changed.settings.workbenchAppearance =
                                   nowLight ? DarireriAppearance::dark : DarireriAppearance::light;
                               // A refused commit leaves the content alone. After a successful
                               // one, the rebuild replaces this very button with one showing the
                               // other symbol, and the key focus is then set anew.
                               if (guard->commitConfiguration(changed, false)) {
                                   guard->rebuildContent();
                                   guard->restoreKeyFocus();
                               }
                           });
        appearance->setObjectName(QStringLiteral("darireri-appearance"));
    }

    ActionButton *fullScreen =
        makeIconButton(state.expanded() ? QStringLiteral("arrow.down.right.and.arrow.up.left")
                                        : QStringLiteral("arrow.up.left.and.arrow.down.right"),
                       QPointF(state.expanded() ? inset + 32 : 70, bottom),
                       state.expanded() ? QStringLiteral("退出全屏") : QStringLiteral("全屏启动器"), [guard] {
                           if (guard)
                               guard->presentationActions().toggleExpanded();
                       });
    fullScreen->setObjectName(QStringLiteral("darireri-full-screen"));

    if (applicationsView) {
        auto *pagination = new QWidget(content);
        pagination->setObjectName(QStringLiteral("darireri-pagination"));
        pagination->setGeometry(contentRect(width / 2 - 130, bottom + 4, 260, 26));
        // The role first: naming the view while assistive technology listens makes its element at once.
        DarireriAccessibility::setRole(pagination, QAccessible::Grouping);
        pagination->setAccessibleName(QStringLiteral("应用分页"));
        pagination->show();
        // Published before updatePagination(), which is handed no widget and works from the shared
        // views.
        m_views.paginationView = pagination;
        m_searching.updatePagination();
    }

    // Constructed with an empty handler because the real one needs a pointer to the button itself.
    // It ends at width - 74 - inset, 10 before the settings button, which in turn ends at width -
    // 32 - inset.
    auto *layout = new DarireriLayoutButton({}, contentRect(width - 146 - inset, bottom, 72, 32), content);
    layout->setObjectName(QStringLiteral("darireri-layout"));
    QPointer<DarireriLayoutButton> layoutGuard(layout);
    // The button draws only "布局" while its name says what it opens: the description carries the drawn word too,
    // so a reader told to press 布局 finds it.
    if (applicationsView) {
        layout->setAccessibleName(QStringLiteral("应用显示选项"));
        layout->setToolTip(QStringLiteral("视图、排序与搜索方式"));
        layout->setAccessibleDescription(QStringLiteral("布局：视图、排序与搜索方式"));
        const auto openMenu = [guard, layoutGuard] {
            if (guard && layoutGuard)
                guard->menuActions().showApplicationsMenu(layoutGuard);
        };
        layout->setActivate(openMenu);
        // A right click opens the same menu.
        layout->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(layout, &QWidget::customContextMenuRequested, layout,
                         [openMenu](const QPoint &) { openMenu(); });
    } else {
        layout->setAccessibleName(QStringLiteral("按键显示方式"));
        layout->setAccessibleDescription(QStringLiteral("布局"));
        layout->setActivate([guard, layoutGuard] {
            if (guard && layoutGuard && guard->views().editing)
                guard->views().editing->showKeyDisplayMenu(layoutGuard);
        });
    }
    layout->show();

    ActionButton *settingsButton = makeIconButton(QStringLiteral("gearshape"), QPointF(width - 64 - inset, bottom),
                                                  QStringLiteral("启动器设置"), [guard] {
                                                      if (guard)
                                                          guard->keyboardActions().openDarireriSettings();
                                                  });
    settingsButton->setObjectName(QStringLiteral("darireri-settings"));
}

void LauncherPresentationActions::buildSearchView()
{
    const LauncherState &state = m_state;
    DarireriContentSurface *content = m_views.content;
    const double width = content->width();
    const double height = content->height();
    QPointer<DarireriController> guard(&m_launcher);

    // Centred on the panel: at 1080 the left edge is 395.5, rounded to 396, and the right edge
    // 684.5, rounded to 685, so the width stays 289. Starting 4 above the header row centres the
    // 40 high surface on the 32 high header controls.
    auto *surface =
        new ApplicationSearchSurface(contentRect((width - 289) / 2, panelBands().headerTop - 4, 289, 40), content);
    surface->setObjectName(QStringLiteral("darireri-search-surface"));
    surface->show();
    auto *magnifier = new SymbolView(QStringLiteral("magnifyingglass"), QRect(18, 12, 16, 16), surface);
    magnifier->show();

    // Moves the surviving field into the new surface. Both the tear-down and setParent() hide a
    // widget, so it has to be shown again explicitly.
    if (SearchTextView *searchInput = m_views.searchInput) {
        searchInput->setParent(surface);
        searchInput->setGeometry(43, 6, 177, 28);
        // The text is written only when it differs from the query, so a rebuild while the user
        // types does not overwrite the field's content and disturb its input.
        if (searchInput->text() != QString::fromStdString(state.query()))
            searchInput->setText(QString::fromStdString(state.query()));
        // The field outlives a change of appearance, unlike the widgets around it, so its ink
        // colour has to be set at each build.
        QPalette colours = searchInput->palette();
        colours.setColor(QPalette::Text, Palette::ink());
        searchInput->setPalette(colours);
        searchInput->show();
        surface->editor = searchInput;
    }

    // A label of its own, at the same x and width as the field and with the same vertical centre
    // (6 + 14 = 10 + 10 = 20). It is created after the field has joined the surface and would lie
    // above it, which is why the field is raised afterwards.
    auto *placeholder = new PassthroughLabel(surface);
    placeholder->setObjectName(QStringLiteral("darireri-search-placeholder"));
    placeholder->setGeometry(43, 10, 177, 20);
    QFont font = placeholder->font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    placeholder->setFont(font);
    QPalette colours = placeholder->palette();
    colours.setColor(QPalette::WindowText, Palette::light() ? Palette::text() : QColor::fromRgbF(0.71f, 0.71f, 0.71f));
    placeholder->setPalette(colours);
    placeholder->setText(QStringLiteral("搜索名称或首字母"));
    placeholder->setVisible(state.query().empty());
    m_views.placeholderLabel = placeholder;
    if (m_views.searchInput)
        m_views.searchInput->raise();

    auto *mode = new SearchAccessoryButton(SearchAccessoryButton::Glyph::inputMode, QRect(224, 6, 28, 28), surface);
    mode->setObjectName(QStringLiteral("darireri-input-mode"));
    mode->setTextMode(state.textMode());
    // The accessible name tells what a press will do, and so names the mode that is not active;
    // the tooltip starts with the active one.
    mode->setAccessibleName(state.textMode() ? QStringLiteral("切换到数字快启") : QStringLiteral("切换到文字输入"));
    mode->setToolTip(state.textMode() ? QStringLiteral("文字输入 · 点击切换数字快启")
                                      : QStringLiteral("数字快启 · 点击切换文字输入（Ctrl F）"));
    mode->setActionBlock([guard] {
        if (guard)
            guard->presentationActions().enterApplicationsView(!guard->state().textMode());
    });
    QPointer<SearchAccessoryButton> modeGuard(mode);
    mode->setContextBlock([guard, modeGuard] {
        if (guard && modeGuard)
            guard->menuActions().showInputModeMenu(modeGuard);
    });
    mode->show();

    auto *more = new SearchAccessoryButton(SearchAccessoryButton::Glyph::more, QRect(254, 6, 28, 28), surface);
    more->setObjectName(QStringLiteral("darireri-more"));
    more->setAccessibleName(QStringLiteral("应用显示与排序"));
    more->setToolTip(QStringLiteral("显示、排序与扫描范围"));
    QPointer<SearchAccessoryButton> moreGuard(more);
    const auto openMenu = [guard, moreGuard] {
        if (guard && moreGuard)
            guard->menuActions().showApplicationsMenu(moreGuard);
    };
    more->setActionBlock(openMenu);
    more->setContextBlock(openMenu);
    more->show();

    // The result area: 966 × 414 design points; the expanded launcher scales it to its screen.
    double areaWidth = 966;
    double areaHeight = 414;
    double areaTop = 93;
    if (state.expanded()) {
        // The smaller of the two factors wins, so the area fits in both directions. On 1920 × 1040
        // the height allows 890 / 414 ≈ 2.15 and the width 1920 / 1080 ≈ 1.78; the area becomes
        // about 1717 × 736 and starts at 152.
        const double k = std::min((height - 150) / 414, width / 1080);
        areaWidth = 966 * k;
        areaHeight = 414 * k;
        // The lower limit keeps the area below the header when height decides. At a height of 1000
        // the area is 850 high and would be centred at 75; it starts at 93 instead and ends at
        // 943, leaving 57 for the footer.
        areaTop = std::max((height - areaHeight) / 2, 93.0);
    }
    const QRect areaFrame = contentRect((width - areaWidth) / 2, areaTop, areaWidth, areaHeight);

    if (state.configuration().settings.resultLayout == ResultLayout::grid) {
        // The gesture object belongs to the shared views and is only lent to the surface, so it
        // persists while rebuilds replace the surface.
        auto *paging = new HorizontalPagingSurface(
            m_views.horizontalNavigationGesture.get(),
            [guard](int step) {
                if (guard)
                    guard->searchActions().navigateHorizontally(step);
            },
            areaFrame, content);
        paging->setObjectName(QStringLiteral("darireri-result-area"));
        paging->show();
        // The container has to be published before layoutResults(), which gets no widget passed to
        // it. Here the paging surface itself is the container; in the scrolling layout it is the
        // document inside the scroll area.
        m_views.resultContainer = paging;
        m_searching.layoutResults();
        return;
    }

    auto *scroll = new QScrollArea(content);
    scroll->setObjectName(QStringLiteral("darireri-result-area"));
    scroll->setGeometry(areaFrame);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Replaces the area's own bar, which Qt deletes. The valueChanged connection below must
    // therefore be made after this line, or it would be attached to the bar that has gone.
    scroll->setVerticalScrollBar(new DarireriScroller(scroll));
    // The document keeps the size it is given, so it can grow taller than the viewport and be
    // scrolled.
    scroll->setWidgetResizable(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    auto *document = new QWidget;
    document->setObjectName(QStringLiteral("darireri-result-document"));
    document->resize(966, 414);
    // setWidget() makes the scroll area the document's owner and also turns on its background
    // filling, so the filling can be switched off only after this call.
    scroll->setWidget(document);
    // The results lie on the panel's glass: neither the area nor its document paints a ground.
    document->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->show();
    m_views.resultScroll = scroll;
    m_views.resultContainer = document;
    m_searching.layoutResults();
    // Connected after the first layout, so changes of the scroll value during that layout are not
    // reported as scrolling.
    QObject::connect(scroll->verticalScrollBar(), &QScrollBar::valueChanged, &m_launcher, [guard] {
        if (guard)
            guard->searchActions().resultScrollDidChange();
    });
}

// ----- key tiles -----------------------------------------------------------------------------------------------

void LauncherPresentationActions::layoutKeyTiles()
{
    const LauncherState &state = m_state;
    DarireriContentSurface *content = m_views.content;
    const DarireriSettings &settings = state.configuration().settings;
    const double width = content->width();
    const double height = content->height();
    const double scale = m_launcher.tileScale(visibleScreenSize());
    const bool editingNow = state.draft().has_value();
    const auto &bindings = m_state.editingBindings();

    DarireriKeyTileBoard &board = DarireriKeyTileBoard::of(*content);
    // Opens a layout pass on the board for this display mode, scale and size; rebuildContent()
    // closes it with finish(). The list mode places no tiles in between, so the kept ones are
    // dropped there.
    board.begin({settings.display, scale, QSizeF(width, height)});
    if (settings.display == DisplayMode::list) {
        const double margin = state.expanded() ? 90 : 96;
        // The list needs the editing collaborator by reference; without one the body stays empty.
        if (!m_views.editing)
            return;
        // In the floating 1080 × 560 panel this is 888 × 404 at (96, 76), which leaves 80 below it
        // for the footer.
        auto *list = new DarireriBindingListView(m_launcher, *m_views.editing,
                                                 contentRect(margin, 76, width - 2 * margin, height - 156), content);
        list->setObjectName(QStringLiteral("darireri-binding-list"));
        list->show();
        return;
    }

    const KeyTilesGrid grid = keyTilesGrid(settings.display);
    const double pitch = grid.pitch * scale;
    const double tileHeight = KeyTile::boundsHeight(settings.display);
    // Three pitches lead from the first row's top to the fourth's, and one tile height completes
    // the grid. The value is used only to centre the expanded grid.
    const double gridHeight = 3 * pitch + tileHeight * scale;
    const double top = state.expanded() ? (height - gridHeight) / 2 : grid.top;
    const std::vector<std::string> shown = DarireriPresentationPolicy::visibleKeys(settings, bindings, editingNow);

    QPointer<DarireriController> guard(&m_launcher);
    const auto &rows = KeyboardLayout::rows();
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::string &letters = rows[row];
        const double n = double(letters.size());
        // Each row is centred by its own number of letters, which gives the stagger of a keyboard.
        // At width 1080 and scale 1, ten letters start at 140 and nine at 180, half a column
        // further in.
        const double x0 = (width - 80 * scale * n) / 2;
        for (std::size_t column = 0; column < letters.size(); ++column) {
            const std::string key(1, letters[column]);
            // A key that is not shown leaves its place empty: the x position follows the column in
            // the full row, so the other keys stay where they are.
            if (std::find(shown.begin(), shown.end(), key) == shown.end())
                continue;
            std::optional<KeyBinding> binding;
            if (const auto found = bindings.find(key); found != bindings.end())
                binding = found->second;
            // The tile may be one kept from an earlier build, so its name, motion setting and
            // handlers are all assigned again below. A key without a binding is placed with an
            // empty optional.
            KeyTile *tile = board.place(key, std::move(binding), editingNow,
                                        contentRect(x0 + 80 * scale * double(column), top + double(row) * pitch,
                                                    80 * scale, tileHeight * scale));
            tile->setObjectName(QStringLiteral("key-tile-") + QString::fromStdString(key));
            tile->reduceMotion = settings.reduceMotion;
            QPointer<KeyTile> tileGuard(tile);
            // The key is captured by value because it is local to the loop. Whether the tile is
            // missing its target is asked at the click, through a weak pointer to the tile.
            tile->actionBlock = [guard, tileGuard, key] {
                if (guard && tileGuard)
                    guard->editModeActions().keyTileClicked(key, tileGuard->missing(), tileGuard);
            };
            tile->contextBlock = [guard, tileGuard, key] {
                if (guard && tileGuard)
                    guard->editModeActions().keyTileContextRequested(key, tileGuard);
            };
            // Needs no pointer to the tile, since the key alone identifies the binding to remove.
            tile->removeBlock = [guard, key] {
                if (guard)
                    guard->removeBinding(key);
            };
            tile->hoverBlock = [guard, key](bool hovered) {
                if (guard)
                    guard->editModeActions().keyTileHovered(key, hovered);
            };
            tile->swapBlock = [guard](const std::string &a, const std::string &b) {
                if (guard)
                    guard->swapDraftBindings(a, b);
            };
            tile->show();
        }
    }
}

// Tries the tile first, then the list row, then falls back to the whole surface, for instance for
// a key that the settings leave out. It returns null only when there is no content at all.
QWidget *LauncherPresentationActions::keyTileAnchor(const std::string &key) const
{
    DarireriContentSurface *content = m_views.content;
    if (!content)
        return nullptr;
    // Relies on the object name given in layoutKeyTiles(); changing the prefix in one place alone
    // would send cards to the fallback anchor.
    if (auto *tile = content->findChild<KeyTile *>(QStringLiteral("key-tile-") + QString::fromStdString(key),
                                                   Qt::FindDirectChildrenOnly))
        return tile;
    if (auto *list = content->findChild<DarireriBindingListView *>(QString(), Qt::FindDirectChildrenOnly))
        if (QWidget *row = list->row(key)) {
            // Scrolls the row into view first, so the card is not anchored to a row outside the
            // visible part of the list.
            list->ensureWidgetVisible(row);
            return row;
        }
    return content;
}

} // namespace QuorvelDarireri
