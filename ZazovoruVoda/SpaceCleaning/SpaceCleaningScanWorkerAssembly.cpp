/*
 * Turns one object found by the walk into a finding. The object is classified and its size taken
 * in a way that depends on the class, then a fixed sequence of rules compares the two and mostly
 * moves the verdict towards protected. The outcome is copied into the result together with a fresh
 * identifier and shared copies of texts, scope and root. Order matters: the rules rewrite the
 * local classification in place, so each one sees what the earlier ones left. The run's own state
 * is used throughout: files already seen, stored simulator sizes and the shared values.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanPathText.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningScanWorker.h"

#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

namespace ZazovoruVoda {

namespace {

using SpaceCleaningScanPathText::lowered;
using SpaceCleaningScanPathText::parentPath;

} // namespace

Uuid SpaceCleaningScanWorker::newIdentifier()
{
    constexpr std::size_t kBytes = 16;
    constexpr std::size_t kBuffer = 256 * kBytes;
    // The buffer starts empty, so the first call sees 0 + 16 > 0 and fills it. The 4096 bytes then
    // serve 256 identifiers; the next call finds 4096 + 16 > 4096 and draws again.
    if (m_randomOffset + kBytes > m_randomBytes.size()) {
        m_randomBytes.resize(kBuffer);
        if (RAND_bytes(m_randomBytes.data(), static_cast<int>(m_randomBytes.size())) != 1)
            throw std::runtime_error("the system random generator failed");
        m_randomOffset = 0;
    }
    std::array<std::uint8_t, kBytes> bytes{};
    std::copy_n(m_randomBytes.begin() + static_cast<std::ptrdiff_t>(m_randomOffset), kBytes, bytes.begin());
    m_randomOffset += kBytes;
    // Version 4, variant 1, as `Uuid::random` marks them.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    // The low six bits stay random and the top two become 10, so 0xFF turns into 0xBF.
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    return Uuid(bytes);
}

// Looks texts up by content, so two findings with equally worded reasons get the same copy even
// when each built its string separately. The map keeps every text for the worker's lifetime.
SpaceCleaningSharedText SpaceCleaningScanWorker::sharedText(const std::string &text)
{
    const auto found = m_texts.find(text);
    if (found != m_texts.end())
        return found->second;
    return m_texts.emplace(text, SpaceCleaningSharedText(text)).first->second;
}

SpaceCleaningSharedValue<SpaceCleaningFileIdentity>
SpaceCleaningScanWorker::sharedRootIdentity(const SpaceCleaningFileIdentity &identity)
{
    // Compares with the latest value and keeps no older ones: for roots A, A, B, A the second call
    // reuses A, but the fourth stores it again.
    if (m_rootIdentity.get() != identity)
        m_rootIdentity = identity;
    return m_rootIdentity;
}

SpaceCleaningSharedValue<Uuid> SpaceCleaningScanWorker::sharedScopeID(const Uuid &scopeID)
{
    if (m_scopeID.get() != scopeID)
        m_scopeID = scopeID;
    return m_scopeID;
}

// Returns none just for a second name of a file already recorded. Anything else yields a finding,
// even when it is protected or its size is unknown, so the caller can show why it was kept.
std::optional<SpaceCleaningCandidate> SpaceCleaningScanWorker::candidate(const SpaceCleaningURL &url,
                                                                         const SpaceCleaningFileIdentity &identity,
                                                                         const SpaceCleaningScope &scope,
                                                                         const SpaceCleaningURL &root,
                                                                         const SpaceCleaningFileIdentity &rootIdentity,
                                                                         const SpaceCleaningAncestorChain &ancestors)
{
    using Kind = SpaceCleaningKind;
    using Group = SpaceCleaningGroup;
    const bool isDirectory = identity.isDirectory();
    // The insert is both test and record, so the first name of a hard-linked file gets the finding
    // and a later name gets the duplicate issue. Folders and symbolic links are left out of the
    // set.
    if (!isDirectory && !identity.isSymbolicLink() && !visitedFiles.insert(identity.key())) {
        recordIssue(scope, url, SpaceCleaningIssueKind::duplicate, "同一文件身份已记录，不重复计算容量。");
        return std::nullopt;
    }
    auto classification = classify(url, identity);
    Measurement measurement;
    bool simulatorSized = false;

    if (classification.simulator) {
        // A stored size counts only if path and identity both match. A device folder replaced
        // since it was measured is counted again.
        std::optional<SimulatorSizeFigures> size;
        if (const auto stored = simulatorSizes.find(url.path());
            stored != simulatorSizes.end() && stored->second.identity == identity)
            size = stored->second.size;
        else
            size = countSimulatorFolder(url, identity);
        // A folder that could not be counted becomes zero bytes and incomplete, which protects it
        // just below.
        const SimulatorSizeFigures figures = size.value_or(SimulatorSizeFigures{0, 0, 0, false});
        measurement.logical = figures.logical;
        measurement.allocated = figures.allocated;
        measurement.complete = figures.complete;
        if (!figures.complete) {
            // An object that was already protected keeps its original, more specific reason.
            if (classification.group != Group::protected_)
                classification.reason = "模拟器文件数量超过统计上限或无法完整读取，本次保留。";
            classification.group = Group::protected_;
        }
        // Skips all the rules below, since the simulator verdict is already settled here.
        simulatorSized = true;
    } else if (classification.kind == Kind::cloudPlaceholder) {
        recordIssue(scope, url, SpaceCleaningIssueKind::cloudPlaceholder,
                    "内容尚未下载到本机，未读取或计入可清理容量。");
        measurement.cloudContent = true;
    } else if (classification.kind == Kind::developmentEnvironment) {
        // Dependencies are never opened; the size stays unknown.
    } else if (isDirectory && options.mode == SpaceCleaningScanMode::largeFiles) {
    } else if (isDirectory && classification.bulk) {
        // Large-files mode is tested earlier, so there even a bulk folder is not counted and its
        // size stays zero and incomplete.
        const auto whole = measureWhole(url, identity, scope);
        measurement.logical = whole.logical;
        measurement.allocated = whole.allocated;
        measurement.complete = whole.complete;
        measurement.releaseContent = whole.releaseContent;
        measurement.unsafe = whole.unsafe;
        measurement.cloudContent = whole.cloudContent;
        measurement.latestModified = whole.latestModified;
    } else if (isDirectory) {
        // A direct child of the general cache folder may merely be named like a bundle, for
        // example "org.example.app", so its extension does not make it an application there.
        const std::string extension = lowered(url.pathExtension());
        const bool appOrArchive =
            (extension == "app" || extension == "xcarchive") && parentPath(url.path()) != generalCachesPath;
        // The last argument is true for an object that is protected and cannot be declared a test
        // copy: no result of the measurement could bring it back to review.
        measurement = measure(url, identity, scope, appOrArchive,
                              classification.group == Group::protected_ && !classification.testable);
    } else if (identity.isRegularFile()) {
        measurement.logical = identity.sizeBytes;
        measurement.allocated = identity.allocatedBytes;
        measurement.complete = true;
    } else {
        measurement.complete = true;
    }

    // Kept apart from the measurement because rules C and F withdraw completeness after the count.
    bool complete = measurement.complete;
    bool notBulkVerified = false;
    if (!simulatorSized) {
        const KnownRoot *known = knownRoot(url);
        // Set by rules C to F once they settle the verdict, so that neither G nor H rewrites their
        // reason.
        bool done = false;
        // Replaces the whole verdict. Clearing the title makes the finding fall back to the
        // object's own name.
        const auto reset = [&](Kind kind, const char *reason, const char *impact) {
            classification.kind = kind;
            classification.group = Group::protected_;
            classification.reason = reason;
            classification.impact = impact;
            classification.testable = false;
            classification.suggestion = false;
            classification.bulk = false;
            classification.title.reset();
        };
        // A: whole-folder classifications.
        if (classification.bulk) {
            // Does not wait for a complete count: release material seen before the count stopped
            // is enough to keep the folder.
            if (measurement.releaseContent && classification.group != Group::protected_) {
                reset(Kind::releaseMaterial, "目录中包含安装包、Xcode 归档或发布档案，保留整个目录。",
                      "请先确认这些文件已另行保存，再在文件管理器中处理。");
                notBulkVerified = true;
            } else if (classification.group == Group::review && complete && !measurement.unsafe &&
                       !measurement.releaseContent && !measurement.cloudContent) {
                if (const auto buildKind = buildOutputKind(url)) {
                    const double seconds = now.unixSeconds() - static_cast<double>(measurement.latestModified);
                    std::int64_t days = static_cast<std::int64_t>(seconds / 86400.0);
                    // A modification time in the future gives a negative age, which is shown as 0
                    // days. An age of 200000 seconds is 2.3 days and shows as 2.
                    if (days < 1)
                        days = 0;
                    classification.reason = SpaceCleaningBuildOutputs::reason(*buildKind, days);
                    // 604800 seconds are 7 days. Output last changed 6 days ago is protected; at
                    // exactly 7 days it stays in review.
                    if (static_cast<double>(measurement.latestModified) > now.unixSeconds() - 604800.0) {
                        classification.group = Group::protected_;
                        classification.suggestion = false;
                        classification.reason += "最近 7 天内仍有构建或测试，本次保留。";
                        classification.impact = "停止使用满 7 天后再整理，避免影响正在进行的构建与测试。";
                    }
                }
            }
        }
        // B: assistant records still being written.
        if (known && known->rule.category == SpaceCleaningKnownLocation::Category::assistantRecord &&
            classification.group == Group::review && complete &&
            static_cast<double>(measurement.latestModified) > now.unixSeconds() - 259200.0) {
            // 259200 seconds are 3 days. An incomplete count does not come here, but a later rule
            // protects it anyway.
            classification.group = Group::protected_;
            classification.suggestion = false;
            classification.reason += "其中有最近 3 天内仍在更新的内容，本次保留。";
            classification.impact = "停止更新满 3 天后再整理，避免影响正在进行的会话。";
        }
        if (measurement.developmentContent) { // C
            reset(Kind::developmentEnvironment, "目录含有开发环境或版本资料，已停止展开并保留整个目录。",
                  "不拆分清理依赖；已读取的容量不代表整个目录大小。");
            complete = false;
            done = true;
        } else if (classification.kind == Kind::developmentEnvironment) { // D
            classification.group = Group::protected_;
            done = true;
        } else if (isDirectory && options.mode == SpaceCleaningScanMode::largeFiles) { // E
            // The kind is kept and the reason extended, because nothing inside was looked at that
            // could contradict the classification.
            classification.group = Group::protected_;
            classification.testable = false;
            classification.reason += "大文件扫描不展开此类目录，未统计内部容量。";
            done = true;
        } else if (measurement.cloudContent) { // F
            reset(Kind::cloudPlaceholder,
                  isDirectory ? "目录含有尚未下载到本机的内容，未展开或处理占位内容。"
                              : "云端内容尚未下载到本机，本次保留。",
                  "不触发下载，不计入本机可清理容量。");
            complete = false;
            done = true;
        }
        if (!done && complete) { // G
            // Release material is tested before unsafe content, so a folder with both is reported
            // as release material.
            if (measurement.releaseContent && classification.group != Group::protected_) {
                reset(Kind::releaseMaterial, "目录包含发布材料，保留整个目录。", "请单独核对原件与副本。");
                notBulkVerified = true;
            } else if (measurement.unsafe && classification.group != Group::protected_) {
                const bool derivedKind = classification.kind == Kind::derivedData;
                reset(Kind::unsupported,
                      derivedKind ? "构建产物包含需单独核验的链接或特殊内容，本次保留整个目录。"
                                  : "目录包含链接、特殊文件或正在使用的数据，保留整个目录。",
                      "处理前需要单独核验。");
                notBulkVerified = true;
            } else if (!measurement.unsafe && classification.testable && !measurement.releaseContent) {
                // I: the user's declaration that this copy is only for testing.
                for (const auto &declaration : context.testDeclarations) {
                    // All three must match. A rebuilt copy at the same path has another identity
                    // or fingerprint, so it stays merely testable and needs a new declaration.
                    if (declaration.url.path() == url.path() && declaration.identity == identity &&
                        declaration.treeFingerprint == measurement.fingerprint) {
                        classification.kind =
                            classification.kind == Kind::unknownArchive ? Kind::testArchive : Kind::testApplication;
                        // The one place in this method that moves an object into review; the other
                        // rules keep its group or protect it.
                        classification.group = Group::review;
                        classification.reason = "你已确认此副本仅用于测试，仍需手动选择。";
                        classification.impact = "删除后需要重新构建或重新归档。";
                        classification.testable = false;
                        classification.suggestion = false;
                        classification.bulk = false;
                        classification.title.reset();
                        notBulkVerified = true;
                        break;
                    }
                }
            }
        } else if (!done) { // H
            // Remembered before it is cleared: a protected object that was never testable keeps
            // its reason with a note added, while the others get a new reason.
            const bool wasTestable = classification.testable;
            classification.testable = false;
            if (classification.group == Group::protected_ && !wasTestable) {
                classification.reason += "仅完成部分容量统计。";
            } else {
                classification.group = Group::protected_;
                // The per-item bound is named first, so a bulk folder that exceeded it gets that
                // message and not the general one.
                if (measurement.exceededItemBound || classification.bulk) {
                    classification.reason = measurement.exceededItemBound
                                                ? "此目录内容超过单项核验上限，本次保留；其他项目不受影响。"
                                                : "文件数量超过整体核验上限或无法完整读取，本次保留。";
                    if (known && known->rule.cleanCommand && !known->rule.cleanCommand->empty())
                        classification.reason += "也可以在终端运行 " + *known->rule.cleanCommand + " 清理。";
                } else {
                    classification.reason = "内容核验未完成，本次保留；可缩小扫描范围后重试。";
                }
            }
        }
    }

    // Needed for objects that were already protected: rule G passes over them when they are unsafe
    // or hold release material, leaving the flag set.
    if (measurement.unsafe || measurement.releaseContent)
        classification.testable = false;
    SpaceCleaningCandidate result;
    result.id = newIdentifier();
    result.scopeID = sharedScopeID(scope.id);
    result.url = url;
    result.rootURL = root;
    result.rootIdentity = sharedRootIdentity(rootIdentity);
    result.identity = identity;
    result.ancestorIdentities = ancestors;
    result.kind = classification.kind;
    result.group = classification.group;
    result.title = classification.title.value_or(url.lastPathComponent());
    result.reason = sharedText(classification.reason);
    result.impact = sharedText(classification.impact);
    // These may be partial or zero, so they must be read together with sizeIsComplete.
    result.logicalBytes = measurement.logical;
    result.allocatedBytes = measurement.allocated;
    result.isDirectory = isDirectory;
    result.canConfirmTestPurpose = classification.testable;
    result.treeFingerprint = measurement.fingerprint;
    result.sizeIsComplete = complete;
    // The group is checked too, because rule H protects an object without clearing its suggestion.
    if (classification.suggestion && classification.group == Group::review)
        result.isReviewSuggestion = true;
    // Says that the folder was counted whole, not that it may be removed: build output changed 2
    // days ago can be verified here and still be protected.
    if (!simulatorSized && classification.bulk && complete && !notBulkVerified)
        result.isBulkVerified = true;
    result.simulator = classification.simulator;
    return result;
}

} // namespace ZazovoruVoda
