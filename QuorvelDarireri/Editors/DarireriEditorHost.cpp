#include "QuorvelDarireri/Editors/DarireriEditorHost.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPopupWindow.h"
#include "QuorvelDarireri/Editors/BindingForm.h"
#include "QuorvelDarireri/Editors/BindingPopoverSurface.h"
#include "QuorvelDarireri/Editors/BindingTypeChooser.h"
#include "QuorvelDarireri/Editors/DarireriEditorCard.h"
#include "QuorvelDarireri/Editors/DarireriEditorPlatform.h"
#include "QuorvelDarireri/NativeViews/CardView.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/DarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/KeyTile.h"
#include "QuorvelDarireri/NativeViews/ShadeView.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>

namespace QuorvelDarireri {

using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

struct DarireriEditorHost::Private
{
    std::unique_ptr<DarireriEditorPlatform> platform;
    BindingFormParts bindingFormParts;
    /// The launcher panel whose hiding and showing the editor panel follows.
    QPointer<QWidget> followedPanel;
    /// Where the presses an editor panel that is a pop-up of the platform is given were meant to go.
    WorkbenchPopupWindow::OutsidePress outsidePress;
    /// The launcher control the shown card opened from, by name: the panel is rebuilt when the card closes, and the
    /// keyboard goes back to the same control of the new one.
    QString openerName;
    QString openerAccessibleName;
};

namespace {

// The first direct child of a card that takes input, as the focus of a freshly shown card.
QWidget *darireriEditorHostFirstControl(QWidget *card)
{
    const auto children = card->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (qobject_cast<QAbstractButton *>(child) || qobject_cast<QLineEdit *>(child) ||
            qobject_cast<QAbstractSlider *>(child) || qobject_cast<QAbstractSpinBox *>(child) ||
            qobject_cast<QComboBox *>(child) || qobject_cast<QPlainTextEdit *>(child) ||
            qobject_cast<QTextEdit *>(child))
            return child;
    }
    return nullptr;
}

/// The program's window shown in `window`, if any.
QWidget *darireriEditorHostWidgetOf(const QWindow *window)
{
    if (window == nullptr)
        return nullptr;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *candidate : windows) {
        if (candidate->windowHandle() == window)
            return candidate;
    }
    return nullptr;
}

} // namespace

DarireriEditorHost::DarireriEditorHost(DarireriPanelOwner &owner, DarireriEditorServices services, QObject *parent)
    : QObject(parent), m_owner(owner), m_services(std::move(services)), d(std::make_unique<Private>())
{
}

DarireriEditorHost::~DarireriEditorHost()
{
    removeOutsideMonitor();
    if (m_card && !m_editorPanel)
        delete m_card.data();
    delete m_editorPanel.data();
    delete m_overlay.data();
}

void DarireriEditorHost::adoptPlatform(std::unique_ptr<DarireriEditorPlatform> platform)
{
    d->platform = std::move(platform);
}

void DarireriEditorHost::setBindingFormParts(const BindingFormParts &parts)
{
    d->bindingFormParts = parts;
}

const BindingFormParts &DarireriEditorHost::bindingFormParts() const
{
    return d->bindingFormParts;
}

DarireriPanel *DarireriEditorHost::editorPanel() const
{
    return m_editorPanel;
}

CardView *DarireriEditorHost::openCard() const
{
    return m_card;
}

ShadeView *DarireriEditorHost::overlay() const
{
    return m_overlay;
}

QMenu *DarireriEditorHost::trackingMenu() const
{
    return m_menu;
}

DarireriEditorCard *DarireriEditorHost::openEditorCard() const
{
    return m_card ? dynamic_cast<DarireriEditorCard *>(m_card.data()) : nullptr;
}

BindingPopoverSurface *DarireriEditorHost::surface() const
{
    return m_editorPanel ? m_editorPanel->findChild<BindingPopoverSurface *>(QString(), Qt::FindDirectChildrenOnly)
                         : nullptr;
}

bool DarireriEditorHost::hasOpenCard() const
{
    return !m_card.isNull() || !m_overlay.isNull();
}

BindingForm *DarireriEditorHost::bindingForm() const
{
    return qobject_cast<BindingForm *>(m_card.data());
}

bool DarireriEditorHost::hasUnsavedChanges() const
{
    const DarireriEditorCard *card = openEditorCard();
    return card && card->hasUnsavedChanges();
}

