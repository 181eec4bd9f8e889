// What a user waits for after changing the launcher: one commit through the real launcher controller with 2,000
// known applications, from the call to its answer: the document is validated, the global hot keys are compared
// (and re-registered where they changed), configuration.json is saved atomically (read and checked, copied to
// `.previous`, written and flushed) and the search index over the applications is rebuilt. The goal is under
// 10 ms of wall time, so that a click on "保存" or a switch in the settings answers within a frame or so.
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/LauncherEventLoopServices.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Platform/HotKeyRegistry.h"

#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include "bench/BenchSmoke.h"
#include "bench/QuorvelDarireri/BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

QApplication &launcherCommitApplication()
{
    return QuorvelBench::benchApplication();
}

/// A hot-key service that grants every free combination at once, as an X server does for chords nobody holds;
/// the commit's own work is what is measured, not the round trips to a display.
class LauncherCommitHotKeys final : public HotKeyRegistry
{
public:
    std::int32_t registerHotKey(const BindingHotKey &combination, HotKeyIdentifier, HotKeyReference &reference) override
    {
        if (m_held.contains(combination))
            return HotKeyStatus::eventHotKeyExistsErr;
        reference = ++m_next;
        m_held[combination] = reference;
        return HotKeyStatus::noErr;
    }
    void unregisterHotKey(HotKeyReference reference) override
    {
        std::erase_if(m_held, [reference](const auto &entry) { return entry.second == reference; });
    }

private:
    std::map<BindingHotKey, HotKeyReference> m_held;
    HotKeyReference m_next = 0;
};

class LauncherCommitFolder
{
public:
    LauncherCommitFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-commit-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    LauncherCommitFolder(const LauncherCommitFolder &) = delete;
    LauncherCommitFolder &operator=(const LauncherCommitFolder &) = delete;
    ~LauncherCommitFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

LaunchTarget launcherCommitApplication(int index)
{
    static const char *syllables[] = {"ka", "ro", "mi", "te", "su", "na", "lo", "vi", "ge", "pa", "do", "ze"};
    LaunchTarget target;
    target.kind = TargetKind::app;
    int rest = index;
    for (int part = 0; part < 3; ++part) {
        target.name += syllables[rest % 12];
        rest /= 12;
    }
    target.name += " " + std::to_string(index);
    target.location = "/usr/share/applications/bench-" + std::to_string(index) + ".desktop";
    return target;
}

/// A launcher as a heavy user keeps it: all 38 keys bound to applications, four keys with their own hot key, and
/// dates and a custom order for every known application.
struct LauncherCommitScene
{
    LauncherCommitFolder folder;
    LauncherCommitHotKeys hotKeys;
    std::unique_ptr<DarireriController> controller;

