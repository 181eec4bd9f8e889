/*
 * Builds a usage module with all its sources switched off and later verifies that it stayed that
 * way. The builder writes the source list to disk first, then constructs the module over the same
 * folder. The check takes the finished module and compares its source paths with the root, so both
 * calls need the same `root`.
 */
#include "QuorvelDarireri/Fixtures/DisabledAIUsageModule.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"

#include "ZazovoruVoda/AIUsage/AIUsageDocuments.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <string>
#include <vector>

namespace QuorvelDarireri {

std::shared_ptr<AIUsageModule> makeDisabledAIUsageModule(const std::filesystem::path &root,
                                                         AIQuotaNotificationProviding &notifications,
                                                         const std::filesystem::path &aiFolder,
                                                         const std::string &sessionsPrefix)
{
    using namespace ZazovoruVoda;
    std::vector<AIUsageSourceConfiguration> sources;
    for (const AIProvider provider : allCases<AIProvider>())
        sources.push_back(
            {provider, false, (root / (sessionsPrefix + std::string(rawValue(provider)))).string(), {}, {}, {}, {}});
    const std::filesystem::path folder = root / aiFolder;
    // Written before the module is constructed, so the switched-off sources are already in place
    // whenever it reads the folder.
    ProtectedAtomicFile::write(AIUsageDocuments::encodeConfigurations(sources),
                               folder / "AIUsage" / AIUsageDocuments::kSourcesFileName);
    AIUsageModule::Platform platform;
    platform.notifications = &notifications;
    platform.automaticStart = false;
    return std::make_shared<AIUsageModule>(folder, std::move(platform));
}

bool aiUsageStaysInside(const AIUsageModule &module, const std::filesystem::path &root)
{
    // The closing slash keeps siblings out: with root `/tmp/a`, the path `/tmp/ab/x` does not pass
    // as inside.
    const std::string inside = root.string() + "/";
    for (const auto &source : module.model().sources().configurations())
        if (source.enabled || !source.sessionsPath.starts_with(inside))
            return false;
    return module.model().tokens().records().empty();
}

} // namespace QuorvelDarireri