QWidget *DarireriEditorHost::anchorForKey(const std::string &key) const
{
    QWidget *content = m_owner.contentSurface();
    if (!content)
        return nullptr;
    // The list mode and hidden keys have no tile.
    const auto children = content->findChildren<KeyTile *>(QString(), Qt::FindDirectChildrenOnly);
    for (KeyTile *tile : children) {
        if (tile->key() == key)
            return tile;
    }
    return nullptr;
}

void DarireriEditorHost::showKeyCard(const std::string &key, QWidget *anchor)
{
    if (m_owner.isQuitting() || m_owner.isPickerActive())
        return;
    closeEditor(false);
    auto *chooser = new BindingTypeChooser(m_owner, *this, key);
    presentEditor(chooser, anchor, EditorPlacement::automatic);
}

void DarireriEditorHost::showBindingEditor(const std::string &key, std::optional<TargetKind> kind,
                                           std::optional<LaunchTarget> target, QWidget *anchor)
{
    if (m_owner.isQuitting() || m_owner.isPickerActive())
        return;
    QWidget *tile = anchorForKey(key);
    if (!kind) {
        const auto &bindings = m_owner.editingBindings();
        const auto found = bindings.find(key);
        if (found == bindings.end() && tile) {
            showKeyCard(key, tile);
            return;
        }
        kind = found == bindings.end() ? TargetKind::app : found->second.target.kind;
    }
    closeEditor(false);
    const bool bindsAtOnce = target.has_value();
    const bool fileLike = *kind == TargetKind::file || *kind == TargetKind::folder || *kind == TargetKind::shell;
    const bool boundTargetMissing = fileLike && !target && boundTargetIsMissing(key, *kind);
    auto *form = new BindingForm(m_owner, *this, key, *kind, std::move(target), d->bindingFormParts);
    m_card = form;
    QWidget *at = anchor ? anchor : tile ? tile : m_owner.contentSurface();
    if (boundTargetMissing) {
        // A chooser opening out of the blue says nothing of why: the form says first that the bound item is gone,
        // with "重新选择" focused, so Return opens the chooser and "取消" leaves the binding as it is.
        presentEditor(form, at, EditorPlacement::automatic);
        form->showError(QString::fromUtf8(kMissingTargetMessage));
        if (QWidget *focus = form->initialFocusView())
            focus->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (fileLike) {
        // These open the disk picker first; the form appears only when it has something to show.
        form->pickTargetFromDisk();
        return;
    }
    presentEditor(form, at, EditorPlacement::automatic);
    QPointer<BindingForm> guard(form);
    form->loadChoices();
    if (guard && m_editorPanel)
        guard->initialFocusView()->setFocus(Qt::OtherFocusReason);
    if (guard && bindsAtOnce)
        guard->save();
}

bool DarireriEditorHost::boundTargetIsMissing(const std::string &key, TargetKind kind) const
{
    const auto &bindings = m_owner.editingBindings();
    const auto found = bindings.find(key);
    if (found == bindings.end() || found->second.target.kind != kind || !m_services.resolveURL)
        return false;
    return !m_services.resolveURL(found->second.target).has_value();
}

void DarireriEditorHost::presentAgainIfHidden(BindingForm &form)
{
    if (m_owner.isQuitting() || m_editorPanel)
        return;
    if (m_card != &form)
        return;
    QWidget *anchor = anchorForKey(form.sourceKey());
    presentEditor(&form, anchor ? anchor : m_owner.contentSurface(), EditorPlacement::automatic);
}

void DarireriEditorHost::showBindingHotKeyEditor(const std::string &key)
{
    if (m_owner.isQuitting() || m_owner.isPickerActive())
        return;
    if (!m_owner.editingBindings().count(key) || !cardMakers.hotKeyForm)
        return;
    closeEditor(false);
    CardView *form = cardMakers.hotKeyForm(m_owner, *this, key);
    if (!form)
        return;
    m_card = form;
    presentEditor(form, m_owner.contentSurface(), EditorPlacement::centered);
}

void DarireriEditorHost::presentWebVariableForm(const LaunchTarget &webTarget,
                                                std::function<void(std::optional<std::string>)> completion)
{
    if (m_owner.isQuitting() || m_owner.isPickerActive() || !cardMakers.webVariableForm) {
        if (completion)
            completion(std::nullopt);
        return;
    }
    closeEditor(false);
    CardView *form = nullptr;
    try {
        form = cardMakers.webVariableForm(m_owner, *this, webTarget, completion);
    } catch (const std::exception &error) {
        // An address that is no template cannot ask for anything: say why and give up the launch.
        m_owner.showToast(error.what(), false);
        if (completion)
            completion(std::nullopt);
        return;
    }
    // A maker that could not make the form has answered the completion itself.
    if (!form)
        return;
    m_card = form;
    presentEditor(form, m_owner.contentSurface(), EditorPlacement::automatic);
}

void DarireriEditorHost::showScanDirectories()
{
    if (m_owner.isQuitting() || m_owner.isPickerActive() || !cardMakers.scanDirectoriesCard)
        return;
    closeEditor(false);
    if (CardView *card = cardMakers.scanDirectoriesCard(m_owner, *this)) {
        m_card = card;
        presentEditor(card, m_owner.contentSurface(), EditorPlacement::centered);
    }
}

void DarireriEditorHost::showOpacityCard(QWidget *anchor)
{
    if (m_owner.isQuitting() || m_owner.isPickerActive() || !cardMakers.opacityCard)
        return;
    if (hasOpenCard()) {
        requestCloseEditor();
        if (hasOpenCard())
            return;
    }
    closeEditor(false);
    if (CardView *card = cardMakers.opacityCard(m_owner, *this)) {
        m_card = card;
        presentEditor(card, anchor, EditorPlacement::anchored);
        if (m_editorPanel)
            m_editorPanel->setAccessibleName(QStringLiteral("界面不透明度"));
    }
}

void DarireriEditorHost::presentEditor(CardView *card, QWidget *anchor, EditorPlacement placement)
{
    if (!card)
        return;
    if (m_owner.isQuitting()) {
        if (m_card != card)
            card->deleteLater();
        return;
    }
    DarireriEditorCard *editorCard = dynamic_cast<DarireriEditorCard *>(card);
    if (placement == EditorPlacement::automatic)
        placement = editorCard ? editorCard->automaticPlacement() : EditorPlacement::anchored;
    const bool centred = placement == EditorPlacement::centered;
    const double radius =
        editorCard ? editorCard->popoverCornerRadius(centred, card->radius()) : (centred ? card->radius() : 20);

    DarireriPanel *launcher = m_owner.launcherPanel();
    // The opener is a control of the launcher panel that the keyboard reaches; a card that follows another (a
    // chooser's form, anchored anew or at the panel) keeps the opener of the first.
    const bool control = anchor != nullptr && anchor != m_owner.contentSurface() && launcher != nullptr &&
                         launcher->isAncestorOf(anchor) && (anchor->focusPolicy() & Qt::TabFocus);
    if (control) {
        d->openerName = anchor->objectName();
        d->openerAccessibleName = anchor->accessibleName();
    }
    if (!anchor)
        anchor = m_owner.contentSurface();
    const QRectF anchorRect = anchor ? QRectF(QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size())) : QRectF();
    QScreen *screen = launcher ? launcher->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QRectF visible = screen ? QRectF(screen->availableGeometry())
                            : (launcher ? QRectF(launcher->frameGeometry()) : QRectF(0, 0, 1280, 800));
    if (screen && launcher && WorkbenchPopupWindow::usesPlatformPopups()) {
        // Where the compositor places top-levels, the program sees its launcher at the screen's corner, wherever it
        // stands; the compositor centres it on its output, so the card keeps inside an output centred on it.
        visible.moveCenter(QRectF(launcher->mapToGlobal(QPoint(0, 0)), QSizeF(launcher->size())).center());
    }

    m_card = card;
    auto *surface = new BindingPopoverSurface(card, !centred, radius);
    const EditorPlacementResult placed = placeEditor(anchorRect, visible, surface->size(), centred);
    surface->setArrow(placed.pointsUp, placed.arrowX);

    auto *panel = new DarireriPanel(launcher);
    panel->setObjectName(QStringLiteral("DarireriEditorPanel"));
    // The card's window is a window of its own for assistive technology: it carries the card's name.
    panel->setWindowTitle(card->accessibleName());
    panel->setGeometry(QRect(placed.origin.toPoint(), surface->size()));
    panel->setContentView(surface);
    // Where no compositor blends the window's edges, the window itself takes the card's shape with its arrow.
    if (!Palette::translucentWindows())
        panel->setMask(surface->opaqueWindowShape());
    m_editorPanel = panel;
    surface->show();
    panel->show();
    panel->raise();
    // A pop-up of the platform takes the keys while it is open without being activated.
    if (panel->windowType() != Qt::Popup)
        panel->activateWindow();
    if (launcher) {
        d->followedPanel = launcher;
        launcher->installEventFilter(this);
    }
    installOutsideMonitor();

    if (!qobject_cast<BindingForm *>(card)) {
        QWidget *focus = editorCard ? editorCard->initialFocusView() : nullptr;
        if (!focus)
            focus = darireriEditorHostFirstControl(card);
        if (focus)
            focus->setFocus(Qt::OtherFocusReason);
    }
}

void DarireriEditorHost::closeEditor(bool refocus)
{
    if (m_owner.isPickerActive())
        return;
    QPointer<CardView> card = m_card;
    m_card = nullptr;
    if (card) {
        if (auto *editorCard = dynamic_cast<DarireriEditorCard *>(card.data()))
            editorCard->cardClosing();
    }
    if (m_editorPanel) {
        removeOutsideMonitor();
        DarireriPanel *panel = m_editorPanel;
        m_editorPanel = nullptr;
        panel->hide();
        WorkbenchPopupWindow::restoreActiveWindow(m_owner.launcherPanel());
        panel->close();
        panel->deleteLater();
    } else if (card) {
        // A file-like binding form waits for its picker without a panel.
        card->deleteLater();
    }
    if (d->followedPanel)
        d->followedPanel->removeEventFilter(this);
    d->followedPanel = nullptr;
    if (m_overlay) {
        ShadeView *overlay = m_overlay;
        m_overlay = nullptr;
        overlay->hide();
        overlay->deleteLater();
    }
    if (refocus && !m_owner.isQuitting()) {
        m_owner.rebuildContent();
        if (DarireriPanel *launcher = m_owner.launcherPanel()) {
            launcher->show();
            launcher->raise();
            launcher->activateWindow();
        }
        m_owner.restoreKeyFocus();
        focusCardOpener();
        d->openerName.clear();
        d->openerAccessibleName.clear();
    }
}

