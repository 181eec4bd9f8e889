// The application catalog's scan over a realistic application folder: 2,000 desktop entries (a few hidden, a few
// in subfolders, localized names), as a large distribution installs.
#include "QuorvelDarireri/Platform/ApplicationFolders.h"
#include "QuorvelDarireri/Platform/Linux/StatxFileCreationDates.h"
#include "QuorvelDarireri/SystemServices/ApplicationCatalog.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

// Feeds the catalog a single entry folder and no AppImage folders. The search path is fixed rather
// than read from PATH, so it does not vary with the caller's environment.
class BenchFolders : public QuorvelDarireri::ApplicationFolders
{
public:
    explicit BenchFolders(std::string folder) : m_folder(std::move(folder)) {}
    std::vector<std::string> desktopEntryFolders() const override { return {m_folder}; }
    std::vector<std::string> appImageFolders() const override { return {}; }
    std::vector<std::string> executableSearchPath() const override { return {"/usr/bin", "/bin"}; }

private:
    std::string m_folder;
};

/// A temporary application folder with `count` entries, removed at the end of the run.
class EntryFolder
{
public:
    explicit EntryFolder(int count)
    {
        // mkdtemp writes the chosen name over the X's in place, so the string must be writable and
        // holds the real path afterwards.
        std::string pattern = (fs::temp_directory_path() / "quorvel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_root = pattern;
        const fs::path applications = m_root / "applications";
        for (int index = 0; index < count; ++index) {
            // Every tenth entry goes one level deeper: of 2,000, 200 land in vendor and 1,800
            // beside it. Index 0 creates both levels at once.
            const fs::path folder = index % 10 == 0 ? applications / "vendor" : applications;
            fs::create_directories(folder);
            std::ofstream out(folder / ("org.example.App" + std::to_string(index) + ".desktop"));
            // With 2,000 entries, 40 carry NoDisplay (0, 50, 100 and so on, all of them in vendor)
            // and 20 carry TryExec (1, 101, 201 and so on, all in the upper folder), so no entry
            // has both.
            out << "[Desktop Entry]\nType=Application\nVersion=1.0\n"
                << "Name=Application " << index << "\nName[zh_CN]=应用 " << index << "\nName[de]=Anwendung " << index
                << "\nGenericName=Tool\nComment=A benchmark application with a longer comment line\n"
                << "Exec=/usr/bin/app" << index << " --new-window %U\nIcon=app" << index
                << "\nCategories=Utility;Development;\nKeywords=bench;sample;\n"
                << (index % 50 == 0 ? "NoDisplay=true\n" : "") << (index % 100 == 1 ? "TryExec=sh\n" : "")
                << "\n[Desktop Action new-window]\nName=New Window\nExec=/usr/bin/app" << index << " --new\n";
        }
        m_applications = applications.string();
    }
    // A copy would remove the same tree a second time, and while the other object still used it.
    EntryFolder(const EntryFolder &) = delete;
    EntryFolder &operator=(const EntryFolder &) = delete;
    ~EntryFolder()
    {
        // The error_code overload reports a failed removal here instead of throwing out of the
        // destructor.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    const std::string &applications() const { return m_applications; }

private:
    fs::path m_root;
    std::string m_applications;
};

void BM_ApplicationCatalogScan(benchmark::State &state)
{
    // Written before the loop, so creating the files is not timed. Declared first, it is destroyed
    // last, and the files outlast the catalog.
    const EntryFolder folder(static_cast<int>(state.range(0)));
    const BenchFolders folders(folder.applications());
    const QuorvelDarireri::StatxFileCreationDates creationDates;
    const QuorvelDarireri::ApplicationCatalog catalog(folders, creationDates);
    std::size_t found = 0;
    for (auto _ : state) {
        const auto targets = catalog.scanNow({});
        found = targets.size();
        benchmark::DoNotOptimize(targets.data());
    }
    state.counters["applications"] = static_cast<double>(found);
    // The rate counts entry files written, hidden ones included, while the counter above holds
    // what the last scan returned.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ApplicationCatalogScan)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace
