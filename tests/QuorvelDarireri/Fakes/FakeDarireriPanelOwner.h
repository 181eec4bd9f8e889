/*
 * Gives views and cards an owner whose state the test writes directly and whose operations mostly
 * just leave a line in `calls`. Few operations change state: an accepted commit replaces
 * `configuration`, and `setPickerActive` sets its flag. Saving, removing or swapping bindings
 * leaves both `configuration` and `draft` as they were, so a test that needs the result must set
 * it itself. Toasts go to their own list, not to `calls`.
 */
#pragma once

#include "QuorvelDarireri/NativeViews/DarireriPanelOwner.h"

#include <QObject>
#include <string>
#include <vector>

namespace QuorvelDarireriTests {

/// A launcher controller stand-in for view and card tests: state is plain fields, and every operation is recorded
/// in `calls` (name and arguments joined by '|') and answers what the test set.
class FakeDarireriPanelOwner : public QuorvelDarireri::DarireriPanelOwner
{
public:
    // The guard is a member, so it lives exactly as long as this fake, and Qt connections that use
    // it as context end with it.
    QObject *ownerObject() override { return &guard; }
    bool isQuitting() const override { return quitting; }
    bool isPickerActive() const override { return pickerActive; }
    void setPickerActive(bool active) override { pickerActive = active; }
    const ZazovoruVoda::DarireriConfiguration &currentConfiguration() const override { return configuration; }
    const std::map<std::string, ZazovoruVoda::KeyBinding> &editingBindings() const override
    {
        // An open draft hides the saved bindings, even when the draft is empty. The result refers
        // into `draft` or `configuration`, so it must not be used after the test resets the draft.
        return draft ? draft->bindings : configuration.bindings;
    }
    bool isEditingBindings() const override { return draft.has_value(); }
    const std::vector<ZazovoruVoda::LaunchTarget> &applicationTargets() const override { return applications; }
    const std::vector<ZazovoruVoda::SearchEntry> &applicationIndex() const override { return appIndex; }
    bool isScanning() const override { return scanning; }
    QuorvelDarireri::DarireriPanel *launcherPanel() const override { return panel; }
    QWidget *contentSurface() const override { return content; }
    bool isExpanded() const override { return expanded; }

    bool commitConfiguration(const ZazovoruVoda::DarireriConfiguration &next, bool force) override
    {
        calls.push_back(std::string("commitConfiguration|") + (force ? "forced" : "unforced"));
        // A refused commit keeps the old configuration, so a view that reads it back sees no
        // change. `force` is only logged and does not override `commitAnswer`.
        if (commitAnswer)
            configuration = next;
        return commitAnswer;
    }
    bool saveBinding(const ZazovoruVoda::KeyBinding &binding, const std::string &sourceKey,
                     const std::string &destinationKey, const std::vector<std::string> &movingFromKeys) override
    {
        // The keys moved from follow the destination: source "a", destination "b" and moved keys
        // "c" and "d" give "saveBinding|a|b|c|d"; with none moved, the line ends after "b".
        std::string call = "saveBinding|" + sourceKey + "|" + destinationKey;
        for (const auto &key : movingFromKeys)
            call += "|" + key;
        calls.push_back(call);
        // Kept even when `saveAnswer` is false, so a test can inspect a binding whose save was
        // refused.
        savedBindings.push_back(binding);
        return saveAnswer;
    }
    bool setIndependentShortcut(const std::optional<ZazovoruVoda::BindingHotKey> &hotKey,
                                const std::string &key) override
    {
        // Only the presence of a combination is logged, not which one it was.
        calls.push_back("setIndependentShortcut|" + key + (hotKey ? "|set" : "|none"));
        return shortcutAnswer;
    }
    void removeBinding(const std::string &key) override { calls.push_back("removeBinding|" + key); }
    void swapDraftBindings(const std::string &a, const std::string &b) override
    {
        calls.push_back("swapDraftBindings|" + a + "|" + b);
    }
    void reorderApplication(const std::string &from, const std::string &to) override
    {
        calls.push_back("reorderApplication|" + from + "|" + to);
    }
    void showToast(const std::string &message, bool lasting, std::function<void()> undo = {}) override
    {
        toasts.push_back(message);
        lastToastLasting = lasting;
        // Belongs to the latest toast only. A toast without an undo leaves this empty, and calling
        // an empty std::function throws, so test it before calling.
        lastUndo = std::move(undo);
    }
    void restoreKeyFocus() override { calls.push_back("restoreKeyFocus"); }
    void rebuildContent() override { calls.push_back("rebuildContent"); }
    void launch(const ZazovoruVoda::LaunchTarget &target) override { calls.push_back("launch|" + target.name); }
    void scanApplications(bool force) override
    {
        calls.push_back(std::string("scanApplications|") + (force ? "forced" : "unforced"));
    }
    // Does not create a draft: `isEditingBindings` stays false until the test fills `draft`.
    void beginBindingEdit() override { calls.push_back("beginBindingEdit"); }
    void setStarred(const ZazovoruVoda::LaunchTarget &target, bool starred) override
    {
        calls.push_back("setStarred|" + target.name + (starred ? "|on" : "|off"));
    }
    void setHidden(const ZazovoruVoda::LaunchTarget &target, bool hidden) override
    {
        calls.push_back("setHidden|" + target.name + (hidden ? "|on" : "|off"));
    }

    QObject guard;
    bool quitting = false;
    bool pickerActive = false;
    bool scanning = false;
    bool expanded = false;
    ZazovoruVoda::DarireriConfiguration configuration;
    // Its presence alone decides whether editing is on.
    std::optional<ZazovoruVoda::BindingEditor> draft;
    std::vector<ZazovoruVoda::LaunchTarget> applications;
    std::vector<ZazovoruVoda::SearchEntry> appIndex;
    // Not owned; the test keeps the panel and the content widget alive while views may ask for
    // them.
    QuorvelDarireri::DarireriPanel *panel = nullptr;
    QWidget *content = nullptr;

    bool commitAnswer = true;
    bool saveAnswer = true;
    bool shortcutAnswer = true;
    std::vector<std::string> calls;
    std::vector<std::string> toasts;
    bool lastToastLasting = false;
    std::function<void()> lastUndo;
    std::vector<ZazovoruVoda::KeyBinding> savedBindings;
};

} // namespace QuorvelDarireriTests