void DarireriEditorHost::focusCardOpener()
{
    DarireriPanel *launcher = m_owner.launcherPanel();
    if (launcher == nullptr || (d->openerName.isEmpty() && d->openerAccessibleName.isEmpty()))
        return;
    // Only where the close left the keyboard on the panel's own surface: a view change meanwhile (the search field
    // of the applications view) keeps its own place.
    QWidget *focused = launcher->focusWidget();
    if (focused != nullptr && focused != m_owner.contentSurface() && focused != launcher)
        return;
    for (QWidget *candidate : launcher->findChildren<QWidget *>()) {
        const bool same = !d->openerName.isEmpty() ? candidate->objectName() == d->openerName
                                                   : candidate->accessibleName() == d->openerAccessibleName;
        if (same && candidate->isVisibleTo(launcher) && candidate->isEnabled() &&
            (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void DarireriEditorHost::requestCloseEditor()
{
    if (m_owner.isPickerActive())
        return;
    if (DarireriEditorCard *card = openEditorCard(); card && card->interceptCloseRequest())
        return;
    closeEditor(true);
}

bool DarireriEditorHost::saveForQuit()
{
    DarireriEditorCard *card = openEditorCard();
    if (!card)
        return true;
    if (!bindingForm() && !card->hasUnsavedChanges())
        return true;
    if (!card->saveForQuit())
        return false;
    return m_card.isNull();
}

bool DarireriEditorHost::bringEditorForward()
{
    if (!m_editorPanel)
        return false;
    // A pop-up made while a dialog is modal would stand over the dialog and take its input (or, mapped as the
    // dialog's parent maps, be refused by the compositor): the card stays ordered out and comes back with the
    // launcher once the dialog is answered.
    if (m_editorPanel->windowType() == Qt::Popup && QApplication::activeModalWidget() != nullptr)
        return true;
    // A pop-up grabs the keyboard where the compositor has it as the pop-up is made, and the compositor moves the
    // keyboard nowhere while the pop-up stands: made before the launcher has the keyboard (the launcher shown again
    // while the user is in another window, a dialog just answered), it would leave the keys in that other window,
    // out of the card's and the launcher's reach. The card stays ordered out and comes back as the launcher takes
    // the keyboard (see the launcher's activation in eventFilter).
    if (m_editorPanel->windowType() == Qt::Popup && d->followedPanel &&
        QGuiApplication::focusWindow() != d->followedPanel->windowHandle())
        return true;
    m_editorPanel->show();
    m_editorPanel->raise();
    if (m_editorPanel->windowType() != Qt::Popup)
        m_editorPanel->activateWindow();
    return true;
}

void DarireriEditorHost::reloadChoices()
{
    if (BindingForm *form = bindingForm())
        form->reloadChoiceList();
}

bool DarireriEditorHost::recordHotKey(const ZazovoruVoda::BindingHotKey &combination)
{
    if (!m_editorPanel || !m_editorPanel->isVisible())
        return false;
    DarireriEditorCard *card = openEditorCard();
    return card && card->isRecordingHotKey() && card->recordHotKey(combination);
}

void DarireriEditorHost::installOutsideMonitor()
{
    if (m_monitorInstalled)
        return;
    qApp->installEventFilter(this);
    m_monitorInstalled = true;
}

void DarireriEditorHost::removeOutsideMonitor()
{
    if (!m_monitorInstalled)
        return;
    qApp->removeEventFilter(this);
    m_monitorInstalled = false;
}

bool DarireriEditorHost::eventFilter(QObject *watched, QEvent *event)
{
    d->outsidePress.note(watched, event);
    if (watched == d->followedPanel && m_editorPanel) {
        // Hiding the launcher only orders the editor panel out: the card and its edits survive.
        if (event->type() == QEvent::Hide) {
            m_editorPanel->hide();
        } else if (event->type() == QEvent::Show) {
            // The launcher's show event comes before its window is mapped: a card mapped now would be mapped
            // first, stacked beneath the launcher and no transient of it. It comes forward once the launcher is up.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_editorPanel && d->followedPanel && d->followedPanel->isVisible())
                        bringEditorForward();
                },
                Qt::QueuedConnection);
        } else if (event->type() == QEvent::WindowActivate && m_editorPanel->windowType() == Qt::Popup &&
                   !m_editorPanel->isVisible() && d->followedPanel->isVisible()) {
            // A pop-up of the platform closes when another window comes forward; its card comes back with the
            // launcher.
            bringEditorForward();
        }
    }
    if (watched == m_editorPanel.data() && event->type() == QEvent::Close) {
        // The platform closed the pop-up (another program or one of this program's dialogs came forward): the card
        // survives it, ordered out, as behind a hidden launcher; the interface-opacity card closes as on any click
        // in another window.
        if (DarireriEditorCard *card = openEditorCard(); card && card->closesOnClicksInOtherWindows())
            QMetaObject::invokeMethod(
                this,
                [this, panel = QPointer<DarireriPanel>(m_editorPanel)] {
                    if (panel && panel == m_editorPanel)
                        closeEditor(false);
                },
                Qt::QueuedConnection);
    }
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        return handleOutsideClick(watched, event);
    return QObject::eventFilter(watched, event);
}

bool DarireriEditorHost::handleOutsideClick(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType() || !m_editorPanel)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton && mouse->button() != Qt::RightButton)
        return false;
    // A click that passes may reach the monitor again as it propagates to parent widgets; every branch below
    // gives the same answer the second time.
    auto *widget = static_cast<QWidget *>(watched);
    QWidget *window = widget->window();
    // An editor panel that is a pop-up of the platform is given every press, also those meant for another window;
    // where the compositor does not say which, the press was on the launcher the pop-up stands on.
    const bool outside = WorkbenchPopupWindow::OutsidePress::isOutside(*m_editorPanel, *widget, *event);
    QWindow *target = outside ? d->outsidePress.target(*m_editorPanel) : nullptr;
    if (outside)
        window = target != nullptr ? darireriEditorHostWidgetOf(target) : m_owner.launcherPanel();
    if (window == m_editorPanel.data())
        return false;
    if (m_owner.isPickerActive())
        return false;
    if (window && window == m_owner.launcherPanel()) {
        requestCloseEditor();
        // A card that asks before it goes keeps the keyboard for its question, which the click on the launcher
        // would otherwise have taken.
        if (hasOpenCard())
            bringEditorForward();
        return true;
    }
    if (DarireriEditorCard *card = openEditorCard(); card && card->closesOnClicksInOtherWindows())
        closeEditor(false);
    if (outside) {
        // A pop-up cannot stay open over a press in another window: the card is ordered out (it comes back with
        // the launcher) and the press does its ordinary work there.
        if (m_editorPanel)
            m_editorPanel->hide();
        WorkbenchPopupWindow::OutsidePress::handOn(target, *mouse);
        return true;
    }
    return false;
}

} // namespace QuorvelDarireri
