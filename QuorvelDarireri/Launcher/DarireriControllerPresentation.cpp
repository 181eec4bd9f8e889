/*
 * Shows, hides, places and expands the launcher panel, and builds the toasts, labels and buttons
 * drawn on it. Showing goes from choosing the view, through rebuilding and placing the content, to
 * taking the focus, starting a scan and reporting a stored problem. Both show() and a hide() that
 * takes effect advance the launch epoch, which makes the results of earlier launches stale. Toasts
 * use a counter of their own in the same way, so an old timer cannot remove a newer toast.
 */
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/BackdropView.h"
#include "QuorvelDarireri/NativeViews/CardView.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/PassthroughLabel.h"
#include "QuorvelDarireri/NativeViews/SearchTextView.h"

#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

/// The screen under the pointer; else the primary screen; else the first.
QScreen *presentationPointerScreen()
{
    if (QScreen *screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen;
    if (QScreen *screen = QGuiApplication::primaryScreen())
        return screen;
    const auto screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.front();
}

} // namespace

QSizeF DarireriController::currentCanvasSize() const
{
    return canvasSize(visibleScreenSize());
}

// Uses the panel's own screen first and the pointer's screen next; with no screen at all, the
// standard canvas size stands in.
QSizeF DarireriController::visibleScreenSize() const
{
    const QScreen *screen = panel ? panel->screen() : nullptr;
    if (screen == nullptr)
        screen = presentationPointerScreen();
    return screen ? QSizeF(screen->availableGeometry().size()) : QSizeF(kCanvasWidth, kCanvasHeight);
}

// ----- showing and hiding -------------------------------------------------------------------------------------

void DarireriController::show()
{
    show(0);
}

// May be called while the panel is already up: it then keeps the query and view, but still
// rebuilds, recentres and takes the focus.
void DarireriController::show(std::uint32_t userActionTimestamp)
{
    if (isQuitting() || !panel)
        return;
    if (workbenchController())
        workbenchController()->cancelPendingActivation();

    // Only for the step from hidden to visible. On a panel already in front, this would record the
    // panel itself as the previous window and wipe what the user had typed.
    if (!panel->isVisible()) {
        // Possibly one of our own windows (the workbench): hiding then gives the focus to nobody else.
        previousApp = windowActivation ? windowActivation->activeWindow() : std::nullopt;
        // An open card or an edit draft is unfinished work, so the view it belongs to is kept
        // instead of being reset to the defaults.
        const bool cardOpen = editing && (editing->showsOverlay() || editing->hasEditorPanel());
        if (!cardOpen && !m_state.draft()) {
            const DarireriSettings &settings = m_state.configuration().settings;
            // With actions disabled, the search view is the only choice, whatever the default
            // says. With actions enabled, a default of applications counts only if applications
            // are enabled too; otherwise the key view opens.
            m_state.setSearchView(
                !settings.actionsEnabled ||
                (settings.defaultView == DarireriDefaultView::applications && settings.applicationsEnabled));
            m_state.setTextMode(settings.defaultSearchInputMode == SearchInputMode::text);
            m_state.setQuery({});
            if (searchInput)
                searchInput->setText(QString());
            resetSelection();
        }
    }
    m_state.advanceLaunchEpoch();

    // Content and position are settled before panel->show(), so the panel does not appear with old
    // content or in its old place.
    rebuildContent();
    placePanel(true);

    panel->show();
    panel->raise();
    panel->activateWindow();
    if (windowActivation) {
        panel->makeSticky(*windowActivation);
        // A zero id means there is no native window yet to hand the focus to.
        if (const std::uint32_t window = panel->nativeWindow(); window != 0)
            windowActivation->takeFocus(window, userActionTimestamp);
    }
    if (editing && editing->hasEditorPanel())
        editing->bringEditorForward();
    else
        restoreKeyFocus();

    scanApplications(false);

    // Each toast replaces the one before it, so only the first problem found is shown, with
    // storage ahead of the two hot key problems. This comes after rebuildContent(), since a
    // rebuild also ends a toast.
    for (const std::optional<std::string> *problem :
         {&m_state.storageProblem(), &m_state.hotKeyProblem(), &m_state.bindingHotKeyProblem()}) {
        if (*problem) {
            showToast(**problem, true);
            break;
        }
    }
}

void DarireriController::hide(bool reactivatePrevious)
{
    if (!panel || !panel->isVisible() || m_state.pickerActive())
        return;
    if (editing && editing->isMenuTracking())
        editing->cancelMenuTracking();
    // Comes after the early return on purpose: hiding a panel that is already hidden leaves a
    // launch started by hot key valid, and its result is still handled.
    m_state.advanceLaunchEpoch();
    // Hidden, not closed, so the next show() can bring the same editor forward again.
    if (editing && editing->editorPanel())
        editing->editorPanel()->hide();
    panel->hide();
    if (reactivatePrevious && previousApp && windowActivation) {
        // When the previous window belongs to this process, such as the workbench, it is not
        // reactivated. A window without a known process id counts as foreign and is activated.
        const bool ownProcess = previousApp->pid && *previousApp->pid == ::getpid();
        if (!ownProcess)
            windowActivation->activate(*previousApp, 0);
    }
}

void DarireriController::refreshPanelIfVisible()
{
    if (panel && panel->isVisible())
        rebuildContent();
}

// An expanded panel fills the free area of the screen it is on. A floating one gets the canvas
// size and is either centred on the pointer's screen or kept around its present centre, then
// pushed inside that screen.
void DarireriController::placePanel(bool recenter)
{
    if (!panel)
        return;
    QScreen *pointerScreen = presentationPointerScreen();
    if (m_state.expanded()) {
        QScreen *screen = panel->screen() ? panel->screen() : pointerScreen;
        if (screen == nullptr)
            return;
        const QRect visible = screen->availableGeometry();
        panel->setGeometry(visible);
        lastSize = QSizeF(visible.size());
        return;
    }
    const QRect visible = pointerScreen ? pointerScreen->availableGeometry() : QRect(0, 0, 1920, 1080);
    double x = 0;
    double y = 0;
    // An empty lastSize means the panel has not been placed yet, so its present geometry is no
    // basis for a centre.
    if (recenter || lastSize.isEmpty()) {
        // Five per cent of the screen above its centre, where the eye rests.
        x = visible.center().x() + 0.5 - kCanvasWidth / 2;
        // QRect::center() rounds down, giving 539 for rows 0 to 1079, and the 0.5 puts the lost
        // half back. On that height the five per cent lifts the panel by 54 pixels.
        y = visible.center().y() + 0.5 - kCanvasHeight / 2 - 0.05 * visible.height();
    } else {
        const QRect frame = panel->geometry();
        x = frame.center().x() + 0.5 - kCanvasWidth / 2;
        y = frame.center().y() + 0.5 - kCanvasHeight / 2;
    }
    // Keeps ten pixels free on each side: on a screen 1920 wide starting at 0, x runs from 10 to
    // 1910 less the canvas width. The outer min has the last word, so on a screen too small for
    // both margins the far edge decides.
    x = std::min(std::max(x, visible.left() + 10.0), visible.left() + visible.width() - kCanvasWidth - 10.0);
    y = std::min(std::max(y, visible.top() + 10.0), visible.top() + visible.height() - kCanvasHeight - 10.0);
    panel->setGeometry(QRect(int(std::lround(x)), int(std::lround(y)), int(kCanvasWidth), int(kCanvasHeight)));
    lastSize = QSizeF(kCanvasWidth, kCanvasHeight);
}

void DarireriController::toggleExpanded()
{
    if (isQuitting() || !panel)
        return;
    if (editing && (editing->hasEditorPanel() || editing->showsOverlay()))
        return;
    if (m_state.expanded()) {
        m_state.setExpanded(false);
        panel->setMovableByBackground(true);
        if (floatingFrame) {
            panel->setGeometry(floatingFrame->toRect());
            lastSize = floatingFrame->size();
        }
    } else {
        // This frame is what the other branch puts back on collapse, so it has to be taken while
        // the panel still has its floating geometry.
        floatingFrame = QRectF(panel->geometry());
        m_state.setExpanded(true);
        panel->setMovableByBackground(false);
    }
    rebuildContent();
    restoreKeyFocus();
}

void DarireriController::enterApplicationsView(std::optional<bool> mode)
{
    if (m_state.draft() || !m_state.configuration().settings.applicationsEnabled)
        return;
    m_state.setSearchView(true);
    // Without an explicit mode the configured default input mode applies; showApplicationsView
    // passes the current mode to keep it.
    m_state.setTextMode(
        mode.value_or(m_state.configuration().settings.defaultSearchInputMode == SearchInputMode::text));
    rebuildContent();
    restoreKeyFocus();
    if (m_state.textMode() && searchInput)
        searchInput->end(false);
}

void DarireriController::showSearchView(std::optional<bool> mode)
{
    enterApplicationsView(mode);
}

void DarireriController::restoreKeyFocus()
{
    if (isQuitting() || !panel)
        return;
    // An open overlay or editor card keeps the focus; taking it away would interrupt typing there.
    if (editing && (editing->showsOverlay() || editing->hasEditorPanel()))
        return;
    // The search field may exist without being in this panel's window; the content then takes the
    // focus instead.
    if (m_state.searchView() && searchInput && searchInput->window() == panel)
        searchInput->setFocus(Qt::OtherFocusReason);
    else if (content)
        content->setFocus(Qt::OtherFocusReason);
}

// ----- toasts ----------------------------------------------------------------------------------------------------

int DarireriController::toastWidth(const std::string &message, bool withUndo, double canvasWidth)
{
    // Counts code points rather than UTF-16 units, so an emoji outside the basic plane counts
    // once. Ten characters give 180 and are raised to 260; thirty with an undo button give 470,
    // which a canvas 500 wide cuts to 420.
    const auto characters = double(QString::fromStdString(message).toUcs4().size());
    const double wanted = std::max(12 * characters + 60 + (withUndo ? 50 : 0), 260.0);
    return int(std::min(wanted, canvasWidth - 80));
}

void DarireriController::removeToast()
{
    // Raised even when no toast is up, so any expiry timer still running no longer matches.
    ++toastGeneration;
    m_toastLifetimeMilliseconds = 0;
    if (toastView) {
        toastView->hide();
        // Deferred deletion lets a toast be removed from inside the click handler of its own undo
        // button.
        toastView->deleteLater();
    }
    toastView = nullptr;
}

// Needs the background as parent and does nothing without it. A lasting toast gets no timer and
// stays until another toast or a removal ends it.
void DarireriController::showToast(const std::string &message, bool lasting, std::function<void()> undo)
{
    if (!background)
        return;
    removeToast();
    const QSizeF canvas = QSizeF(background->size());
    const int width = toastWidth(message, bool(undo), canvas.width());
    // Centred across the canvas; starting 116 above the bottom with a height of 48, it leaves 68
    // pixels free below.
    auto *card =
        new CardView(QRect(int((canvas.width() - width) / 2), int(canvas.height() - 116), width, 48), background);
    card->setObjectName(QStringLiteral("darireri-toast"));
    card->setRadius(11);

    const QString text = QString::fromStdString(message);
    // With an undo button the label ends 75 pixels before the right edge and the button starts at
    // 68, leaving a gap of 7. Without one, 15 pixels stay free on both sides.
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

    if (undo) {
        auto *button = new ActionButton(QStringLiteral("撤销"), QString(), QRect(width - 68, 9, 56, 30), {}, card);
        button->setObjectName(QStringLiteral("darireri-toast-undo"));
        QPointer<DarireriController> guard(this);
        button->setActionBlock([guard, undo] {
            if (guard)
                undo();
        });
    }
    card->show();
    card->raise();
    toastView = card;

    // Read after removeToast() has raised the counter, so it matches until the next removal.
    const int generation = toastGeneration;
    if (!lasting) {
        // Twice the time when there is something to undo: 8 seconds instead of 4.
        m_toastLifetimeMilliseconds = undo ? 8000 : 4000;
        QPointer<DarireriController> guard(this);
        QTimer::singleShot(m_toastLifetimeMilliseconds, this, [guard, generation] {
            if (guard)
                guard->expireToast(generation);
        });
    }
}

void DarireriController::expireToast(int generation)
{
    // A later toast (or a rebuild) moved the generation on: this timer's toast is gone already.
    if (generation != toastGeneration)
        return;
    removeToast();
}

// ----- view helpers --------------------------------------------------------------------------------------------

PassthroughLabel *DarireriController::makeLabel(const QString &text, const QRectF &frame, double fontSize,
                                                std::optional<QColor> color, Qt::Alignment alignment, QWidget *parent)
{
    // With no parent given, the label becomes a child of the current content and is deleted along
    // with it.
    QWidget *host = parent ? parent : static_cast<QWidget *>(content.data());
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
    // The tooltip carries the full text only when the label had to be shortened.
    if (label->text() != text)
        label->setToolTip(text);
    // Qt leaves a child hidden when it is added to a parent that is already visible, so it must be
    // shown explicitly.
    label->show();
    return label;
}

ActionButton *DarireriController::makeButton(const QString &title, const QString &symbol, bool primary, bool selected,
                                             const QRectF &frame, bool border, QWidget *parent,
                                             std::function<void()> action)
{
    QWidget *host = parent ? parent : static_cast<QWidget *>(content.data());
    auto *button = new ActionButton(title, symbol, frame.toRect(), {}, host);
    button->setPrimary(primary);
    button->setSelected(selected);
    button->setBorder(border);
    QPointer<DarireriController> guard(this);
    // The click does nothing once the controller is gone or when no action was given, so callers
    // may pass an empty function.
    button->setActionBlock([guard, action = std::move(action)] {
        if (guard && action)
            action();
    });
    button->show();
    return button;
}

ActionButton *DarireriController::makeIconButton(const QString &symbol, const QPointF &origin, const QString &label,
                                                 std::function<void()> action)
{
    ActionButton *button =
        makeButton(QString(), symbol, false, false, QRectF(origin, QSizeF(32, 32)), false, nullptr, std::move(action));
    // The button has no title, so the label is given to assistive tools and to the tooltip
    // instead.
    button->setAccessibleName(label);
    button->setToolTip(label);
    return button;
}

} // namespace QuorvelDarireri
