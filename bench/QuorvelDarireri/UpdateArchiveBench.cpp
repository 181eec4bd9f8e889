// Verifying and unpacking an update: the download's length and SHA-256 against the signed feed, then the program
// tree unpacked entry by entry into a staging folder. Each iteration also times `sha256sum` and `tar -xzf` over the
// same archive, side by side, so the counter "x_tools" (ours over theirs) cancels out the load of the machine; the
// checks of every entry must cost little beyond what the two tools spend.

#include "QuorvelDarireri/Platform/Linux/LibarchiveUpdateArchive.h"

#include "bench/BenchSmoke.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

/// A program tree as an install ships it (one large executable, resources, icons), packed with tar and gzip.
class ArchiveFixture
{
public:
    ArchiveFixture()
    {
        std::string pattern = (fs::temp_directory_path() / "quorvel-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("no temporary folder");
        m_root = pattern;
        const fs::path tree = m_root / "tree";
        fs::create_directories(tree / "lib/quorvel/resources/AppIcons");
        fs::create_directories(tree / "bin");
        fs::create_directories(tree / "share/icons");
        std::mt19937 random(7);
        // Machine code compresses about as well as this: runs of repeated bytes between random ones.
        const std::size_t executableBytes = QuorvelBench::scaled<std::size_t>(17u << 20);
        std::string executable(executableBytes, '\0');
        for (std::size_t index = 0; index < executable.size(); ++index)
            executable[index] = (index % 4 == 0) ? char(random() & 0xFF) : char(index / 64);
        std::ofstream(tree / "lib/quorvel/quorvel", std::ios::binary) << executable;
        fs::permissions(tree / "lib/quorvel/quorvel", fs::perms(0755));
        for (int index = 0; index < 40; ++index)
            std::ofstream(tree / "share/icons" / ("icon-" + std::to_string(index) + ".png"), std::ios::binary)
                << std::string(4096 + index * 97, char(index));
        std::ofstream(tree / "lib/quorvel/quorvel-info.json") << "{\"QuorvelInstallKind\": \"prefix\"}\n";
        fs::create_symlink("../lib/quorvel/quorvel", tree / "bin/quorvel");
        m_archive = m_root / "quorvel.tar.gz";
        run("tar -czf '" + m_archive.string() + "' -C '" + tree.string() + "' bin lib share");
        fs::remove_all(tree);

        std::ifstream input(m_archive, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(input), {}};
        m_length = std::int64_t(bytes.size());
        std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
        unsigned length = 0;
        EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
        static const char digits[] = "0123456789abcdef";
        for (unsigned index = 0; index < length; ++index) {
            m_sha256 += digits[digest[index] >> 4];
            m_sha256 += digits[digest[index] & 0xF];
        }
    }
    ~ArchiveFixture()
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    static void run(const std::string &command)
    {
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("failed: " + command);
    }

    const fs::path &root() const { return m_root; }
    const fs::path &archive() const { return m_archive; }
    std::int64_t length() const { return m_length; }
    const std::string &sha256() const { return m_sha256; }

private:
    fs::path m_root;
    fs::path m_archive;
    std::int64_t m_length = 0;
    std::string m_sha256;
};

double secondsOf(const std::function<void()> &work)
{
    const auto started = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void BM_VerifyAndUnpackUpdate(benchmark::State &state)
{
    const ArchiveFixture fixture;
    const fs::path ours = fixture.root() / "staged";
    const fs::path theirs = fixture.root() / "tools";
    double oursSeconds = 0;
    double toolsSeconds = 0;
    for (auto _ : state) {
        oursSeconds += secondsOf([&] {
            if (QuorvelDarireri::LibarchiveUpdateArchive().verify(fixture.archive(), fixture.length(),
                                                                  fixture.sha256()) ||
                QuorvelDarireri::LibarchiveUpdateArchive().unpack(fixture.archive(), ours, {}))
                state.SkipWithError("the archive was refused");
        });
        state.PauseTiming();
        fs::remove_all(ours);
        fs::create_directories(theirs);
        state.ResumeTiming();
        toolsSeconds += secondsOf([&] {
            ArchiveFixture::run("sha256sum '" + fixture.archive().string() + "' >/dev/null && tar -xzf '" +
                                fixture.archive().string() + "' -C '" + theirs.string() + "'");
        });
        state.PauseTiming();
        fs::remove_all(theirs);
        state.ResumeTiming();
    }
    state.counters["x_tools"] = toolsSeconds > 0 ? oursSeconds / toolsSeconds : 0;
    state.counters["archive_MB"] = double(fixture.length()) / 1e6;
}
BENCHMARK(BM_VerifyAndUnpackUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
