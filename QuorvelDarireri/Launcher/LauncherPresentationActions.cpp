#include "QuorvelDarireri/Launcher/LauncherPresentationActions.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/LauncherParts.h"
#include "QuorvelDarireri/Launcher/LauncherViewBinding.h"
#include "QuorvelDarireri/Launcher/TopEntryControlling.h"
#include "QuorvelDarireri/ModelWork/FreedMemory.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/BackdropView.h"
#include "QuorvelDarireri/NativeViews/CardView.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/PassthroughLabel.h"
#include "QuorvelDarireri/NativeViews/SearchTextView.h"
#include "QuorvelDarireri/Platform/DesktopScreens.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

/// The free area of the screen under the pointer; else of the main screen; none without a screen.
std::optional<QRect> presentationPointerArea(const DesktopScreens *screens)
{
    // No service and no screen both end as nullopt, and the callers bring their own fallback:
    // visibleScreenSize() the floating canvas size, placePanel() a 1920 by 1080 area when floating
    // and no move at all when expanded.
    if (screens == nullptr)
        return std::nullopt;
    std::optional<DesktopScreen> screen = screens->screenAt(QCursor::pos());
    if (!screen)
        screen = screens->mainScreen();
    return screen ? std::optional(screen->availableGeometry) : std::nullopt;
}

} // namespace

LauncherPresentationActions::LauncherPresentationActions(const LauncherParts &parts)
    : m_launcher(parts.launcher), m_owner(parts.owner), m_state(parts.state), m_binding(parts.binding),
      m_views(parts.views), m_services(parts.services), m_siblings(parts.siblings), m_searching(parts.searching),
      m_keys(parts.keys), m_commits(parts.commits)
{
}

QSizeF LauncherPresentationActions::currentCanvasSize() const
{
    return m_launcher.canvasSize(visibleScreenSize());
}

QSizeF LauncherPresentationActions::visibleScreenSize() const
{
    // The panel's own screen goes before the pointer's, so the size still fits the panel while the
    // pointer is on another monitor.
    if (const QScreen *screen = m_views.panel ? m_views.panel->screen() : nullptr)
        return QSizeF(screen->availableGeometry().size());
    const std::optional<QRect> area = presentationPointerArea(m_services.screens);
    return area ? QSizeF(area->size()) : QSizeF(DarireriController::kCanvasWidth, DarireriController::kCanvasHeight);
}

// ----- showing and hiding -------------------------------------------------------------------------------------

