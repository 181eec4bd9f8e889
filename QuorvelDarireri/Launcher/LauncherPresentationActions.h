#pragma once

#include "QuorvelDarireri/Launcher/LauncherParts.h"

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace QuorvelDarireri {

class CardView;
struct LauncherPanelBands;
class PassthroughLabel;

/// The launcher panel on screen and what it shows: showing and hiding it (each advancing the launch epoch), its
/// place and size on the screen under the pointer, the full-screen launcher, the key focus, the toasts and their
/// expiry, and the content built for the view in force (header, keys view or applications view, footer). It keeps
/// what only the presentation needs (the toast on screen and its generation, the floating frame to return to from
/// full screen) and reaches the launcher through the controller's public operations and its state. Made and owned
/// by the controller, on the main thread.
class LauncherPresentationActions
{
public:
    explicit LauncherPresentationActions(const LauncherParts &parts);

    /// Presents the panel; every show advances the launch epoch and ends a pending launch. A hidden panel starts
    /// over in its default view with an empty query unless a card or a draft is open. With `userActionTimestamp`
    /// (the X server time of a global hot key) the panel takes the keyboard focus over the window manager's
    /// focus-stealing prevention.
    void show(std::uint32_t userActionTimestamp = 0);
    /// Hides the panel (refused while a picker is up); with `reactivatePrevious` the window that was active gets
    /// the focus back, unless it is one of the program's own. Every hide advances the launch epoch.
    void hide(bool reactivatePrevious);
    /// Rebuilds only while the panel is visible; a hidden panel keeps its views.
    void refreshPanelIfVisible();
    /// Sizes and positions the panel: 1080 × 560 on the screen under the pointer (re-centred there with
    /// `recenter`, else keeping its centre), clamped 10 points inside the visible area; the whole visible area of
    /// its screen while expanded.
    void placePanel(bool recenter);
    /// Enters or leaves the full-screen launcher; leaving puts the floating frame back. Nothing while a card is
    /// open.
    void toggleExpanded();
    /// Shows the applications view in the given input mode (none: the default one).
    void enterApplicationsView(std::optional<bool> textMode);
    /// The search field in the applications view, else the content surface, takes the key focus; nothing while a
    /// card is open.
    void restoreKeyFocus();
    /// The panel's size now: 1080 × 560, or the visible size of its screen while expanded.
    QSizeF currentCanvasSize() const;
    /// Where the header and footer rows stand on the current content: scaled with the tiles in full screen.
    LauncherPanelBands panelBands() const;
    /// The visible size of the panel's screen (else the screen under the pointer).
    QSizeF visibleScreenSize() const;

    /// The toast's width: 12 points a character plus 60 (and 50 for the undo button), at least 260 and at most
    /// the panel width less 80.
    static int toastWidth(const std::string &message, bool withUndo, double canvasWidth);
    /// How long a passing toast stays: 4 seconds (8 with the undo button), and 60 ms a character where its words
    /// take longer to read.
    static int toastLifetimeMilliseconds(const std::string &message, bool withUndo);
    /// Replaces the toast on screen with `message`; a lasting one stays until the next toast or rebuild, else it
    /// goes after its lifetime (`undo` adds an undo button).
    void showToast(const std::string &message, bool lasting, std::function<void()> undo = {});
    /// The removal of the toast of `generation` is due; a later toast is left alone.
    void expireToast(int generation);
    /// The toast on screen stays, but the removal its timer still has due does nothing: for a launcher that is
    /// being taken down while the timer runs.
    void cancelToastExpiry() { ++m_toastGeneration; }
    /// The toast on screen; none when there is none.
    CardView *toastView() const;
    /// The generation of the toast on screen, which its removal timer carries.
    int toastGeneration() const { return m_toastGeneration; }
    /// How long the toast on screen lives, in milliseconds; 0 for a lasting toast or none.
    int toastLifetimeMilliseconds() const { return m_toastLifetimeMilliseconds; }

    /// Lays the panel's content out again for the view in force: the header, the keys view or the applications
    /// view, the footer; removes the toast. A view switched off in the settings gives way to the other.
    void rebuildContent();
    /// Adds a passthrough label to `parent` (the content surface when null): the system font of `fontSize`,
    /// `color` (ink when none), the alignment, tail truncation.
    PassthroughLabel *makeLabel(const QString &text, const QRectF &frame, double fontSize, std::optional<QColor> color,
                                Qt::Alignment alignment, QWidget *parent);
    /// Adds an action button to `parent` (the content surface when null); `action` holds the launcher weakly.
    ActionButton *makeButton(const QString &title, const QString &symbol, bool primary, bool selected,
                             const QRectF &frame, bool border, QWidget *parent, std::function<void()> action);
    /// A 32 × 32 symbol button on the content surface whose accessible name and tooltip are `label`.
    ActionButton *makeIconButton(const QString &symbol, const QPointF &origin, const QString &label,
                                 std::function<void()> action);
    /// Builds the keys view's tiles (or the binding list in the list display mode).
    void layoutKeyTiles();
    /// Builds the search bar and the result area of the applications view.
    void buildSearchView();
    /// The key's tile on the content surface (the key's row of the binding list), else the content surface: where
    /// its card is anchored.
    QWidget *keyTileAnchor(const std::string &key) const;

private:
    void removeToast();
    void buildPanelHeader(double top, double inset);
    void buildPanelFooter(double bottom, double inset);
    /// Once: the panel losing the keyboard focus to a window outside the program may hide it.
    void watchFocusWindow();

    DarireriController &m_launcher;
    DarireriPanelOwner &m_owner;
    LauncherState &m_state;
    LauncherViewBinding &m_binding;
    LauncherViews &m_views;
    LauncherServices &m_services;
    LauncherSiblings &m_siblings;
    LauncherSearchActions &m_searching;
    LauncherKeyboardActions &m_keys;
    LauncherCommitActions &m_commits;
    QPointer<CardView> m_toastView;
    /// Moves on with every toast and removal; a timer of an older toast removes nothing.
    int m_toastGeneration = 0;
    int m_toastLifetimeMilliseconds = 0;
    /// The start-up problem the shown toast tells (a damaged configuration, a hot key not registered): it stands
    /// for as long as the panel shows, also over a rebuilt content (the first scan's), until another toast replaces
    /// it.
    std::optional<std::string> m_standingProblem;
    /// The panel's frame before it went full screen.
    std::optional<QRectF> m_floatingFrame;
    bool m_watchesFocusWindow = false;
};

} // namespace QuorvelDarireri
