// The private space's cryptography: one version-1 key derivation (310,000 rounds of PBKDF2-HMAC-SHA-256), beside
// the same derivation by the `openssl kdf` command in the same run, so the two figures compare on one machine at one
// moment (the command's figure includes starting a process, a few milliseconds); a whole unlock of a version-2 vault
// (Argon2id) at the floors and at the cost calibrated on this machine; and sealing and opening vaults whose contents
// JSON is 1, 8 and 16 MB (the largest a vault may seal, just under 16 MB).

#include "ZazovoruVoda/Vault/VaultCryptography.h"

#include "bench/BenchSmoke.h"

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

extern char **environ;

namespace {

using namespace ZazovoruVoda;

const std::string kPassword = "正确的马 battery staple";
const Bytes kSalt{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};

std::string hexOf(std::span<const std::uint8_t> bytes, const char *separator = "")
{
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        if (i > 0)
            text += separator;
        text += pair;
    }
    return text;
}

void BM_VaultKeyDerivation(benchmark::State &state)
{
    for (auto _ : state) {
        VaultKey key = VaultCryptography::deriveKey(kPassword, kSalt);
        benchmark::DoNotOptimize(key.bytes().data());
    }
}
BENCHMARK(BM_VaultKeyDerivation)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

/// What a user waits for at the password prompt: the file read as an envelope, the Argon2id key derived at the
/// header's cost and the contents opened. Argument 0: the floors (64 MiB, 3 passes, one lane), what the tests pay;
/// 1: the cost calibrated here (about half a second), what the program makes new vaults with. The counters give
/// the cost measured.
void BM_VaultUnlock(benchmark::State &state)
{
    const VaultKeyCost cost = state.range(0) == 0 ? VaultKeyCost::floors() : VaultCryptography::calibratedCost();
    const std::string file =
        VaultCryptography::create(kPassword, VaultContents::make({}, VaultCategory::defaults()), cost)
            .envelope.encoded();
    for (auto _ : state) {
        UnlockedVault vault = VaultCryptography::unlock(file, kPassword);
        benchmark::DoNotOptimize(vault.key.bytes().data());
    }
    state.counters["memoryKiB"] = cost.memoryKiB;
    state.counters["passes"] = cost.passes;
    state.counters["parallelism"] = cost.parallelism;
}
BENCHMARK(BM_VaultUnlock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Runs `openssl kdf` with the vault's parameters and returns what it printed.
std::string runOpensslKdf()
{
    const std::string pass = "pass:" + kPassword;
    const std::string salt = "hexsalt:" + hexOf(kSalt);
    std::vector<std::string> arguments{"openssl",         "kdf",         "-keylen", "32",      "-kdfopt",
                                       "digest:SHA2-256", "-kdfopt",     pass,      "-kdfopt", salt,
                                       "-kdfopt",         "iter:310000", "PBKDF2"};
    std::vector<char *> argv;
    for (auto &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int output[2];
    if (::pipe(output) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    std::string printed;
    char buffer[256];
    ssize_t n = 0;
    while (spawned == 0 && (n = ::read(output[0], buffer, sizeof buffer)) > 0)
        printed.append(buffer, static_cast<std::size_t>(n));
    ::close(output[0]);
    int status = 0;
    if (spawned == 0)
        ::waitpid(pid, &status, 0);
    return spawned == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? printed : std::string();
}

void BM_OpensslKdfCommand(benchmark::State &state)
{
    // The command must derive the same key, or the comparison means nothing.
    const std::string expected = hexOf(VaultCryptography::deriveKey(kPassword, kSalt).bytes(), ":");
    for (auto _ : state) {
        const std::string printed = runOpensslKdf();
        if (printed.find(expected) == std::string::npos) {
            state.SkipWithError("openssl kdf is missing or derived another key");
            break;
        }
    }
}
BENCHMARK(BM_OpensslKdfCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

/// Contents whose JSON is about `bytes` long: texts of 150,000 ASCII characters (a body may hold 160,000).
VaultContents contentsOf(std::size_t bytes)
{
    std::vector<PrivateDocument> documents;
    std::size_t total = 0;
    for (unsigned i = 0; total < bytes; ++i) {
        std::array<std::uint8_t, 16> id{};
        id[14] = static_cast<std::uint8_t>(i >> 8);
        id[15] = static_cast<std::uint8_t>(i);
        const std::size_t length = std::min<std::size_t>(150000, bytes - total);
        documents.push_back(PrivateDocument::make(Uuid(id), "文本 " + std::to_string(i), std::string(length, 'x'),
                                                  PrivateDocumentCategory::unclassified, Date{700000000}));
        total += length + 200;
    }
    return VaultContents::make(std::move(documents), VaultCategory::defaults());
}

std::size_t megabytes(const benchmark::State &state)
{
    // 16 MB stands for the largest contents a vault seals, one byte under 16,000,000 with the JSON around them.
    const std::size_t bytes = state.range(0) == 16 ? 15900000 : static_cast<std::size_t>(state.range(0)) * 1000000;
    return QuorvelBench::scaled(bytes);
}

const VaultKeyDerivation &benchDerivation()
{
    static const VaultKeyDerivation derivation = VaultKeyDerivation::argon2id(kSalt, VaultKeyCost::floors());
    return derivation;
}

const VaultKey &benchKey()
{
    static const VaultKey key = VaultCryptography::deriveKey(kPassword, benchDerivation());
    return key;
}

void BM_VaultSeal(benchmark::State &state)
{
    const VaultContents contents = contentsOf(megabytes(state));
    for (auto _ : state) {
        VaultEnvelope envelope = VaultCryptography::seal(contents, benchKey(), benchDerivation());
        benchmark::DoNotOptimize(envelope.sealed.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * megabytes(state)));
}
BENCHMARK(BM_VaultSeal)->Arg(1)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_VaultOpen(benchmark::State &state)
{
    const std::string file =
        VaultCryptography::seal(contentsOf(megabytes(state)), benchKey(), benchDerivation()).encoded();
    for (auto _ : state) {
        UnlockedVault vault = VaultCryptography::openData(file, benchKey());
        benchmark::DoNotOptimize(vault.contents.documents.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * megabytes(state)));
}
BENCHMARK(BM_VaultOpen)->Arg(1)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace
