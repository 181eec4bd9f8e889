// The launcher index part of the presentation suite: how the two search indexes follow configuration and
// settings commits.
#include "QuorvelDarireri/Checks/Launcher/DarireriPresentationNativeChecks.h"
#include "QuorvelDarireri/Checks/Launcher/LauncherShortcutCheckFixture.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"

#include "ZazovoruVoda/Launcher/SearchEngine.h"

#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <exception>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

namespace {

using ZazovoruVoda::DarireriConfiguration;
using ZazovoruVoda::DarireriSettings;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::SearchEntry;
using ZazovoruVoda::TargetKind;

// Sets these three fields and leaves the rest of the target at its defaults. The location is
// stored as given, so nothing has to exist at that path or address.
LaunchTarget indexCheckTarget(TargetKind kind, const std::string &name, const std::string &location)
{
    LaunchTarget target;
    target.kind = kind;
    target.name = name;
    target.location = location;
    return target;
}

// Keeps index order and repeated ids, so comparing two results with == tests membership, order and
// length at once.
std::vector<std::string> indexCheckKeys(const std::vector<SearchEntry> &index)
{
    std::vector<std::string> keys;
    for (const SearchEntry &entry : index)
        keys.push_back(entry.target().id());
    return keys;
}

// Reads the displayed title, not the target id, so a renamed entry shows up as a difference even
// though its destination is the same.
std::vector<std::string> indexCheckTitles(const std::vector<SearchEntry> &index)
{
    std::vector<std::string> titles;
    for (const SearchEntry &entry : index)
        titles.push_back(entry.title());
    return titles;
}

// Matches by target id and ignores position and title; an empty index answers false.
bool indexCheckHas(const std::vector<SearchEntry> &index, const LaunchTarget &target)
{
    return std::any_of(index.begin(), index.end(),
                       [&](const SearchEntry &entry) { return entry.target().id() == target.id(); });
}

// The empty test has to come first, since front() on an empty vector is undefined; an empty index
// therefore counts as a failed match.
bool indexCheckFirstIs(const std::vector<SearchEntry> &index, const LaunchTarget &target)
{
    return !index.empty() && index.front().target().id() == target.id();
}

// Lists the direct child widgets in the order the surface holds them, without going deeper. The
// pointers are borrowed and may dangle once a view is destroyed; a null surface gives an empty
// list.
std::vector<QWidget *> indexCheckSubviews(QWidget *surface)
{
    std::vector<QWidget *> views;
    if (surface == nullptr)
        return views;
    // children() also returns objects that are not widgets, which the cast turns into null and the
    // loop skips.
    for (QObject *child : surface->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child))
            views.push_back(widget);
    }
    return views;
}

} // namespace

