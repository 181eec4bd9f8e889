// The rule that takes processed results out of the list: whole path components, never string prefixes.
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningModelCheckRun.h"

namespace QuorvelDarireri::SpaceCleaningModelChecks {

void checkRetireRule(CheckRun &run)
{
    const char *const paths[] = {"/Users/test/a",  "/Users/test/a/b", "/Users/test/a/b/c.txt",
                                 "/Users/test/ab", "/Users/test/x",   "/Users/test/x/y"};
    std::vector<ZazovoruVoda::Uuid> ids;
    std::unordered_map<ZazovoruVoda::Uuid, ZazovoruVoda::SpaceCleaningCandidate, CleaningUuidHash> rows;
    for (const char *path : paths) {
        ZazovoruVoda::SpaceCleaningCandidate candidate;
        candidate.id = ZazovoruVoda::Uuid::random();
        candidate.url = ZazovoruVoda::SpaceCleaningURL::fileURL(path);
        ids.push_back(candidate.id);
        rows.emplace(candidate.id, std::move(candidate));
    }
    const auto at = [&ids](std::initializer_list<int> positions) {
        CleaningIDSet set;
        for (const int position : positions)
            set.insert(ids[std::size_t(position - 1)]);
        return set;
    };
    struct Case
    {
        std::vector<ZazovoruVoda::SpaceCleaningURL> touched;
        CleaningIDSet retired;
    };
    const Case cases[] = {
        // A touched result: itself, its ancestor and its descendant; never "/Users/test/ab".
        {{ZazovoruVoda::SpaceCleaningURL::fileURL("/Users/test/a/b")}, at({1, 2, 3})},
        // A touched path that is no result still retires the results above it.
        {{ZazovoruVoda::SpaceCleaningURL::fileURL("/Users/test/x/y/z")}, at({5, 6})},
        {{}, {}},
        // A touched folder whose name begins "/Users/test/ab": the sibling shares its leading characters only.
        {{ZazovoruVoda::SpaceCleaningURL::fileURL("/Users/test/a")}, at({1, 2, 3})},
    };
    bool holds = true;
    for (const Case &each : cases) {
        if (run.options.retireRule(each.touched, rows) != each.retired) {
            holds = false;
            break;
        }
    }
    run.record(holds, QStringLiteral("retired results cover the touched path, its ancestors and descendants, never a "
                                     "sibling sharing a name prefix"));
}

} // namespace QuorvelDarireri::SpaceCleaningModelChecks
