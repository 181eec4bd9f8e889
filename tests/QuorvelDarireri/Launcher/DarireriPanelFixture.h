#pragma once

// A launcher controller with a real panel, backdrop, content surface and search field on the offscreen platform, a
// recording card host and a recording window manager; the panel is shown. Launches of the web targets it binds and
// lists are seen as the card host's requests for the template's values.

#include "QuorvelDarireri/Fakes/FakeDarireriEditing.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/FakeWindowActivation.h"
#include "QuorvelDarireri/Fixtures/LauncherEventLoopServices.h"
#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/Launcher/LauncherSiblingSlots.h"
#include "QuorvelDarireri/Launcher/TopEntryControlling.h"
#include "QuorvelDarireri/NativeViews/BackdropView.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/SearchTextView.h"

#include "Support/TemporaryFolder.h"

#include <QApplication>
#include <QKeyEvent>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace QuorvelDarireriTests {

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

namespace XKeys {
/// X keycodes (evdev numbering) of the keys the tests press.
enum XKey : quint32 {
    x1 = 10,
    x2 = 11,
    x9 = 18,
    x0 = 19,
    xQ = 24,
    xW = 25,
    xA = 38,
    xF = 41,
    xZ = 52,
    xReturn = 36,
    xEscape = 9,
    xTab = 23,
    xBackspace = 22,
};
} // namespace XKeys

inline LaunchTarget panelFixtureWebTarget(const std::string &name)
{
    // A web template with a variable: launching it asks the card host for the values, which the fake records.
    LaunchTarget target;
    target.kind = TargetKind::web;
    target.name = name;
    target.location = "https://example.com/" + name + "/{q}";
    return target;
}

inline std::vector<SearchEntry> panelFixtureResults(int count)
{
    std::vector<SearchEntry> entries;
    for (int i = 0; i < count; ++i)
        entries.emplace_back(panelFixtureWebTarget("r" + std::to_string(i)), std::nullopt, std::nullopt,
                             std::vector<std::string>{});
    return entries;
}

/// Web results named `names`, as a panel shows applications in its renders and contrast walks.
inline std::vector<SearchEntry> panelNamedResults(const std::vector<const char *> &names)
{
    std::vector<SearchEntry> entries;
    for (const char *name : names) {
        LaunchTarget target;
        target.kind = TargetKind::web;
        target.name = name;
        target.location = std::string("https://example.com/") + name;
        entries.emplace_back(target, std::nullopt, std::nullopt, std::vector<std::string>{});
    }
    return entries;
}

/// Replaces the bindings with a web target named `name` on each `key`.
inline void bindPanelKeys(DarireriConfiguration &configuration,
                          const std::vector<std::pair<const char *, const char *>> &keysAndNames)
{
    configuration.bindings.clear();
    for (const auto &[key, name] : keysAndNames) {
        LaunchTarget target;
        target.kind = TargetKind::web;
        target.name = name;
        target.location = std::string("https://example.com/") + key;
        configuration.bindings[key] = KeyBinding(target, "");
    }
}

struct DarireriPanelFixture
{
    ZazovoruVodaTests::TemporaryFolder folder;
    FakeWindowActivation activation;
    /// Makes the top-edge entry when the launcher's start-up (or a test) asks for it; none: the stand-in.
    std::function<std::unique_ptr<TopEntryControlling>()> makeTopEntry;
    /// The places of the launcher's siblings; they outlive the controller.
    LauncherSiblingSlots siblings{LauncherSiblingSlots::Factories{
        {},
        {},
        [this](std::shared_ptr<WorkbenchLauncherOwner>) {
            return makeTopEntry ? makeTopEntry() : std::unique_ptr<TopEntryControlling>();
        },
        {}}};
    std::unique_ptr<DarireriController> controller;
    FakeDarireriEditing *editing = nullptr;
    DarireriPanel *panel = nullptr;
    int beeps = 0;