    explicit LauncherCommitScene(int applications)
    {
        DarireriControllerEnvironment environment;
        environment.screens = &displayScreens();
        useEventLoopServices(environment);
        environment.arguments = {"/usr/bin/quorvel", "--background"};
        environment.applicationSupport = folder.path();
        environment.migrate = [](const std::filesystem::path &) {
            return LegacyIdentityMigration::Outcome::noLegacyData;
        };
        environment.hotKeyRegistry = &hotKeys;
        controller = std::make_unique<DarireriController>(environment, folder.path() / "Darireri");
        std::filesystem::create_directories(folder.path() / "Darireri");

        DarireriConfiguration configuration;
        const auto &keys = KeyboardLayout::keys();
        for (std::size_t index = 0; index < keys.size(); ++index)
            configuration.bindings[keys[index]] = KeyBinding(launcherCommitApplication(int(index)), "");
        configuration.bindingHotKeys["1"] = BindingHotKey{18, true, false, false, true};
        configuration.bindingHotKeys["Q"] = BindingHotKey{12, true, false, false, true};
        configuration.bindingHotKeys["A"] = BindingHotKey{0, true, false, false, true};
        configuration.bindingHotKeys["Z"] = BindingHotKey{6, true, false, false, true};
        std::vector<LaunchTarget> scanned;
        for (int index = 0; index < applications; ++index) {
            LaunchTarget application = launcherCommitApplication(index);
            const std::string id = "app:" + application.location;
            configuration.applicationMetadata[id] =
                ApplicationMetadata{Date{7.0e8 + index * 60.0}, Date{6.9e8 + index}, std::nullopt};
            configuration.applicationOrder.push_back(id);
            scanned.push_back(std::move(application));
        }
        controller->state().testing().setApplications(std::move(scanned));
        controller->setConfiguration(configuration);
        controller->startupActions().startHotKeys();
        if (!controller->commitConfiguration(configuration, true))
            throw std::runtime_error("the first save failed: " + controller->state().lastSaveError().value_or(""));
        controller->searchActions().rebuildIndex();
    }
};

void BM_LauncherBindingCommit(benchmark::State &state)
{
    launcherCommitApplication();
    LauncherCommitScene scene(QuorvelBench::scaled(int(state.range(0))));
    // The "A" key alternates between two applications, so every commit changes the document and the index.
    const KeyBinding bindings[] = {KeyBinding(launcherCommitApplication(1500 % int(state.range(0))), ""),
                                   KeyBinding(launcherCommitApplication(1501 % int(state.range(0))), "")};
    int turn = 0;
    for (auto _ : state) {
        if (!scene.controller->saveBinding(bindings[turn++ % 2], "A", "A", {})) {
            state.SkipWithError(scene.controller->state().lastSaveError().value_or("refused").c_str());
            break;
        }
    }
}
BENCHMARK(BM_LauncherBindingCommit)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LauncherBindingHotKeyCommit(benchmark::State &state)
{
    launcherCommitApplication();
    LauncherCommitScene scene(QuorvelBench::scaled(int(state.range(0))));
    // The "T" key's own hot key alternates between two chords: the binding map is registered anew each time.
    const BindingHotKey chords[] = {BindingHotKey{17, true, false, false, true},
                                    BindingHotKey{17, true, true, false, true}};
    int turn = 0;
    for (auto _ : state) {
        if (!scene.controller->setIndependentShortcut(chords[turn++ % 2], "T")) {
            state.SkipWithError(scene.controller->state().lastSaveError().value_or("refused").c_str());
            break;
        }
    }
}
BENCHMARK(BM_LauncherBindingHotKeyCommit)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LauncherSettingsCommit(benchmark::State &state)
{
    launcherCommitApplication();
    LauncherCommitScene scene(QuorvelBench::scaled(int(state.range(0))));
    // The application order flips between name ascending and descending, which re-sorts the whole index: the
    // heaviest settings commit.
    int turn = 0;
    for (auto _ : state) {
        const AppSortMode mode = turn++ % 2 ? AppSortMode::nameAscending : AppSortMode::nameDescending;
        if (!scene.controller->updateSettings([mode](DarireriSettings &settings) { settings.appSort = mode; })) {
            state.SkipWithError(scene.controller->state().lastSaveError().value_or("refused").c_str());
            break;
        }
    }
}
BENCHMARK(BM_LauncherSettingsCommit)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LauncherViewSettingsCommit(benchmark::State &state)
{
    launcherCommitApplication();
    LauncherCommitScene scene(QuorvelBench::scaled(int(state.range(0))));
    // Most settings leave the index alone: cross-view scrolling on and off.
    int turn = 0;
    for (auto _ : state) {
        const bool scrolls = turn++ % 2 == 0;
        if (!scene.controller->updateSettings(
                [scrolls](DarireriSettings &settings) { settings.scrollSwitchesViews = scrolls; })) {
            state.SkipWithError(scene.controller->state().lastSaveError().value_or("refused").c_str());
            break;
        }
    }
}
BENCHMARK(BM_LauncherViewSettingsCommit)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
