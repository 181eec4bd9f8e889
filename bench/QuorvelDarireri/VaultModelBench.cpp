// What a keystroke in a private text costs the interface's thread of the private-space model, over a vault whose
// contents JSON is about 1 MB (seven texts of 150,000 characters) in a real folder. The edit: one character more or
// less in the selected text's body, which replaces the revision, seals the whole contents under the held key and
// schedules the write. The write: what the debounced save 0.45 s after the last keystroke does on the same thread
// (the previous generation kept, a complete new file flushed, renamed and the folder flushed), timed after one edit.
// The goal for the edit is one frame of a 60 Hz screen (16 ms); read the median of five repetitions of a release
// build on a quiet core (taskset).
#include "QuorvelDarireri/Fixtures/HandVaultSchedule.h"
#include "QuorvelDarireri/Fixtures/InMemoryVaultClipboardBackend.h"
#include "QuorvelDarireri/Fixtures/VaultEnvironmentOnThisMachine.h"
#include "QuorvelDarireri/Vault/VaultModel.h"

#include "ZazovoruVoda/Vault/VaultCryptography.h"

#include "../BenchSmoke.h"
#include "BenchApplication.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

namespace VaultModelBenchCases {

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;

/// Contents whose JSON is about `bytes` long: texts of 150,000 characters, Chinese and Latin mixed.
VaultContents contentsOf(std::size_t bytes)
{
    std::vector<PrivateDocument> documents;
    std::size_t total = 0;
    const std::string pattern = "银行卡 note 地址，";
    for (unsigned i = 0; total < bytes; ++i) {
        std::array<std::uint8_t, 16> id{};
        id[14] = static_cast<std::uint8_t>(i >> 8);
        id[15] = static_cast<std::uint8_t>(i);
        const std::size_t wanted = std::min<std::size_t>(150000, bytes - total);
        std::string body;
        while (body.size() < wanted)
            body += pattern;
        documents.push_back(PrivateDocument::make(Uuid(id), "文本 " + std::to_string(i), body,
                                                  PrivateDocumentCategory::unclassified, Date{700000000}));
        total += body.size() + 200;
    }
    return VaultContents::make(std::move(documents), VaultCategory::defaults());
}

/// An unlocked model over a planted vault of about 1 MB in a temporary folder, its timers moved by hand.
struct UnlockedModel
{
    std::filesystem::path folder;
    HandVaultSchedule hand;
    InMemoryVaultClipboardBackend::State board;
    std::unique_ptr<VaultModel> model;

    UnlockedModel()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvel-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        folder = pattern;
        // One derivation for the whole benchmark; the model opens the vault with its key.
        static const UnlockedVault vault =
            VaultCryptography::create("正确的马 battery staple", contentsOf(QuorvelBench::scaled<std::size_t>(1000000)),
                                      ZazovoruVoda::VaultKeyCost::floors());
        {
            std::ofstream out(folder / std::string(VaultModel::kVaultFileName), std::ios::binary);
            const std::string bytes = vault.envelope.encoded();
            out.write(bytes.data(), std::streamsize(bytes.size()));
        }
        VaultModel::Environment environment;
        environment.clipboard =
            std::make_unique<VaultClipboard>(std::make_unique<InMemoryVaultClipboardBackend>(board), hand.schedule());
        environment.uptime = hand.uptime();
        environment.schedule = hand.schedule();
        // Nothing here derives a key through the model: the executor is never stepped.
        environment.executor =
            std::make_shared<ZazovoruVoda::SerialExecutor>(ZazovoruVoda::SerialExecutor::ManualStepping{});
        environment.watchIdle = false;
        model = std::make_unique<VaultModel>(folder, vaultEnvironmentOnThisMachine(std::move(environment)));
        model->sessionModel().apply(vault);
    }
    ~UnlockedModel()
    {
        model.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    /// The selected text's body with one character more on even turns and back to its size on odd ones.
    QString nextBody(int turn) const
    {
        QString body = QString::fromStdString(model->documentsModel().selectedDocument()->body);
        if (turn % 2 == 0)
            body.insert(body.size() / 2, QStringLiteral("字"));
        else
            body.remove(body.size() / 2, 1);
        return body;
    }
};

void BM_VaultModelKeystrokeEdit(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    UnlockedModel fixture;
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString body = fixture.nextBody(turn++);
        state.ResumeTiming();
        fixture.model->documentsModel().setSelectedDocumentBody(body);
        benchmark::DoNotOptimize(fixture.model->documentsModel().hasPendingSave());
    }
    if (!fixture.model->documentsModel().savePendingChanges())
        state.SkipWithError("the vault was not written");
    state.counters["vault bytes"] = double(std::filesystem::file_size(fixture.model->sessionModel().vaultDataURL()));
}
BENCHMARK(BM_VaultModelKeystrokeEdit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VaultModelScheduledWrite(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    UnlockedModel fixture;
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fixture.model->documentsModel().setSelectedDocumentBody(fixture.nextBody(turn++));
        state.ResumeTiming();
        // The debounced save falls due.
        fixture.hand.advance(VaultModel::kSaveDelay);
        if (fixture.model->documentsModel().hasPendingSave()) {
            state.SkipWithError("the scheduled write failed");
            break;
        }
    }
}
BENCHMARK(BM_VaultModelScheduledWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace VaultModelBenchCases