void LauncherPresentationActions::show(std::uint32_t userActionTimestamp)
{
    LauncherState &state = m_state;
    if (m_siblings.workbenchQuitting() || !m_views.panel)
        return;
    if (m_siblings.workbench())
        m_siblings.workbench()->cancelPendingActivation();
    // The launcher panel and the island never share the screen; the island folds away as it does on any other close.
    if (TopEntryControlling *topEntry = m_siblings.topEntry())
        topEntry->dismissPresentation(true);

    // The panel starting over is built once, below.
    std::optional<LauncherViewBinding::Hold> startingOver(std::in_place, m_binding);
    // Only a hidden panel starts over. Calling show() on a visible one keeps the query and the
    // remembered window; asking for the active window then could record the launcher itself as the
    // one to return to.
    if (!m_views.panel->isVisible()) {
        // Possibly one of our own windows (the workbench): hiding then gives the focus to nobody else.
        m_state.setPreviousApp(m_services.windowActivation ? m_services.windowActivation->activeWindow()
                                                           : std::nullopt);
        // An open card or a draft is unfinished work, so the view, input mode and query stay as
        // they were left.
        const bool cardOpen = m_views.editing && (m_views.editing->showsOverlay() || m_views.editing->hasEditorPanel());
        if (!cardOpen && !state.draft()) {
            const DarireriSettings &settings = state.configuration().settings;
            // With actions disabled the search view is the only choice, whatever the other two
            // settings say. With actions enabled it needs both: applications as the default view
            // but disabled still opens the actions.
            state.setSearchView(
                !settings.actionsEnabled ||
                (settings.defaultView == DarireriDefaultView::applications && settings.applicationsEnabled));
            state.setTextMode(settings.defaultSearchInputMode == SearchInputMode::text);
            state.setQuery({});
            m_searching.resetSelection();
        }
    }
    // hide() advances the epoch as well, so a value taken before either call no longer matches the
    // current one.
    state.advanceLaunchEpoch();

    // The rebuild happens while the binding is still held, so the changes above do not each cause
    // their own; the hold ends before the panel is placed and shown.
    m_owner.rebuildContent();
    startingOver.reset();
    placePanel(true);

    m_views.panel->show();
    m_views.panel->raise();
    m_views.panel->activateWindow();
    if (m_services.windowActivation) {
        m_views.panel->makeSticky(*m_services.windowActivation);
        // A native window of 0 skips this focus request and leaves activateWindow() as the only
        // one.
        if (const std::uint32_t window = m_views.panel->nativeWindow(); window != 0)
            m_services.windowActivation->takeFocus(window, userActionTimestamp);
    }
    // Raising the panel may have put it over the editor, which therefore comes forward again;
    // restoreKeyFocus() would do nothing while an editor panel is open.
    if (m_views.editing && m_views.editing->hasEditorPanel())
        m_views.editing->bringEditorForward();
    else
        m_owner.restoreKeyFocus();

    m_owner.scanApplications(false);

    // The order is the precedence: storage, then the hot key, then the binding hot keys. Only the
    // first problem found is shown, since a second toast would replace it.
    for (const std::optional<std::string> *problem :
         {&state.storageProblem(), &state.hotKeyProblem(), &state.bindingHotKeyProblem()}) {
        if (*problem) {
            m_owner.showToast(**problem, true);
            // Set after the toast, because showToast() clears the standing problem at its start.
            m_standingProblem = **problem;
            break;
        }
    }
}

void LauncherPresentationActions::hide(bool reactivatePrevious)
{
    LauncherState &state = m_state;
    // An active picker keeps the panel up, so a caller cannot take for granted that it is hidden
    // afterwards.
    if (!m_views.panel || !m_views.panel->isVisible() || state.pickerActive())
        return;
    if (m_views.editing && m_views.editing->isMenuTracking())
        m_views.editing->cancelMenuTracking();
    state.advanceLaunchEpoch();
    // The editor is hidden here, not closed: when the next show() finds an editor panel, it keeps
    // the query and brings the editor forward.
    if (m_views.editing && m_views.editing->editorPanel())
        m_views.editing->editorPanel()->hide();
    m_views.panel->hide();
    // The panel's backing store, its search's results and their icons' decoding are free once it is hidden.
    releaseFreedMemorySoon();
    if (reactivatePrevious && m_state.previousApp() && m_services.windowActivation) {
        // A window without a known pid counts as foreign and is activated; one of this process is
        // left alone.
        const bool ownProcess =
            m_state.previousApp()->pid && *m_state.previousApp()->pid == QCoreApplication::applicationPid();
        if (!ownProcess)
            m_services.windowActivation->activate(*m_state.previousApp(), 0);
    }
}

void LauncherPresentationActions::refreshPanelIfVisible()
{
    // A hidden panel needs no refresh, since show() rebuilds the content anyway.
    if (m_views.panel && m_views.panel->isVisible())
        m_owner.rebuildContent();
}

void LauncherPresentationActions::placePanel(bool recenter)
{
    constexpr double kCanvasWidth = DarireriController::kCanvasWidth;
    constexpr double kCanvasHeight = DarireriController::kCanvasHeight;
    DarireriPanel *panel = m_views.panel;
    if (!panel)
        return;
    const std::optional<QRect> pointerArea = presentationPointerArea(m_services.screens);
    if (m_state.expanded()) {
        // Expanded, the panel fills the screen it stands on.
        const QScreen *screen = panel->screen();
        const std::optional<QRect> area = screen != nullptr ? std::optional(screen->availableGeometry()) : pointerArea;
        if (!area)
            return;
        panel->coverScreen(*area);
        m_state.setLastSize(QSizeF(area->size()));
        return;
    }
    const QRect visible = pointerArea.value_or(QRect(0, 0, 1920, 1080));
    double x = 0;
    double y = 0;
    // An empty last size means the panel has not been placed yet, so it is centred even when the
    // caller did not ask for it.
    if (recenter || m_state.lastSize().isEmpty()) {
        // Five per cent of the screen above its centre, where the eye rests.
        x = visible.center().x() + 0.5 - kCanvasWidth / 2;
        // On a 1920 by 1080 area at the origin, center() is (959, 539); the shift is 0.05 * 1080 =
        // 54, so the panel's middle lands at (959.5, 485.5) before rounding.
        y = visible.center().y() + 0.5 - kCanvasHeight / 2 - 0.05 * visible.height();
    } else {
        // Keeps the centre where the panel stands now while its size returns to the canvas.
        const QRect frame = panel->geometry();
        x = frame.center().x() + 0.5 - kCanvasWidth / 2;
        y = frame.center().y() + 0.5 - kCanvasHeight / 2;
    }
    // Keeps 10 points free on each side. The far edge is left plus width because QRect::right() is
    // one less. The minimum is applied last, so in an area narrower than the canvas plus 20 the
    // right margin is the one kept.
    x = std::min(std::max(x, visible.left() + 10.0), visible.left() + visible.width() - kCanvasWidth - 10.0);
    y = std::min(std::max(y, visible.top() + 10.0), visible.top() + visible.height() - kCanvasHeight - 10.0);
    panel->setFrame(QRect(int(std::lround(x)), int(std::lround(y)), int(kCanvasWidth), int(kCanvasHeight)));
    m_state.setLastSize(QSizeF(kCanvasWidth, kCanvasHeight));
}

void LauncherPresentationActions::toggleExpanded()
{
    LauncherState &state = m_state;
    if (m_siblings.workbenchQuitting() || !m_views.panel)
        return;
    // An open editor or overlay blocks the change of size, so the panel is not rebuilt underneath
    // it.
    if (m_views.editing && (m_views.editing->hasEditorPanel() || m_views.editing->showsOverlay()))
        return;
    // The content is built for the new size once the frame is in place.
    std::optional<LauncherViewBinding::Hold> resizing(std::in_place, m_binding);
    if (state.expanded()) {
        state.setExpanded(false);
        m_views.panel->setMovableByBackground(true);
        // Without a saved frame the panel keeps its present geometry and last size.
        if (m_floatingFrame) {
            m_views.panel->setFrame(m_floatingFrame->toRect());
            m_state.setLastSize(m_floatingFrame->size());
        }
    } else {
        // Must be read before the state turns expanded; afterwards the geometry may already be the
        // full-screen one, and collapsing would restore that.
        m_floatingFrame = QRectF(m_views.panel->geometry());
        state.setExpanded(true);
        m_views.panel->setMovableByBackground(false);
    }
    // Released before the focus is set, since following the new state may remake the view that
    // receives it.
    resizing.reset();
    m_owner.restoreKeyFocus();
}

void LauncherPresentationActions::enterApplicationsView(std::optional<bool> mode)
{
    LauncherState &state = m_state;
    if (state.draft() || !state.configuration().settings.applicationsEnabled)
        return;
    {
        // The scope ends the hold before restoreKeyFocus(), which picks its target by the search
        // view and the input's window.
        LauncherViewBinding::Hold hold(m_binding);
        state.setSearchView(true);
        // An explicit mode wins; without one the configured default input mode decides.
        state.setTextMode(
            mode.value_or(state.configuration().settings.defaultSearchInputMode == SearchInputMode::text));
    }
    m_owner.restoreKeyFocus();
    if (state.textMode() && m_views.searchInput)
        m_views.searchInput->end(false);
}