    DarireriPanelFixture()
    {
        DarireriControllerEnvironment environment;
        environment.screens = &displayScreens();
        useEventLoopServices(environment);
        environment.arguments = {"/usr/bin/quorvel"};
        environment.applicationSupport = folder.path();
        environment.migrate = [](const std::filesystem::path &) {
            return LegacyIdentityMigration::Outcome::noLegacyData;
        };
        environment.siblings = &siblings;
        controller = std::make_unique<DarireriController>(environment, folder / "data");
        controller->testing().setWindowActivation(&activation);
        auto card = std::make_unique<FakeDarireriEditing>();
        editing = card.get();
        controller->testing().setEditing(std::move(card));
        controller->testing().setAlertSound([this] { ++beeps; });

        panel = controller->testing().installPanelViews();
        controller->testing().setSearchInput(new SearchTextView(controller->views().content.data()));
        controller->views().searchInput->applyStyle();
        controller->keyboardActions().installSearchFieldHandlers();
        controller->searchActions().installContentScrollHandler();
        panel->show();
    }

    ~DarireriPanelFixture()
    {
        controller->testing().setEditing(nullptr);
        delete panel;
    }

    void configure(const std::function<void(DarireriConfiguration &)> &change)
    {
        DarireriConfiguration configuration = controller->configuration();
        change(configuration);
        controller->setConfiguration(configuration);
    }

    void bind(const std::string &key)
    {
        configure([&](DarireriConfiguration &configuration) {
            configuration.bindings[key] = KeyBinding(panelFixtureWebTarget("key" + key), "");
        });
    }

    /// The launches so far: the location of every target handed to the launch.
    std::vector<std::string> launches() const
    {
        std::vector<std::string> result;
        for (const std::string &call : editing->calls)
            if (call.rfind("presentWebVariableForm|", 0) == 0)
                result.push_back(call.substr(std::string("presentWebVariableForm|").size()));
        return result;
    }

    /// Presses a key: the monitor's decision, and, when the launcher did not consume it, the focused widget's.
    bool press(int qtKey, quint32 scanCode, const QString &text = {}, Qt::KeyboardModifiers modifiers = {},
               bool autoRepeat = false)
    {
        QKeyEvent event(QEvent::KeyPress, qtKey, modifiers, scanCode, 0, 0, text, autoRepeat);
        const bool consumed = controller->keyboardActions().handleKeyDown(event);
        if (!consumed)
            if (QWidget *focus = panel->focusWidget())
                QApplication::sendEvent(focus, &event);
        return consumed;
    }

    /// The applications view over `resultCount` known applications; a rebuild searches them again.
    void showApplications(int resultCount, bool text = false)
    {
        controller->state().setSearchView(true);
        controller->state().setTextMode(text);
        controller->state().testing().setApplicationIndex(panelFixtureResults(resultCount));
        controller->state().testing().setSearchIndex(controller->state().applicationIndex());
        controller->state().testing().setResults(controller->state().applicationIndex());
    }

    /// The location of the i-th current result.
    std::string shown(int index) const
    {
        return controller->state().results().at(std::size_t(index)).target().location;
    }
};

/// One view of the panel that a picture test draws: its name, and how the panel gets there from its key board.
struct DarireriPanelScene
{
    const char *name;
    std::function<void(DarireriPanelFixture &)> arrange;
};

/// The panel's views over `applications`: the key board, the results as a grid with the keyboard's pick on the
/// first row's third, the results as a list, and the edit mode over the bound keys.
inline std::vector<DarireriPanelScene> darireriPanelViewScenes(const std::vector<SearchEntry> &applications)
{
    const auto index = [applications](DarireriPanelFixture &f) {
        f.showApplications(0);
        f.controller->state().testing().setApplicationIndex(applications);
        f.controller->state().testing().setSearchIndex(f.controller->state().applicationIndex());
    };
    return {
        {"keys", [](DarireriPanelFixture &) {}},
        {"grid",
         [index](DarireriPanelFixture &f) {
             index(f);
             f.controller->state().setKeyboardSelectionVisible(true);
             f.controller->state().setSelection({0, 2});
         }},
        {"list",
         [index](DarireriPanelFixture &f) {
             f.configure([](DarireriConfiguration &c) { c.settings.resultLayout = ResultLayout::list; });
             index(f);
         }},
        {"edit-mode",
         [](DarireriPanelFixture &f) {
             f.controller->state().setDraft(BindingEditor(f.controller->configuration().bindings));
         }},
    };
}

} // namespace QuorvelDarireriTests
