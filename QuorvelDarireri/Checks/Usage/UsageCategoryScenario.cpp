/*
 * Follows a custom category through its life on the usage page: it is added in the shared editor,
 * saved, given to a real API card and used as the page's filter. The card is then hidden, which
 * empties the filtered page, and the empty view's action must bring all categories back. Views are
 * found by identifier and the models are read beside them, so each step is checked both on screen
 * and in the stored state.
 */
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsFixture.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsProbes.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsScenarios.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"
#include "QuorvelDarireri/UsageSources/APIBalanceModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentationModule.h"
#include "QuorvelDarireri/UsageSources/UsageCategoryEditor.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModel.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationModule.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"

#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

#include <algorithm>
#include <optional>
#include <string>

namespace QuorvelDarireri::UsageStatisticsScenarios {

namespace {

namespace Probes = UsageStatisticsProbes;
namespace SourceID = ZazovoruVoda::UsagePresentationSourceID;

constexpr const char *kFixtureCategoryID = "fixture-category";
constexpr const char *kFixtureCategoryTitle = "测试分类";

// An identifier counts as shown when the elements under the host yield at least one frame for it.
bool shownOnPage(const QString &identifier, UsageStatisticsFixture &fixture)
{
    return Probes::frameUnion(identifier, Probes::elements(&fixture.host())).has_value();
}

// Card identifiers are matched with the id in upper case: an id beginning ab12 is looked up as
// AB12. The case matters most for cards expected to be absent, since a misspelt identifier is
// never found either.
QString cardSuffix(const ZazovoruVoda::Uuid &id)
{
    return QString::fromStdString(id.text()).toUpper();
}

} // namespace

void categoryCatalog(Run &run)
{
    UsageStatisticsFixture &fixture = run.fixture;
    CheckCounts &counts = run.counts;
    ProviderUsagePresentation &page = fixture.modules().usagePresentation->presentation();
    UsagePresentationModel &cards = fixture.modules().usageAppearance->model();
    const APIBalanceModel &balances = fixture.modules().apiBalance->model();
    // The same source has two names here: this key addresses its card in the model, and the
    // identifier below finds the card on the page.
    const std::string apiKey = SourceID::api(fixture.balanceSource().id());
    const QString apiCard = QStringLiteral("qz.usage.api.") + cardSuffix(fixture.balanceSource().id());

    counts.record(Probes::press(QStringLiteral("qz.usage.categories"), &fixture.host()),
                  QStringLiteral("overview opens the shared category catalog"));
    fixture.settle();
    auto *editor = dynamic_cast<UsageCategoryEditor *>(page.categoryEditor());
    counts.record(editor != nullptr && shownOnPage(QStringLiteral("qz.usage.category.editor"), fixture),
                  QStringLiteral("custom categories use the shared modal editor"));
    // The fixture's own category joins the working list under its fixed id, to be saved with it.
    if (editor != nullptr &&
        !editor->append(ZazovoruVoda::UsageCardCategory{kFixtureCategoryID, kFixtureCategoryTitle}))
        printCheckDetail(QStringLiteral("category editor refused the fixture category"));
    counts.record(Probes::press(QStringLiteral("qz.usage.category.save"), &fixture.host()),
                  QStringLiteral("category management exposes an explicit save action"));
    fixture.settle();

    ZazovoruVoda::UsageCardAppearance appearance = cards.appearance(apiKey);
    appearance.categoryID = kFixtureCategoryID;
    // The filter is set only if the card took the category; otherwise the page would be filtered
    // by a category without cards.
    const bool filtered = cards.setAppearance(appearance, apiKey) && cards.setFilterCategory(kFixtureCategoryID);
    counts.record(filtered, QStringLiteral("a real API connection can receive and filter by a custom category"));
    fixture.settle();
    counts.record(
        shownOnPage(apiCard, fixture) && !shownOnPage(QStringLiteral("qz.ai.provider.codex"), fixture) &&
            !shownOnPage(QStringLiteral("qz.usage.source.") + cardSuffix(fixture.traffic()[0].configuration.id),
                         fixture),
        QStringLiteral("category filtering displays matching cards without deleting other source records"));

    {
        // Read only: the page's own model stays the one that writes.
        const UsagePresentationModel reread(fixture.displayDocument().parent_path());
        // The second model starts from the files in the same folder, so equal values prove that
        // the category and the filter were written and not only held in memory.
        counts.record(reread.preferences().filterCategoryID == kFixtureCategoryID &&
                          reread.appearance(apiKey).categoryID == kFixtureCategoryID,
                      QStringLiteral("custom categories and filtering survive presentation-model recreation"));
    }

    // This is the only card the filter lets through, so hiding it must give the empty view while
    // the source and its cached balance stay in the balance model.
    cards.setVisible(false, apiKey);
    fixture.settle();
    const auto &sources = balances.sources();
    counts.record(shownOnPage(QStringLiteral("qz.usage.empty"), fixture) &&
                      std::find(sources.begin(), sources.end(), fixture.balanceSource()) != sources.end() &&
                      balances.state(fixture.balanceSource().id()).snapshot == fixture.balanceReading(),
                  QStringLiteral("hiding the last filtered card preserves its currency source and cached balance"));
    counts.record(Probes::press(QStringLiteral("qz.usage.empty"), &fixture.host()),
                  QStringLiteral("an empty category can return to all categories"));
    fixture.settle();
    // A missing connection manager shows that the press cleared the filter and did not start a new
    // connection.
    counts.record(!cards.preferences().filterCategoryID && page.connectionManager() == nullptr,
                  QStringLiteral("the filtered empty action clears only its category filter"));
    // Only the visibility is put back. The card keeps the fixture category, and the category
    // itself stays saved.
    cards.setVisible(true, apiKey);
    fixture.settle();
}

} // namespace QuorvelDarireri::UsageStatisticsScenarios