void LauncherPresentationActions::restoreKeyFocus()
{
    if (m_siblings.workbenchQuitting() || !m_views.panel)
        return;
    if (m_views.editing && (m_views.editing->showsOverlay() || m_views.editing->hasEditorPanel()))
        return;
    // The search input outlives rebuilds and is re-parented by them, so its window is checked
    // first; when it is not in this panel, the content takes the keys.
    if (m_state.searchView() && m_views.searchInput && m_views.searchInput->window() == m_views.panel)
        m_views.searchInput->setFocus(Qt::OtherFocusReason);
    else if (m_views.content)
        m_views.content->setFocus(Qt::OtherFocusReason);
}

// ----- toasts ----------------------------------------------------------------------------------------------------

int LauncherPresentationActions::toastWidth(const std::string &message, bool withUndo, double canvasWidth)
{
    // Counted in code points, so an emoji is one character and not two UTF-16 units. Ten
    // characters want 180 and get the minimum of 260; twenty with undo get 240 + 60 + 50 = 350.
    // The canvas limit comes last and may go below 260.
    const auto characters = double(QString::fromStdString(message).toUcs4().size());
    const double wanted = std::max(12 * characters + 60 + (withUndo ? 50 : 0), 260.0);
    return int(std::min(wanted, canvasWidth - 80));
}

int LauncherPresentationActions::toastLifetimeMilliseconds(const std::string &message, bool withUndo)
{
    // Characters, not bytes: a sentence reads by what it shows.
    const auto characters = int(QString::fromStdString(message).toUcs4().size());
    // The minimum of 4000 holds up to 66 characters, 67 give 4020; with undo, 8000 holds up to
    // 133.
    return std::max(withUndo ? 8000 : 4000, 60 * characters);
}

CardView *LauncherPresentationActions::toastView() const
{
    return m_toastView.data();
}

void LauncherPresentationActions::removeToast()
{
    // Moves on even when no toast is up, which makes every timer already running stale.
    ++m_toastGeneration;
    m_toastLifetimeMilliseconds = 0;
    if (m_toastView) {
        m_toastView->hide();
        // Deleted on a later turn of the event loop, because the removal may come from the card's
        // own undo button while its click is still being handled.
        m_toastView->deleteLater();
    }
    m_toastView = nullptr;
}

void LauncherPresentationActions::showToast(const std::string &message, bool lasting, std::function<void()> undo)
{
    // Without a background the message is dropped, and the present toast and standing problem stay
    // untouched.
    BackdropView *background = m_views.background;
    if (!background)
        return;
    m_standingProblem.reset();
    removeToast();
    const QSizeF canvas = QSizeF(background->size());
    const int width = toastWidth(message, bool(undo), canvas.width());
    // The card is 48 tall and ends 68 above the bottom, clear of the footer row, which starts 50
    // (floating) or 59 (expanded) above it.
    auto *card =
        new CardView(QRect(int((canvas.width() - width) / 2), int(canvas.height() - 116), width, 48), background);
    card->setObjectName(QStringLiteral("darireri-toast"));
    card->setRadius(11);

    const QString text = QString::fromStdString(message);
    // An alert: the toast shows wherever the focus is, and a screen reader says its whole message as it appears.
    DarireriAccessibility::setAlertText(card, text);
    // The text starts at 15. With undo it ends at width - 75, 7 short of the button at width - 68;
    // without, it leaves 15 on the right.
    const int labelWidth = undo ? width - 90 : width - 30;
    auto *label = new PassthroughLabel(card);
    label->setObjectName(QStringLiteral("darireri-toast-text"));
    label->setGeometry(15, 13, labelWidth, 26);
    QFont font = label->font();
    font.setPixelSize(12);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, Palette::accent());
    label->setPalette(colours);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, labelWidth));
    label->setToolTip(text);
    // The cut line is for the eye; a screen reader is given the whole message.
    label->setAccessibleName(text);

    if (undo) {
        auto *button = new ActionButton(QStringLiteral("撤销"), QString(), QRect(width - 68, 9, 56, 30), {}, card);
        button->setObjectName(QStringLiteral("darireri-toast-undo"));
        // The button keeps its own copy of the undo action, which runs only while the controller
        // still exists.
        QPointer<DarireriController> guard(&m_launcher);
        button->setActionBlock([guard, undo] {
            if (guard)
                undo();
        });
    }
    card->show();
    card->raise();
    m_toastView = card;

    // Read after removeToast() has raised it, so the number belongs to this card alone: if this is
    // 5, the next toast makes it 6 and the timer holding 5 does nothing.
    const int generation = m_toastGeneration;
    // A lasting toast starts no timer and leaves the lifetime at the 0 set by removeToast(); it
    // stays until something removes or replaces it.
    if (!lasting) {
        m_toastLifetimeMilliseconds = toastLifetimeMilliseconds(message, bool(undo));
        QPointer<DarireriController> guard(&m_launcher);
        QTimer::singleShot(m_toastLifetimeMilliseconds, &m_launcher, [guard, generation] {
            if (guard)
                guard->presentationActions().expireToast(generation);
        });
    }
}

void LauncherPresentationActions::expireToast(int generation)
{
    // A later toast (or a rebuild) moved the generation on: this timer's toast is gone already.
    if (generation != m_toastGeneration)
        return;
    removeToast();
}

// ----- view helpers --------------------------------------------------------------------------------------------

PassthroughLabel *LauncherPresentationActions::makeLabel(const QString &text, const QRectF &frame, double fontSize,
                                                         std::optional<QColor> color, Qt::Alignment alignment,
                                                         QWidget *parent)
{
    // Leave the parent out only once the content exists; a label without any host would be a
    // window of its own.
    QWidget *host = parent ? parent : static_cast<QWidget *>(m_views.content.data());
    auto *label = new PassthroughLabel(host);
    label->setGeometry(frame.toRect());
    QFont font = label->font();
    font.setPixelSize(int(std::lround(fontSize)));
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, color.value_or(Palette::ink()));
    label->setPalette(colours);
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, int(frame.width())));
    // Only a cut text needs these; an uncut label already shows and announces all of it.
    if (label->text() != text) {
        label->setToolTip(text);
        label->setAccessibleName(text);
    }
    // Qt does not show a child added to a parent that is already visible, so it is shown
    // explicitly.
    label->show();
    return label;
}

ActionButton *LauncherPresentationActions::makeButton(const QString &title, const QString &symbol, bool primary,
                                                      bool selected, const QRectF &frame, bool border, QWidget *parent,
                                                      std::function<void()> action)
{
    QWidget *host = parent ? parent : static_cast<QWidget *>(m_views.content.data());
    auto *button = new ActionButton(title, symbol, frame.toRect(), {}, host);
    button->setPrimary(primary);
    button->setSelected(selected);
    button->setBorder(border);
    QPointer<DarireriController> guard(&m_launcher);
    // An empty action gives a button that does nothing; calling an empty std::function would
    // throw.
    button->setActionBlock([guard, action = std::move(action)] {
        if (guard && action)
            action();
    });
    button->show();
    return button;
}

ActionButton *LauncherPresentationActions::makeIconButton(const QString &symbol, const QPointF &origin,
                                                          const QString &label, std::function<void()> action)
{
    ActionButton *button =
        makeButton(QString(), symbol, false, false, QRectF(origin, QSizeF(32, 32)), false, nullptr, std::move(action));
    // The button has no title, so the label is its only name for a screen reader and its only
    // explanation on hover.
    button->setAccessibleName(label);
    button->setToolTip(label);
    return button;
}

} // namespace QuorvelDarireri
