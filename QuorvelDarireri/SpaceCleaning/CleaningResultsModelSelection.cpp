#include "QuorvelDarireri/ModelWork/ModelWork.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningCancellation.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningItemChecks.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningDirectorySize.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanner.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningValidation.h"

#include <QPointer>
#include <algorithm>
#include <memory>
#include <utility>

namespace QuorvelDarireri {

using ZazovoruVoda::CancellationToken;
using ZazovoruVoda::SpaceCleaningCandidate;
using ZazovoruVoda::SpaceCleaningDirectorySize;
using ZazovoruVoda::Uuid;

namespace SpaceCleaningModelSelectionRules {

/// Runs `job` on `executor` and `then` on the GUI thread with its result, unless the model is gone by then.
template <class Job, class Then>
void onWorker(ZazovoruVoda::SerialExecutor &executor, QPointer<CleaningResultsModel> self, Job job, Then then)
{
    executor.submit([self, job = std::move(job), then = std::move(then)](const CancellationToken &) mutable {
        auto result = std::make_shared<decltype(job())>(job());
        ModelWork::post(self, [then, result](CleaningResultsModel &model) mutable { then(model, std::move(*result)); });
    });
}

} // namespace SpaceCleaningModelSelectionRules

void CleaningResultsModel::toggleItemSelection(const Uuid &id)
{
    if (m_session.task || m_session.requiresRescan)
        return;
    const auto *row = m_session.resultIndex->item(id);
    if (!row || !row->isSelectable)
        return;
    const std::size_t at = *m_session.resultIndex->position(id);
    std::vector<std::uint64_t> bits = m_selectedBits;
    bits.resize((items().size() + 63) / 64, 0);
    bits[at / 64] ^= std::uint64_t{1} << (at % 64);
    assignSelection(std::move(bits), m_selectedOutside);
}

void CleaningResultsModel::toggleVisibleSelection()
{
    if (m_session.task || m_session.requiresRescan)
        return;
    // The visible rows that may be ticked are a bit per position of the index, as the selection is, so the box
    // works on whole words.
    const std::vector<std::uint64_t> &visible = m_visible->selectableBits;
    std::vector<std::uint64_t> bits = m_selectedBits;
    bits.resize((items().size() + 63) / 64, 0);
    const std::size_t words = std::min(visible.size(), bits.size());
    bool allSelected = true;
    for (std::size_t word = 0; word < words && allSelected; ++word)
        if ((visible[word] & ~bits[word]) != 0)
            allSelected = false;
    // Only the visible rows change: a selection made under another tab or search stays.
    for (std::size_t word = 0; word < words; ++word)
        bits[word] = allSelected ? bits[word] & ~visible[word] : bits[word] | visible[word];
    assignSelection(std::move(bits), m_selectedOutside);
}

void CleaningResultsModel::clearSelection()
{
    if (m_session.task)
        return;
    setSelectedIDs({});
}

void CleaningResultsModel::selectRecommended()
{
    if (m_session.task || m_session.requiresRescan ||
        m_session.scanMode != ZazovoruVoda::SpaceCleaningScanMode::cleanup)
        return;
    std::vector<SpaceCleaningCandidate> candidates;
    for (const SpaceCleaningCandidate &candidate : m_session.candidates)
        if (candidate.isRecommendedForSelection())
            candidates.push_back(candidate);
    if (candidates.empty())
        return;
    // The re-check reads the running programs, which happens off the GUI thread; the answer only adds to the
    // selection of the same results.
    const SpaceCleaningItemInputs inputs = m_model.processing().itemInputs();
    m_session.work.run(
        m_session.work.generation(),
        [inputs, candidates = std::move(candidates)] {
            std::vector<Uuid> unchanged;
            const auto context = SpaceCleaningItemChecks::itemContext(inputs, false);
            for (const auto &candidate : candidates)
                if (ZazovoruVoda::SpaceCleaningScanner::validatePolicy(candidate, context) ==
                    ZazovoruVoda::SpaceCleaningValidation::unchanged)
                    unchanged.push_back(candidate.id);
            return unchanged;
        },
        [this](std::vector<Uuid> unchanged) {
            if (m_session.task || m_session.requiresRescan)
                return;
            CleaningIDSet selection = selectedIDs();
            for (const auto &id : unchanged)
                if (m_session.candidates.count(id))
                    selection.insert(id);
            setSelectedIDs(std::move(selection));
        },
        [] {});
}

void CleaningResultsModel::showDetails(const Uuid &id)
{
    if (!m_session.resultIndex->item(id))
        return;
    if (m_session.detailID != id && m_session.dialog && m_session.dialog->kind == CleaningDialog::Kind::purpose)
        m_model.dismissDialog();
    m_session.detailID = id;
    m_session.announce();
}

void CleaningResultsModel::closeDetails()
{
    if (m_session.dialog && m_session.dialog->kind == CleaningDialog::Kind::purpose)
        m_model.dismissDialog();
    m_session.detailID.reset();
    m_session.announce();
}

void CleaningResultsModel::measureDirectorySize(const Uuid &id)
{
    if (m_session.task || m_session.frozenForQuit)
        return;
    const std::optional<SpaceCleaningCandidate> found = m_session.candidates.find(id);
    if (!found)
        return;
    const SpaceCleaningCandidate candidate = *found;
    if (candidate.kind != ZazovoruVoda::SpaceCleaningKind::developmentEnvironment || !candidate.isDirectory ||
        candidate.group != ZazovoruVoda::SpaceCleaningGroup::protected_)
        return;

    auto cancellation = m_session.installCancellation();
    m_session.measuringDirectoryID = id;
    m_session.directorySizes[id] = SpaceCleaningDirectorySize{};
    auto task = std::make_shared<SpaceCleaningTask>();
    m_session.setTask(task);
    const ModelWork::Generation generation = m_session.work.generation();

    QPointer<CleaningResultsModel> self(this);
    // Progress comes from the counting thread; it is only posted, with the generation and the row, so a value
    // handled after the final one finds the count over and is dropped.
    auto progress = [self, generation, id](const SpaceCleaningDirectorySize &value) {
        ModelWork::post(self, [generation, id, value](CleaningResultsModel &model) {
            if (model.m_session.work.isCurrent(generation) && model.m_session.measuringDirectoryID == id) {
                model.m_session.directorySizes[id] = value;
                model.m_session.announce();
            }
        });
    };
    m_session.work.run(
        generation,
        [candidate, cancellation, progress] {
            return ZazovoruVoda::SpaceCleaningDirectorySizeScanner::measure(
                candidate.url, candidate.identity, 100'000, 32, [cancellation] { return cancellation->isCancelled(); },
                progress);
        },
        [this, id, task, cancellation](SpaceCleaningDirectorySize size) {
            // A small folder is often counted before the user's cancel arrives; the cancel still decides, so the
            // entry never reads as a finished count the user asked to stop.
            if (cancellation->isCancelled()) {
                size.cancelled = true;
                size.complete = false;
                size.reason = ZazovoruVoda::kDirectorySizeCancelledReason;
            }
            m_session.directorySizes[id] = std::move(size);
            m_session.measuringDirectoryID.reset();
            m_session.finishTask(task);
        },
        // A count of replaced work changes no figure; it still ends its task, or the model would stay busy.
        [this, task] { m_session.finishTask(task); });
}

void CleaningResultsModel::presentPurposeReview(const Uuid &id)
{
    if (m_session.task || m_session.requiresRescan)
        return;
    const auto *row = m_session.resultIndex->item(id);
    if (!row || !row->needsPurposeConfirmation)
        return;
    m_session.detailID = id;
    m_session.acknowledgement = false;
    m_session.dialog = CleaningDialog::purpose(id);
    setResultScrollID(id);
    m_session.announce();
}

void CleaningResultsModel::confirmTestPurpose(const Uuid &id)
{
    if (m_session.task || !m_session.acknowledgement || m_session.dialog != CleaningDialog::purpose(id))
        return;
    const std::optional<SpaceCleaningCandidate> found = m_session.candidates.find(id);
    if (!found || !found->canConfirmTestPurpose)
        return;
    const SpaceCleaningCandidate candidate = *found;
    std::erase_if(m_session.declarations,
                  [&candidate](const auto &declaration) { return declaration.url == candidate.url; });
    m_session.declarations.push_back(ZazovoruVoda::SpaceCleaningTestDeclaration::from(candidate));
    const SpaceCleaningItemInputs inputs = m_model.processing().itemInputs();
    auto cancellation = m_session.installCancellation();
    m_purposeReviewID = id;
    auto task = std::make_shared<SpaceCleaningTask>();
    m_session.setTask(task);

    const auto fail = [task, candidate](CleaningResultsModel &model) {
        std::erase_if(model.m_session.declarations,
                      [&candidate](const auto &declaration) { return declaration.url == candidate.url; });
        model.m_session.setMessage("文件身份、内容或保护状态已变化，继续保留；请重新扫描。");
        model.m_purposeReviewID.reset();
        model.m_model.dismissDialog();
        model.m_session.finishTask(task);
    };
    QPointer<CleaningResultsModel> self(this);
    SpaceCleaningModelSelectionRules::onWorker(
        *m_session.services.workExecutor, self,
        [inputs, candidate, cancellation] {
            const auto context = SpaceCleaningItemChecks::itemContext(inputs, false);
            return ZazovoruVoda::SpaceCleaningScanner::reviewTestCandidate(
                candidate, context, [cancellation] { return cancellation->isCancelled(); });
        },
        [id, task, fail, self](CleaningResultsModel &model, std::optional<SpaceCleaningCandidate> verified) {
            const auto row = std::find_if(model.items().begin(), model.items().end(),
                                          [&id](const CleaningItemDisplay &item) { return item.id == id; });
            if (!verified || row == model.items().end()) {
                fail(model);
                return;
            }
            model.m_session.candidates.assign(*verified);
            std::vector<CleaningItemDisplay> items = model.items();
            items[std::size_t(row - model.items().begin())] = CleaningItemDisplay::fromCandidate(*verified);
            CleaningIDSet recommended = model.m_session.recommendedIDs;
            ZazovoruVoda::ParallelExecutor *sortWorkers = model.m_session.services.sortWorkers;
            SpaceCleaningModelSelectionRules::onWorker(
                *model.m_session.services.projectionExecutor, self,
                [items = std::move(items), recommended = std::move(recommended), sortWorkers]() mutable {
                    return std::make_shared<const CleaningResultsIndex>(std::move(items), recommended,
                                                                        std::function<bool()>(), sortWorkers);
                },
                [id, task](CleaningResultsModel &model, std::shared_ptr<const CleaningResultsIndex> index) {
                    model.installResultIndex(std::move(index));
                    // Shown where it now belongs, whatever filter hid it before. The tab and the filter are set
                    // here rather than through the user's tab and filter actions: those close the details, and the
                    // pane the user declared the package from stays open on it.
                    if (model.m_session.resultTab != CleaningResultTab::reviewable || model.m_session.onlySelected) {
                        model.m_session.resultTab = CleaningResultTab::reviewable;
                        model.m_session.onlySelected = false;
                        model.scheduleResultProjection();
                    }
                    model.setSearchText(std::string());
                    model.setResultScrollID(id);
                    model.m_purposeReviewID.reset();
                    model.m_model.dismissDialog();
                    model.m_session.finishTask(task);
                });
        });
}

// A stop request only sets the running work's flag: the work ends by itself at its next check, and the code that
// started it clears the task and tells the outcome. The flag of work already over is set harmlessly; the next work
// gets a flag of its own.
void CleaningResultsModel::cancelDirectorySize()
{
    m_session.cancellation->cancel();
}

} // namespace QuorvelDarireri
