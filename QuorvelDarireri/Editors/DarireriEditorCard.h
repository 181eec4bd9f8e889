#pragma once

#include "QuorvelDarireri/Editors/EditorPlacement.h"

#include "ZazovoruVoda/Launcher/BindingHotKey.h"

#include <vector>

class QKeyEvent;
class QWidget;

namespace QuorvelDarireri {

class CardView;

/// What the editor host asks of the card it shows in its popover: the binding form, the binding type chooser, the
/// per-binding hot-key form, the scan-directories card, the web-variable form and the interface-opacity card.
/// Each card class derives from `CardView` and from this interface; the defaults suit a card without edits.
class DarireriEditorCard
{
public:
    virtual ~DarireriEditorCard() = default;

    /// The card's own view.
    virtual CardView *cardView() = 0;

    /// Offered every key press while the card is open, before Return, Tab and Escape are handled for it.
    /// True when the card consumed the key.
    virtual bool handleCardKeyDown(const QKeyEvent &) { return false; }
    /// The views Tab and Shift-Tab cycle through, in order (hidden and disabled ones are skipped by the host).
    virtual std::vector<QWidget *> tabFocusViews() const = 0;
    /// The view that takes the keyboard focus when the card is shown; none lets the host take the card's first
    /// direct child control.
    virtual QWidget *initialFocusView() { return nullptr; }

    /// The card holds edits that a close would lose.
    virtual bool hasUnsavedChanges() const { return false; }
    /// The user asked to close (Escape, a click on the launcher, a close button). True when the card took the
    /// request over (it shows its own prompt, or closes itself); false lets the host close it at once.
    virtual bool interceptCloseRequest() { return false; }
    /// Escape while the card shows an in-card confirmation: removes it and answers true.
    virtual bool dismissConfirmation() { return false; }
    /// Saves the card's edits for a quit. The host goes on only when the card has closed afterwards.
    virtual bool saveForQuit() { return true; }
    /// The host is closing the card: cancel background work, answer a waiting caller.
    virtual void cardClosing() {}

    /// The placement `automatic` resolves to for this card.
    virtual EditorPlacement automaticPlacement() const { return EditorPlacement::anchored; }
    /// The popover's corner radius; `ownRadius` is the card's own radius.
    virtual double popoverCornerRadius(bool centred, double ownRadius) const { return centred ? ownRadius : 20; }
    /// A click into another window of the program closes this card (the interface-opacity card).
    virtual bool closesOnClicksInOtherWindows() const { return false; }

    /// The card's hot-key recorder is waiting for a combination.
    virtual bool isRecordingHotKey() const { return false; }
    /// A recording card takes `combination` (a registered global hot key fired); false when it does not record.
    virtual bool recordHotKey(const ZazovoruVoda::BindingHotKey &) { return false; }
};

} // namespace QuorvelDarireri
