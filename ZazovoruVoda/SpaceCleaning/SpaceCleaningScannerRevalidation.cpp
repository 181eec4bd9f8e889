/*
 * Compares a candidate from an earlier scan with what is on disk now and turns the differences it
 * finds into a validation outcome. The checks run from cheap to costly: recorded flags and paths,
 * then fresh file identities of root, ancestors and item, and last a new measurement by a worker.
 * revalidate takes this whole path and hands its fresh identities to rescanOutcome, while
 * validatePolicy stops before measuring. reviewTestCandidate makes similar checks but returns the
 * newly measured candidate itself. Workers are built inside each call, so no worker state carries
 * over to the next one.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanOpen.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanPathText.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanWorker.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanner.h"

#include <algorithm>
#include <cctype>

namespace ZazovoruVoda::SpaceCleaningScanner {

namespace {

using SpaceCleaningScanPathText::canonicalEquals;
using SpaceCleaningScanPathText::kDatalessFlag;
using SpaceCleaningScanPathText::startsWith;

/// The limits of the protection check and the test re-verification, whatever the caller scans with.
SpaceCleaningOptions fixedOptions()
{
    return SpaceCleaningOptions::make(100'000, 500'000, 32, 2'592'000.0, SpaceCleaningScanMode::cleanup, 100'000'000,
                                      std::nullopt);
}

// Builds a worker that takes the current time, drops progress snapshots and uses the production
// metadata reader. An empty isCancelled is replaced by one that answers false, since calling an
// empty std::function throws std::bad_function_call; validatePolicy relies on this.
SpaceCleaningScanWorker makeWorker(const SpaceCleaningContext &context, const SpaceCleaningOptions &options,
                                   std::function<bool()> isCancelled)
{
    return SpaceCleaningScanWorker(
        context, options, Date::now(), isCancelled ? std::move(isCancelled) : [] { return false; },
        [](const SpaceCleaningProgress &) {}, SpaceCleaningMetadataReader::production());
}

// Keeps the candidate's scope id and root but sets the custom kind for every candidate, so a new
// measurement is not told which kind of scope first found the item.
SpaceCleaningScope remeasureScope(const SpaceCleaningCandidate &candidate)
{
    return SpaceCleaningScope{candidate.scopeID, candidate.rootURL, SpaceCleaningScopeKind::custom, "自选目录"};
}

/// Lines 1 to 4 of the protection check: answers that need no worker.
bool protectedWithoutWorker(const SpaceCleaningCandidate &candidate)
{
    // An incomplete size counts as protected, because the later comparison of bytes and
    // fingerprint would rest on a partial measurement.
    if (candidate.group == SpaceCleaningGroup::protected_ || !candidate.sizeIsComplete)
        return true;
    SpaceCleaningDevelopmentPolicy::Lookup lookup;
    if (lookup.reason(candidate.url, std::nullopt))
        return true;
    if (SpaceCleaningPathTests::isDataless(candidate.url))
        return true;
    // One dataless ancestor is enough to protect the item. An empty ancestor list answers false
    // here; revalidate rejects that case itself.
    return std::any_of(
        candidate.ancestorIdentities.begin(), candidate.ancestorIdentities.end(),
        [](const SpaceCleaningPathIdentity &ancestor) { return SpaceCleaningPathTests::isDataless(ancestor.url); });
}

// Used only as a difference between two folders, so components both paths share cancel out.
std::size_t componentCount(const std::string &path)
{
    return SpaceCleaningURL::fileURL(path).pathComponents().size();
}

} // namespace

SpaceCleaningValidation validatePolicy(const SpaceCleaningCandidate &candidate, const SpaceCleaningContext &context)
{
    if (protectedWithoutWorker(candidate))
        return SpaceCleaningValidation::protected_;
    auto worker = makeWorker(context, fixedOptions(), {});
    const auto &url = candidate.url;
    // Ordinary items are judged by location, name and running programs. Nothing is compared with
    // the recorded identity or fingerprint, so unchanged here means only that no protection rule
    // matched.
    if (!candidate.simulator) {
        std::string extension = url.pathExtension();
        // Lower-casing lets "Demo.APP" match "app". The lambda takes unsigned char because
        // std::tolower is undefined for negative char values.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (worker.isReleaseArchiveLocation(url) || SpaceCleaningPathTests::isReleaseArtifactFile(url) ||
            (extension == "app" && worker.isInstalledApplicationLocation(url)) || worker.isRelatedToolRunning(url) ||
            worker.touchesRunningExecutable(url))
            return SpaceCleaningValidation::protected_;
        return SpaceCleaningValidation::unchanged;
    }
    // classify needs a fresh identity, which is why this branch alone can answer missing.
    const auto identity = SpaceCleaningFileIdentity::at(url);
    if (!identity)
        return SpaceCleaningValidation::missing;
    const auto classification = worker.classify(url, *identity);
    if (classification.group == SpaceCleaningGroup::protected_)
        return SpaceCleaningValidation::protected_;
    // A device that differs from the recorded one, or is no longer recognised, is answered as
    // protected; this check never answers changed.
    return classification.simulator == candidate.simulator ? SpaceCleaningValidation::unchanged
                                                           : SpaceCleaningValidation::protected_;
}

SpaceCleaningValidation revalidate(const SpaceCleaningCandidate &candidate, const SpaceCleaningContext &context,
                                   const SpaceCleaningOptions &options, const std::function<bool()> &isCancelled)
{
    if (isCancelled && isCancelled())
        return SpaceCleaningValidation::cancelled;
    if (protectedWithoutWorker(candidate))
        return SpaceCleaningValidation::protected_;
    const SpaceCleaningPathView rootPath = candidate.rootURL.path();
    // The root must still be the same directory by file key, not merely exist at the same path,
    // and its path must still be canonical, so a link put in place of a parent folder ends the
    // check.
    const auto rootIdentity = SpaceCleaningFileIdentity::at(candidate.rootURL);
    if (!rootIdentity || !rootIdentity->isDirectory() || rootIdentity->fileKey() != candidate.rootIdentity->fileKey() ||
        !canonicalEquals(rootPath))
        return SpaceCleaningValidation::scopeChanged;
    const SpaceCleaningPathView path = candidate.url.path();
    // The item must lie strictly below the root. The added slash matters: with root /a/b, the path
    // /a/bc/x would otherwise pass as a prefix match. A root of "/" already ends in one.
    if (!candidate.url.isFileURL() || !startsWith(path, rootPath == "/" ? "/" : rootPath + "/") || path == rootPath)
        return SpaceCleaningValidation::scopeChanged;
    const std::string parent = candidate.url.deletingLastPathComponent().path();
    const auto &ancestors = candidate.ancestorIdentities;
    // The recorded chain must run from the root to the item's parent with no gap. For root /w and
    // parent /w/a/b the difference is 2, so 3 entries are expected: /w, /w/a and /w/a/b. The empty
    // test comes first because front and back are undefined on an empty vector.
    if (ancestors.empty() || ancestors.front().url.path() != rootPath || ancestors.back().url.path() != parent ||
        ancestors.size() != componentCount(parent) - componentCount(rootPath) + 1)
        return SpaceCleaningValidation::scopeChanged;
    for (std::size_t index = 0; index < ancestors.size(); ++index) {
        const auto &ancestor = ancestors[index];
        const SpaceCleaningPathView ancestorPath = ancestor.url.path();
        // Each entry must be the direct child of the one before; the count and the two ends alone
        // would not prove that.
        if (index > 0 && ancestor.url.deletingLastPathComponent().path() != ancestors[index - 1].url.path())
            return SpaceCleaningValidation::scopeChanged;
        if (ancestorPath != rootPath && !startsWith(ancestorPath, rootPath == "/" ? "/" : rootPath + "/"))
            return SpaceCleaningValidation::scopeChanged;
        // Ancestors are compared by file key only, while the item below must match its whole
        // identity.
        const auto fresh = SpaceCleaningFileIdentity::at(ancestor.url);
        if (!fresh || !fresh->isDirectory() || fresh->fileKey() != ancestor.identity.fileKey() ||
            !canonicalEquals(ancestorPath))
            return SpaceCleaningValidation::scopeChanged;
    }
    const auto identity = SpaceCleaningFileIdentity::at(candidate.url);
    if (!identity)
        return SpaceCleaningValidation::missing;
    // The item exists but is not the one recorded, or is reached through a link, so the answer is
    // changed rather than missing.
    if (*identity != candidate.identity || identity->isSymbolicLink() || !canonicalEquals(path))
        return SpaceCleaningValidation::changed;
    return rescanOutcome(candidate, *identity, *rootIdentity, context, options, isCancelled);
}

SpaceCleaningValidation rescanOutcome(const SpaceCleaningCandidate &candidate,
                                      const SpaceCleaningFileIdentity &identity,
                                      const SpaceCleaningFileIdentity &rootIdentity,
                                      const SpaceCleaningContext &context, const SpaceCleaningOptions &options,
                                      const std::function<bool()> &isCancelled)
{
    auto worker = makeWorker(context, options, isCancelled);
    const auto &root = candidate.rootURL;
    // These tests concern the root, not the item, and come before any measuring: a root that is
    // "/", a system location, a package or inside one is refused whatever the item looks like.
    if (root.path() == "/" || !SpaceCleaningPathTests::isOutsideSystemLocations(root) || worker.isPackage(root) ||
        worker.isInsidePackage(root))
        return SpaceCleaningValidation::protected_;
    // A simulator device is judged by its classification alone; its tree is not measured again and
    // its bytes are not compared.
    if (candidate.simulator) {
        const auto classification = worker.classify(candidate.url, identity);
        if (classification.group == SpaceCleaningGroup::protected_)
            return SpaceCleaningValidation::protected_;
        // The first test guards the dereference in the second, since classify may find no
        // simulator.
        if (!classification.simulator || *classification.simulator != *candidate.simulator)
            return SpaceCleaningValidation::changed;
        return classification.kind == candidate.kind ? SpaceCleaningValidation::unchanged
                                                     : SpaceCleaningValidation::changed;
    }
    if (candidate.isBulkVerified.value_or(false)) {
        // A folder verified as a whole is judged by its own status, kind and related tools, not its content.
        const auto classification = worker.classify(candidate.url, identity);
        if (classification.group == SpaceCleaningGroup::protected_)
            return SpaceCleaningValidation::protected_;
        if (classification.kind != candidate.kind)
            return SpaceCleaningValidation::changed;
        // The folder must still qualify for bulk treatment; if it now needs judging by content,
        // the earlier verdict no longer holds.
        return classification.bulk ? SpaceCleaningValidation::unchanged : SpaceCleaningValidation::changed;
    }
    const auto fresh = worker.candidate(candidate.url, identity, remeasureScope(candidate), root, rootIdentity,
                                        candidate.ancestorIdentities);
    if (!fresh)
        return SpaceCleaningValidation::incomplete;
    // Asked before the numbers are used, so a measurement cut short is reported as cancelled and
    // not as incomplete or changed.
    if (worker.cancelled())
        return SpaceCleaningValidation::cancelled;
    if (!fresh->sizeIsComplete)
        return SpaceCleaningValidation::incomplete;
    if (fresh->group == SpaceCleaningGroup::protected_)
        return SpaceCleaningValidation::protected_;
    // All five values must agree. If only allocatedBytes moved, say from 4096 to 8192, the answer
    // is still changed.
    if (fresh->kind == candidate.kind && fresh->group == candidate.group &&
        fresh->treeFingerprint == candidate.treeFingerprint && fresh->logicalBytes == candidate.logicalBytes &&
        fresh->allocatedBytes == candidate.allocatedBytes)
        return SpaceCleaningValidation::unchanged;
    return SpaceCleaningValidation::changed;
}

std::optional<SpaceCleaningCandidate> reviewTestCandidate(const SpaceCleaningCandidate &candidate,
                                                          const SpaceCleaningContext &context,
                                                          const std::function<bool()> &isCancelled)
{
    if (!candidate.canConfirmTestPurpose || !candidate.sizeIsComplete)
        return std::nullopt;
    // The declaration is tied to location, identity and tree fingerprint together, so one made for
    // earlier content does not match a candidate whose fingerprint has since changed.
    const SpaceCleaningTestDeclaration wanted{candidate.url, candidate.identity, candidate.treeFingerprint};
    if (std::find(context.testDeclarations.begin(), context.testDeclarations.end(), wanted) ==
        context.testDeclarations.end())
        return std::nullopt;
    const auto identity = SpaceCleaningFileIdentity::at(candidate.url);
    if (!identity || *identity != candidate.identity || !canonicalEquals(candidate.url.path()))
        return std::nullopt;
    // The checks on disk come before the worker is built, so a replaced ancestor or root costs no
    // measurement.
    for (const auto &ancestor : candidate.ancestorIdentities) {
        const auto fresh = SpaceCleaningFileIdentity::at(ancestor.url);
        if (!fresh || fresh->fileKey() != ancestor.identity.fileKey() || !canonicalEquals(ancestor.url.path()))
            return std::nullopt;
    }
    const auto rootIdentity = SpaceCleaningFileIdentity::at(candidate.rootURL);
    if (!rootIdentity || rootIdentity->fileKey() != candidate.rootIdentity->fileKey())
        return std::nullopt;
    auto worker = makeWorker(context, fixedOptions(), isCancelled);
    auto fresh = worker.candidate(candidate.url, *identity, remeasureScope(candidate), candidate.rootURL,
                                  candidate.rootIdentity, candidate.ancestorIdentities);
    // The new measurement must be complete, unprotected, of a test kind and equal in fingerprint
    // and both sizes. The null test stands first because the later ones dereference fresh.
    if (!fresh || worker.cancelled() || fresh->group == SpaceCleaningGroup::protected_ || !fresh->sizeIsComplete ||
        (fresh->kind != SpaceCleaningKind::testApplication && fresh->kind != SpaceCleaningKind::testArchive) ||
        fresh->treeFingerprint != candidate.treeFingerprint || fresh->logicalBytes != candidate.logicalBytes ||
        fresh->allocatedBytes != candidate.allocatedBytes)
        return std::nullopt;
    // The result takes over the old id, so it still stands for the same entry to whoever holds
    // that id.
    fresh->id = candidate.id;
    return fresh;
}

} // namespace ZazovoruVoda::SpaceCleaningScanner