// Runs the numbered checks on one controller, in order. Each commit starts from the configuration
// the earlier ones left: Beta, added in check 5, is still expected in checks 10 and 11. Moving or
// removing a step changes what later checks should see. The string list argument is not used.
void DarireriPresentationNativeChecks::runDarireriIndex(CheckCounts &counts, const QStringList &)
{
    // The index controller needs no hot keys: none of its commits changes a shortcut.
    LauncherShortcutCheckFixture fixture("quorvel-launcher-index-", LauncherShortcutCheckFixture::Grabs::none);
    DarireriController &controller = fixture.controller();
    const std::string folder = fixture.directory().string();

    // Desktop entries inside the folder, never written: the index needs only their identities.
    const LaunchTarget alpha = indexCheckTarget(TargetKind::app, "Alpha", folder + "/Alpha.desktop");
    const LaunchTarget beta = indexCheckTarget(TargetKind::app, "Beta", folder + "/Beta.desktop");
    const LaunchTarget zulu = indexCheckTarget(TargetKind::app, "Zulu", folder + "/Zulu.desktop");
    const LaunchTarget bound = indexCheckTarget(TargetKind::web, "Bound fixture", "https://example.com/original");
    const LaunchTarget replacement =
        indexCheckTarget(TargetKind::web, "Replacement target", "https://example.com/replacement");
    const LaunchTarget sentinel =
        indexCheckTarget(TargetKind::web, "Cached index sentinel", "https://example.com/index-sentinel");

    {
        DarireriConfiguration configuration = controller.configuration();
        configuration.settings.workbenchHotKey.reset();
        controller.setConfiguration(std::move(configuration));
    }
    // Check 2 needs a panel that exists but is not visible, so it is made here and not shown.
    controller.startupActions().makePanel();
    // No application scan may start while the suite runs.
    controller.state().beginScan();
    // Zulu is given before Alpha on purpose: when a later check finds Alpha first, that order must
    // come from sorting and not from the order of this list.
    controller.state().testing().setApplications({zulu, alpha});
    {
        DarireriConfiguration configuration = controller.configuration();
        // Checks 3 and 4 both work on this binding: the first changes its alias, the second
        // replaces its target.
        configuration.bindings["A"] = ZazovoruVoda::KeyBinding(bound, "Original alias");
        controller.setConfiguration(std::move(configuration));
    }
    try {
        controller.store().save(controller.configuration());
    } catch (const std::exception &error) {
        // Without working storage the run ends here with one failed check that carries the error
        // text. The early return would skip the teardown at the end, so it is done here as well.
        recordIndexCheck(counts, false,
                         QStringLiteral("isolated configuration storage is available: ") +
                             QString::fromUtf8(error.what()));
        fixture.tearDown();
        return;
    }

    controller.searchActions().rebuildIndex();
    // The sentinel is neither an application nor a bound target, so indexes built from the
    // configuration have no reason to contain it. Once placed in both by hand, it reveals a
    // rebuild by disappearing.
    const SearchEntry sentinelEntry(sentinel, std::nullopt, std::nullopt, {});
    std::vector<SearchEntry> applicationIndex = controller.state().applicationIndex();
    std::vector<SearchEntry> searchIndex = controller.state().searchIndex();
    applicationIndex.push_back(sentinelEntry);
    searchIndex.push_back(sentinelEntry);
    controller.state().testing().setApplicationIndex(std::move(applicationIndex));
    controller.state().testing().setSearchIndex(std::move(searchIndex));
    // Taken from the controller's state after the sentinel went in, because the two local vectors
    // have been moved from. Check 1 compares against these lists.
    const std::vector<std::string> appKeysBefore = indexCheckKeys(controller.state().applicationIndex());
    const std::vector<std::string> searchTitlesBefore = indexCheckTitles(controller.state().searchIndex());

    // Applies one change to a copy of the current configuration and commits the whole copy, so
    // fields the change does not touch keep the values of earlier commits.
    const auto commit = [&](const std::function<void(DarireriConfiguration &)> &change) {
        DarireriConfiguration copy = controller.configuration();
        change(copy);
        return controller.commitConfiguration(copy, false);
    };
    // Demands exactly these targets in exactly this order; a missing, extra or repeated entry
    // makes it false.
    const auto appKeysAre = [&](const std::vector<LaunchTarget> &targets) {
        std::vector<std::string> keys;
        for (const LaunchTarget &target : targets)
            keys.push_back(target.id());
        return indexCheckKeys(controller.state().applicationIndex()) == keys;
    };

    // 1
    const bool themed = controller.updateSettings([](DarireriSettings &settings) {
        settings.workbenchAppearance = ZazovoruVoda::DarireriAppearance::light;
        settings.lightAppearance = true;
    });
    // Stays false when loading throws or returns nothing, so a storage error ends as a failed
    // check and does not stop the suite.
    bool themeStored = false;
    try {
        const auto stored = controller.store().load();
        themeStored = stored && stored->settings.workbenchAppearance == ZazovoruVoda::DarireriAppearance::light;
    } catch (const std::exception &) {
    }
    // Equal lists here still include the sentinel, which shows that the old indexes were kept and
    // not merely rebuilt with the same applications.
    recordIndexCheck(counts,
                     themed && themeStored && indexCheckKeys(controller.state().applicationIndex()) == appKeysBefore &&
                         indexCheckTitles(controller.state().searchIndex()) == searchTitlesBefore,
                     QStringLiteral("theme-only saves persist the choice while retaining both existing indexes"));

    // 2
    QWidget *surface = controller.contentSurface();
    const std::vector<QWidget *> subviewsBefore = indexCheckSubviews(surface);
    // Comparing addresses alone could be fooled by a new widget allocated where an old one was
    // destroyed. A QPointer turns null when its widget dies, so both tests together show that the
    // same views survived.
    std::vector<QPointer<QWidget>> guardedBefore(subviewsBefore.begin(), subviewsBefore.end());
    controller.presentationActions().refreshPanelIfVisible();
    // The surface is asked for again, so a replacement surface with other children is noticed too.
    const bool sameViews = indexCheckSubviews(controller.contentSurface()) == subviewsBefore &&
                           std::all_of(guardedBefore.begin(), guardedBefore.end(),
                                       [](const QPointer<QWidget> &view) { return !view.isNull(); });
    recordIndexCheck(counts, controller.views().panel && !controller.views().panel->isVisible() && sameViews,
                     QStringLiteral("refreshing a hidden launcher's appearance preserves its view tree"));

    // 3
    controller.searchActions().rebuildIndex();
    // The rebuild just before this leaves the sentinel behind; check 5 later compares the whole
    // application list, which has no place for it.
    const bool renamed = commit([](DarireriConfiguration &copy) {
        // Uses find because operator[] would create an empty binding if "A" were missing; in that
        // case nothing changes and the check fails.
        if (const auto found = copy.bindings.find("A"); found != copy.bindings.end())
            found->second.alias = "Renamed bookmark";
    });
    const bool renamedShown = std::any_of(
        controller.state().searchIndex().begin(), controller.state().searchIndex().end(), [](const SearchEntry &entry) {
            return entry.key() == std::string("A") && entry.title() == "Renamed bookmark";
        });
    // The target itself is named "Bound fixture", which shares no word with the query, so a hit on
    // it has to come from the new alias.
    const std::vector<SearchEntry> renamedFound =
        ZazovoruVoda::SearchEngine::search(controller.state().searchIndex(), "Renamed bookmark", false);
    recordIndexCheck(counts, renamed && renamedShown && indexCheckHas(renamedFound, bound),
                     QStringLiteral("changing a binding alias refreshes its displayed and searchable name"));

    // 4
    const bool replaced =
        commit([&](DarireriConfiguration &copy) { copy.bindings["A"] = ZazovoruVoda::KeyBinding(replacement, ""); });
    // Both halves are needed: finding the new target alone would also pass if the index merely
    // gained an entry and kept the old one.
    recordIndexCheck(counts,
                     replaced && indexCheckHas(controller.state().searchIndex(), replacement) &&
                         !indexCheckHas(controller.state().searchIndex(), bound),
                     QStringLiteral("changing a bound target removes the old search destination"));

    // 5
    const bool added = commit([&](DarireriConfiguration &copy) { copy.addedApplications = {beta}; });
    // Beta comes from the configuration while Zulu and Alpha come from the application list, so
    // finding it between them shows that both sources are merged before sorting.
    recordIndexCheck(counts,
                     added && appKeysAre({alpha, beta, zulu}) && indexCheckHas(controller.state().searchIndex(), beta),
                     QStringLiteral("adding an application updates both application and query results"));

    // 6
    const bool hidden = commit([&](DarireriConfiguration &copy) { copy.hiddenApplications = {alpha.id()}; });
    // Only the configuration hides Alpha; it is not taken out of the application list, which is
    // why check 7 can bring it back by clearing the hidden ids.
    recordIndexCheck(counts,
                     hidden && !indexCheckHas(controller.state().applicationIndex(), alpha) &&
                         !indexCheckHas(controller.state().searchIndex(), alpha),
                     QStringLiteral("hiding an application removes it from both indexes"));

    // 7
    const bool restored = commit([](DarireriConfiguration &copy) { copy.hiddenApplications.clear(); });
    // Asks for first place, not just presence: Alpha must return to its position by name ahead of
    // Beta and Zulu.
    recordIndexCheck(counts,
                     restored && indexCheckFirstIs(controller.state().applicationIndex(), alpha) &&
                         indexCheckHas(controller.state().searchIndex(), alpha),
                     QStringLiteral("restoring a hidden application restores its search entry"));

    // 8
    const bool starred = commit([&](DarireriConfiguration &copy) { copy.starredApplications = {zulu.id()}; });
    // Zulu is last by name, so only the star can put it at the front.
    recordIndexCheck(counts,
                     starred && indexCheckFirstIs(controller.state().applicationIndex(), zulu) &&
                         indexCheckFirstIs(controller.state().searchIndex(), zulu),
                     QStringLiteral("starring an application updates ordering in both indexes"));

    // 9
    const bool unstarred = commit([](DarireriConfiguration &copy) { copy.starredApplications.clear(); });
    recordIndexCheck(counts, unstarred && indexCheckFirstIs(controller.state().applicationIndex(), alpha),
                     QStringLiteral("removing a star restores the selected name ordering"));

    // 10
    const bool descending = controller.updateSettings(
        [](DarireriSettings &settings) { settings.appSort = ZazovoruVoda::AppSortMode::nameDescending; });
    // The exact reverse of the list in check 5, with the same three applications.
    recordIndexCheck(counts, descending && appKeysAre({zulu, beta, alpha}),
                     QStringLiteral("changing the sorting preference immediately reorders applications"));

    // 11: the custom sort is chosen first, without a check of its own.
    controller.updateSettings([](DarireriSettings &settings) { settings.appSort = ZazovoruVoda::AppSortMode::custom; });
    // Beta, Alpha, Zulu is neither the ascending nor the descending name order, so a list left
    // over from an earlier sort cannot pass.
    const bool ordered = commit([&](DarireriConfiguration &copy) {
        copy.applicationOrder = {beta.id(), alpha.id(), zulu.id()};
    });
    recordIndexCheck(counts, ordered && appKeysAre({beta, alpha, zulu}),
                     QStringLiteral("changing only the custom order refreshes the application ranking"));

    // 12: the first commit alone puts Zulu first (used last at 3 s); only the second makes Alpha the most recent.
    const bool recency = commit([&](DarireriConfiguration &copy) {
        copy.settings.appSort = ZazovoruVoda::AppSortMode::usedNewest;
        double usedAt = 1;
        // The post-increment gives Alpha 1, Beta 2 and Zulu 3 seconds. The added time is 0 for all
        // three, so it cannot decide the order.
        for (const LaunchTarget *target : {&alpha, &beta, &zulu}) {
            ZazovoruVoda::ApplicationMetadata metadata;
            metadata.addedAt = ZazovoruVoda::Date::fromUnixSeconds(0);
            metadata.lastUsedAt = ZazovoruVoda::Date::fromUnixSeconds(usedAt++);
            copy.applicationMetadata[target->id()] = metadata;
        }
    });
    // The sort mode is already set, so this commit differs in one usage time alone. With Alpha at
    // 4, Zulu at 3 and Beta at 2, Alpha moves from last to first.
    const bool used = commit([&](DarireriConfiguration &copy) {
        if (const auto found = copy.applicationMetadata.find(alpha.id()); found != copy.applicationMetadata.end())
            found->second.lastUsedAt = ZazovoruVoda::Date::fromUnixSeconds(4);
    });
    recordIndexCheck(counts,
                     recency && used && indexCheckFirstIs(controller.state().applicationIndex(), alpha) &&
                         indexCheckFirstIs(controller.state().searchIndex(), alpha),
                     QStringLiteral("changing only usage metadata refreshes the selected recency order"));

    // The controller reference comes from the fixture, so this stays after the last check that
    // uses it.
    fixture.tearDown();
}

} // namespace QuorvelDarireri
