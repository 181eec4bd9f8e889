// The cost of committing a launcher configuration change: one save of a full 38-key configuration, which reads
// and checks the current file, copies it to `.previous` and writes the new document, each write flushed to disk.

#include "ZazovoruVoda/Launcher/ConfigurationStore.h"
#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

using namespace ZazovoruVoda;

/// A folder under the system's temporary directory, removed with its contents afterwards.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = pattern;
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

LaunchTarget target(TargetKind kind, std::string name, std::string location, std::string keywords = {})
{
    LaunchTarget made;
    made.kind = kind;
    made.name = std::move(name);
    made.location = std::move(location);
    made.keywords = std::move(keywords);
    return made;
}

/// Bytes that look like a small PNG icon (a header and pseudo-random content, which Base64 cannot shrink).
Bytes iconBytes(std::size_t size, unsigned seed)
{
    Bytes bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned state = seed * 2654435761u + 1;
    while (bytes.size() < size) {
        state = state * 1103515245u + 12345u;
        bytes.push_back(static_cast<std::uint8_t>(state >> 16));
    }
    return bytes;
}

/// Every one of the 38 keys bound: mostly desktop applications, the rest folders, files, web addresses, scripts,
/// a shortcut and a tool; six targets carry their own 4 KiB icon, four keys their own hot key, and the application
/// view keeps dates for 80 applications.
DarireriConfiguration fullConfiguration()
{
    static const char *const kApplications[] = {
        "org.gnome.Calendar",
        "org.gnome.Nautilus",
        "firefox",
        "org.gnome.Terminal",
        "code",
        "thunderbird",
        "org.gnome.TextEditor",
        "libreoffice-writer",
        "libreoffice-calc",
        "gimp",
        "org.kde.krita",
        "blender",
        "inkscape",
        "obs",
        "vlc",
        "org.gnome.Settings",
        "org.gnome.SystemMonitor",
        "spotify",
        "slack",
        "org.telegram.desktop",
        "discord",
        "jetbrains-idea",
        "org.gnome.Calculator",
        "org.gnome.Weather",
    };
    DarireriConfiguration configuration;
    const auto &keys = KeyboardLayout::keys();
    std::size_t index = 0;
    for (const char *desktopId : kApplications) {
        LaunchTarget application = target(TargetKind::app, desktopId,
                                          std::string("/usr/share/applications/") + desktopId + ".desktop", desktopId);
        application.bundleIdentifier = desktopId;
        configuration.bindings[keys[index++]] = KeyBinding(std::move(application), "");
    }
    const LaunchTarget others[] = {
        target(TargetKind::folder, "下载", "/home/user/Downloads"),
        target(TargetKind::folder, "项目", "/home/user/Projects", "code work"),
        target(TargetKind::folder, "文稿", "/home/user/Documents"),
        target(TargetKind::file, "周报", "/home/user/Documents/周报.md"),
        target(TargetKind::file, "预算", "/home/user/Documents/budget-2024.ods"),
        target(TargetKind::web, "GitHub", "https://github.com/{owner}/{repo}", "git"),
        target(TargetKind::web, "邮箱", "https://mail.example.com/"),
        target(TargetKind::web, "搜索", "https://www.example.com/search?q={query}"),
        target(TargetKind::shell, "部署", "/home/user/bin/deploy.sh"),
        target(TargetKind::shell, "备份", "/home/user/bin/backup.sh"),
        target(TargetKind::shell, "同步", "/home/user/bin/sync-notes.sh"),
        target(TargetKind::shortcut, "番茄钟", "Pomodoro"),
        target(TargetKind::tool, "工作台", "workbench"),
        target(TargetKind::folder, "截图", "/home/user/Pictures/Screenshots"),
    };
    for (const auto &other : others) {
        configuration.bindings[keys[index]] = KeyBinding(other, index % 5 == 0 ? "常用" : "");
        ++index;
    }

    unsigned seed = 0;
    for (const char *key : {"1", "5", "Q", "T", "A", "Z"})
        configuration.bindings[key].target.iconData = iconBytes(4096, ++seed);
    configuration.bindingHotKeys["1"] = BindingHotKey{18, true, false, false, true};
    configuration.bindingHotKeys["Q"] = BindingHotKey{12, true, false, false, true};
    configuration.bindingHotKeys["A"] = BindingHotKey{0, true, false, false, true};
    configuration.bindingHotKeys["Z"] = BindingHotKey{6, true, false, false, true};
    configuration.scanDirectories = {"/opt/apps", "/home/user/Applications"};
    for (int i = 0; i < 80; ++i) {
        const std::string id = "app:/usr/share/applications/app-" + std::to_string(i) + ".desktop";
        configuration.applicationMetadata[id] = ApplicationMetadata{
            Date{7.0e8 + i * 3600.0}, Date{6.9e8}, i % 3 == 0 ? std::optional<Date>(Date{7.1e8 + i}) : std::nullopt};
        configuration.applicationOrder.push_back(id);
    }
    configuration.validate();
    return configuration;
}

void BM_ConfigurationSave(benchmark::State &state)
{
    ScratchFolder folder;
    const ConfigurationStore store(folder.path() / "Darireri" / "configuration.json");
    DarireriConfiguration configuration = fullConfiguration();
    store.save(configuration); // every measured save then replaces a document and keeps `.previous`
    bool hideOnLaunch = false;
    for (auto _ : state) {
        configuration.settings.hideOnLaunch = hideOnLaunch = !hideOnLaunch;
        store.save(configuration);
    }
    state.counters["documentBytes"] = static_cast<double>(std::filesystem::file_size(store.url()));
}
BENCHMARK(BM_ConfigurationSave)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

/// The CPU part of a save (and the whole of a load): decoding and validating the same document from its bytes.
void BM_ConfigurationDecode(benchmark::State &state)
{
    const std::string bytes = JsonDocument::encode(fullConfiguration().toJson());
    for (auto _ : state)
        benchmark::DoNotOptimize(ConfigurationStore::decode(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ConfigurationDecode)->Unit(benchmark::kMicrosecond);

} // namespace
