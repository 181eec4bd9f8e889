/*
 * Plays the host of cards, menus and editors with a few flags in place of widgets. Opening a card
 * sets `open`, and closing it or saving for quit clears it, so a controller that asks again sees
 * the effect of its own calls. A popped-up menu is copied into plain data, and the item the test
 * named beforehand is triggered at once. Tests set the answers first, run the controller, then
 * read `calls`, `lastMenu` and `recorded`.
 */
#pragma once

#include "QuorvelDarireri/NativeViews/DarireriEditing.h"

#include <QAction>
#include <QMenu>
#include <string>
#include <vector>

namespace QuorvelDarireriTests {

/// A card host stand-in for controller tests: records every call in `calls` and answers what the test set.
class FakeDarireriEditing : public QuorvelDarireri::DarireriEditing
{
public:
    void showKeyCard(const std::string &key, QWidget *) override
    {
        calls.push_back("showKeyCard|" + key);
        open = true;
    }
    void showBindingEditor(const std::string &key, std::optional<ZazovoruVoda::TargetKind>,
                           std::optional<ZazovoruVoda::LaunchTarget>, QWidget *) override
    {
        calls.push_back("showBindingEditor|" + key);
        open = true;
    }
    void presentWebVariableForm(const ZazovoruVoda::LaunchTarget &target,
                                std::function<void(std::optional<std::string>)> completion) override
    {
        calls.push_back("presentWebVariableForm|" + target.location);
        // Held until the test calls it, with a text or with nullopt; a second form replaces the
        // first one's completion. `open` stays as it was, so the form does not count as an open
        // card.
        webCompletion = std::move(completion);
    }
    void showKeyboardHelp() override { calls.push_back("showKeyboardHelp"); }
    void showScanDirectories() override { calls.push_back("showScanDirectories"); }
    void showOpacityCard(QWidget *) override { calls.push_back("showOpacityCard"); }
    void showKeyDisplayMenu(QWidget *) override { calls.push_back("showKeyDisplayMenu"); }
    void showResultMenu(const ZazovoruVoda::SearchEntry &, QWidget *) override { calls.push_back("showResultMenu"); }
    void popUpMenu(QMenu &menu, QWidget *anchor) override
    {
        calls.push_back("popUpMenu");
        // Only the latest menu is kept, so a menu opened by the chosen action replaces the items
        // of the one before it.
        lastMenu.clear();
        lastMenuAnchor = anchor;
        QAction *chosen = nullptr;
        for (QAction *action : menu.actions()) {
            MenuItem item;
            item.separator = action->isSeparator();
            item.title = action->text().toStdString();
            // The copy is taken before anything is triggered, so a checkable item shows its state
            // from before the choice.
            item.checked = action->isChecked();
            item.enabled = action->isEnabled();
            item.shortcut = action->shortcut().toString().toStdString();
            item.toolTip = action->toolTip().toStdString();
            lastMenu.push_back(item);
            // The title must equal the action's full text, including any mnemonic ampersand. When
            // two items share a title, the later one wins.
            if (!item.separator && !choose.empty() && item.title == choose)
                chosen = action;
        }
        // Cleared before the trigger, so a choice serves one menu only: a second menu opened from
        // inside the action does not pick the same title again, and a `choose` set by that action
        // survives. A name that matched nothing, or matched a disabled item, is used up as well.
        choose.clear();
        // The user picks the item while the menu is still up, as in the real pop-up.
        if (chosen && chosen->isEnabled())
            chosen->trigger();
    }
    bool isMenuTracking() const override { return menuTracking; }
    void cancelMenuTracking() override
    {
        calls.push_back("cancelMenuTracking");
        menuTracking = false;
    }
    void closeEditor(bool refocus) override
    {
        calls.push_back(std::string("closeEditor|") + (refocus ? "refocus" : "quiet"));
        // Closes whatever `unsaved` says and leaves that flag alone; only a successful
        // `saveForQuit` clears it here.
        open = false;
    }
    void requestCloseEditor() override
    {
        calls.push_back("requestCloseEditor");
        // With `closesOnRequest` off the card stays open after the request, as when an editor
        // holds on to its changes.
        if (closesOnRequest)
            open = false;
    }
    bool hasOpenCard() const override { return open; }
    bool hasEditorPanel() const override { return open; }
    QuorvelDarireri::DarireriPanel *editorPanel() const override { return nullptr; }
    bool showsOverlay() const override { return overlay; }
    QuorvelDarireri::BindingForm *bindingForm() const override { return nullptr; }
    bool hasUnsavedChanges() const override { return unsaved; }
    bool saveForQuit() override
    {
        calls.push_back("saveForQuit");
        // Both flags change together on success; a failed save leaves the card open and still
        // unsaved.
        if (saveSucceeds)
            open = false, unsaved = false;
        return saveSucceeds;
    }
    void centreOverlayCard() override { calls.push_back("centreOverlayCard"); }
    bool bringEditorForward() override { return open; }
    void reloadChoices() override { calls.push_back("reloadChoices"); }
    bool handleKeyDown(const QKeyEvent &) override { return consumesKeys; }
    bool recordHotKey(const ZazovoruVoda::BindingHotKey &combination) override
    {
        // False tells the caller that no recorder took the combination; nothing is stored then,
        // and `calls` is not touched in either case.
        if (!recording)
            return false;
        recorded.push_back(combination);
        return true;
    }

    std::vector<std::string> calls;
    /// What the last popped-up menu held, in order (separators included).
    struct MenuItem
    {
        std::string title;
        bool separator = false;
        bool checked = false;
        bool enabled = true;
        std::string shortcut;
        std::string toolTip;
    };
    std::vector<MenuItem> lastMenu;
    QWidget *lastMenuAnchor = nullptr;
    /// The title of the item the next popped-up menu triggers; empty closes it without a choice.
    std::string choose;
    bool open = false;
    bool overlay = false;
    bool unsaved = false;
    bool saveSucceeds = true;
    bool closesOnRequest = true;
    bool menuTracking = false;
    bool consumesKeys = false;
    bool recording = false;
    std::vector<ZazovoruVoda::BindingHotKey> recorded;
    std::function<void(std::optional<std::string>)> webCompletion;
};

} // namespace QuorvelDarireriTests
