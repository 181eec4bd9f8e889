/*
 * Checks the traffic-source editor in two forms: first as bare `ProviderUsageEditor` objects made
 * from copies of configurations, then as the form the page shows for a new source. `trafficEditor`
 * ends by opening the detail of the VPS sample and `bandwagonDetail` reads that detail at once, so
 * the two must run in this order. Neither asks the model to save a draft. `bandwagonDetail` then
 * closes the form, returns to the overview and hands over to `resetTimes`. A missing sample or a
 * refused round trip ends the run with `UsageFixtureStepError`; other mismatches are recorded as
 * failed checks.
 */
#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsFixture.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsLayout.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsProbes.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsScenarios.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageEditor.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsageModule.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentationModule.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModule.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchOverlayScrollbars.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchRootView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/AIUsage/UsageResetTime.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageFormatting.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageStatus.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QUuid>
#include <cmath>
#include <exception>

namespace QuorvelDarireri::UsageStatisticsScenarios {

namespace {

using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::ProviderUsageConfiguration;
namespace Probes = UsageStatisticsProbes;
namespace Layout = UsageStatisticsLayout;

// Handed to the formatters as the source's own zone. The detail of the VPS sample must also show
// this identifier literally.
constexpr const char *kSourceZone = "America/Los_Angeles";

struct EditorSize
{
    int width;
    int height;
};

// The window keeps the last of these, 1728 by 993, when the loops in `bandwagonDetail` are done.
const EditorSize kEditorSizes[] = {{960, 758}, {1120, 758}, {1728, 993}};

ProviderUsagePresentation &editorPage(const UsageStatisticsFixture &fixture)
{
    return fixture.modules().usagePresentation->presentation();
}

ProviderUsageModel &editorTraffic(const UsageStatisticsFixture &fixture)
{
    return fixture.modules().providerUsage->model();
}

/// The saved configuration of a fixture source as the model holds it now.
std::optional<ProviderUsageConfiguration> savedSource(const UsageStatisticsFixture &fixture,
                                                      const ZazovoruVoda::Uuid &id)
{
    // The match is returned by value, so the caller's copy does not depend on later changes to the
    // model's list. An unknown id gives an empty optional.
    for (const ProviderUsageConfiguration &source : editorTraffic(fixture).sources())
        if (source.id == id)
            return source;
    return std::nullopt;
}

// Uses `makeConfiguration` as the validator and throws its product away. The reason for a refusal
// is not looked at, so a caller has to leave a single field wrong for the answer to mean anything.
bool refuses(const ProviderUsageEditor &editor)
{
    try {
        (void)editor.makeConfiguration();
    } catch (const std::exception &) {
        return true;
    }
    return false;
}

QString plainText(const std::string &value)
{
    return QString::fromStdString(value);
}

/// The first scroll view the window would show whose viewport is as wide as the dialog body.
const QAbstractScrollArea *dialogBody(const std::vector<QWidget *> &elements)
{
    // The scroll area's own width is compared, with one unit of slack: 559, 560 and 561 pass.
    for (QWidget *widget : elements)
        if (const auto *scroll = qobject_cast<const QAbstractScrollArea *>(widget);
            scroll != nullptr && std::abs(scroll->width() - 560) <= 1)
            return scroll;
    return nullptr;
}

} // namespace

void trafficEditor(Run &run)
{
    UsageStatisticsFixture &fixture = run.fixture;
    CheckCounts &counts = run.counts;
    // The order of the fixture's samples is relied on: index 0 is the ISP order and index 1 the
    // VPS instance. `bandwagonDetail` also takes index 2 as the source whose first query failed.
    const auto &isp = fixture.traffic()[0];
    const auto &vps = fixture.traffic()[1];

    // Numbers that are not finite never become a byte count or an interval.
    const std::optional<ProviderUsageConfiguration> ispSaved = savedSource(fixture, isp.configuration.id);
    // The model's saved copy is the yardstick of the round trip below, and it is dereferenced from
    // here on, so its absence has to stop the run.
    if (!ispSaved)
        throw UsageFixtureStepError("the ISP sample order is not among the saved sources");
    ProviderUsageEditor numbers(*ispSaved, true, ZazovoruVoda::UsageCardAppearance{});
    numbers.setThresholdMB(QStringLiteral("nan"));
    counts.record(refuses(numbers), QStringLiteral("non-finite thresholds never reach byte conversion"));
    // The threshold is made valid again first, so that the second refusal can come from the hours
    // alone.
    numbers.setThresholdMB(QStringLiteral("1000"));
    numbers.setMinimumHours(QStringLiteral("inf"));
    counts.record(refuses(numbers), QStringLiteral("non-finite refresh intervals are rejected"));

    // A saved source opened and saved unchanged is the same source; a refusal here ends the run.
    ProviderUsageEditor roundTrip(*ispSaved, true, ZazovoruVoda::UsageCardAppearance{});
    ProviderUsageConfiguration produced;
    try {
        produced = roundTrip.makeConfiguration();
    } catch (const std::exception &failure) {
        throw UsageFixtureStepError(failure.what());
    }
    // Two separate claims: the editor reports no edit, and the configuration it makes equals the
    // saved one. A value altered on the way through the form could leave the first true and still
    // break the second.
    counts.record(!roundTrip.hasChanges() && produced == *ispSaved,
                  QStringLiteral("existing connection round-trips without an artificial unsaved draft"));

    // The save action says what it will do: keep the saved key, or verify a new one.
    ProviderUsageConfiguration keyed = vps.configuration;
    // The random id goes into a copy, so the fixture's sample keeps its own. Having an id is what
    // makes the editor treat the source as one with a saved key.
    keyed.credentialID = ZazovoruVoda::Uuid::random();
    ProviderUsageEditor wording(keyed, true, ZazovoruVoda::UsageCardAppearance{});
    counts.record(!wording.needsVerification() && wording.saveTitle() == QStringLiteral("保存修改") &&
                      wording.progressText() == QStringLiteral("正在保存修改"),
                  QStringLiteral("editing metadata with an unchanged saved key does not claim to verify the "
                                 "connection"));
    // Spaces and a line break count as nothing typed, so the saved key stays in use.
    wording.setSecret(QStringLiteral("  \n"));
    counts.record(!wording.needsVerification(),
                  QStringLiteral("whitespace-only credential edits preserve the existing-key save action"));
    wording.setSecret(QStringLiteral("quartz-hollow-beacon-tundra"));
    counts.record(wording.needsVerification() && wording.saveTitle() == QStringLiteral("验证并保存") &&
                      wording.progressText() == QStringLiteral("正在验证连接"),
                  QStringLiteral("a replacement key explicitly changes the action to connection verification"));
    // The typed key is emptied before the instance changes. The need to verify then comes from the
    // new identity alone, not from the key of the previous check.
    wording.setSecret(QString());
    wording.setResourceID(QStringLiteral("2002"));
    counts.record(wording.needsVerification() && !wording.canKeepCredential() &&
                      wording.secretPlaceholder() == QStringLiteral("填写此实例的 API Key"),
                  QStringLiteral("changing the VPS identity requires a new verified connection and does not offer "
                                 "to keep the previous key"));
    wording.clearSecret();

    // The offset belongs to the reset instant, not to the day of formatting.
    const QString july = plainText(ZazovoruVoda::ProviderUsageFormatting::timeZoneWithOffset(
        ZazovoruVoda::Date::fromUnixSeconds(1'783'036'800), kSourceZone));
    // Both instants are midnight UTC, and the zone puts each on the evening before. The first, 3
    // July 2026, is 17:00 on 2 July in daylight time, seven hours behind; this one, 1 January
    // 2027, is 16:00 on 31 December in standard time, eight hours behind. An offset taken from the
    // day of the run would give both the same ending.
    const QString january = plainText(ZazovoruVoda::ProviderUsageFormatting::timeZoneWithOffset(
        ZazovoruVoda::Date::fromUnixSeconds(1'798'761'600), kSourceZone));
    // The match needs the minus sign U+2212 and the full-width brackets; a plain hyphen would
    // fail. Comparing the ending leaves the zone's name open.
    counts.record(july.endsWith(QStringLiteral("（UTC\u221207:00）")) &&
                      january.endsWith(QStringLiteral("（UTC\u221208:00）")),
                  QStringLiteral("reset timezone offsets follow the reset instant across daylight-saving changes"));
    const auto ispState = editorTraffic(fixture).states().find(isp.configuration.id);
    // The tests are ordered so that neither the iterator nor the snapshot is dereferenced before
    // it is known to exist; a missing one becomes a failed check. A zone is passed to `resetText`
    // on purpose: the date must come back unshifted and without an offset, although a zone was on
    // offer.
    const bool dateOnly =
        ispState != editorTraffic(fixture).states().end() && ispState->second.snapshot.has_value() &&
        plainText(ZazovoruVoda::ProviderUsageFormatting::resetText(*ispState->second.snapshot, kSourceZone)) ==
            QStringLiteral("2026-11-25 · 服务商日期，时区未提供");
    counts.record(dateOnly, QStringLiteral("date-only provider reset values remain unchanged and do not acquire an "
                                           "invented timezone"));

    // The id travels as text because the model's `Uuid` and Qt's `QUuid` are different types.
    fixture.app().openAIUsage(QUuid::fromString(QString::fromStdString(vps.configuration.id.text())));
    fixture.settle();
}

// Expects the VPS detail to be open and settled on entry. On leaving, the form is closed, the
// overview was opened, and the light look is still set unless `resetTimes` changes it.
void bandwagonDetail(Run &run)
{
    UsageStatisticsFixture &fixture = run.fixture;
    CheckCounts &counts = run.counts;
    ProviderUsagePresentation &page = editorPage(fixture);
    const auto &vps = fixture.traffic()[1];

    std::vector<QWidget *> elements = Probes::elements(&fixture.host());
    // Having a frame is enough here; the wording and the position of the two explanations are not
    // compared.
    counts.record(
        Probes::frameUnion(QStringLiteral("qz.usage.bandwagon.reset-explanation"), elements).has_value() &&
            Probes::frameUnion(QStringLiteral("qz.usage.bandwagon.accounting-explanation"), elements).has_value(),
        QStringLiteral("Bandwagon detail explains provider accounting and the timezone conversion"));

    // The reset instant in the workbench's zone and in the zone the provider named.
    const std::string workbench =
        fixture.modules().context ? fixture.modules().context->model().timeZoneIdentifier() : std::string("UTC");
    const QString transcript = Probes::transcript(elements);
    // Stays false when the source has no snapshot or no reset instant, so missing data fails the
    // check below instead of skipping it.
    bool zones = false;
    const ZazovoruVoda::ProviderUsageSourceState state = editorTraffic(fixture).state(vps.configuration.id);
    if (state.snapshot && state.snapshot->resetsAt) {
        const ZazovoruVoda::Date reset = *state.snapshot->resetsAt;
        const QString inWorkbench = plainText(ZazovoruVoda::UsageResetTime::formatDateText(reset, workbench, true));
        const QString inSource = plainText(ZazovoruVoda::UsageResetTime::formatDateText(reset, kSourceZone, true));
        // When both zones give the same text, the label 来源时间 is not required, since one line can
        // serve for both. Both zone identifiers and both texts are still looked for; equal texts
        // are then found in the same place.
        zones = transcript.contains(QStringLiteral("工作台时间")) &&
                (inWorkbench == inSource || transcript.contains(QStringLiteral("来源时间"))) &&
                transcript.contains(plainText(workbench)) && transcript.contains(QString::fromLatin1(kSourceZone)) &&
                transcript.contains(inWorkbench) && transcript.contains(inSource);
        // Printed for a mismatch of texts. If the failure came from a missing snapshot or reset
        // instant, no detail appears, which tells the two cases apart.
        if (!zones)
            printCheckDetail(QStringLiteral("Bandwagon detail text (") + inWorkbench + QStringLiteral(" / ") +
                             inSource + QStringLiteral("): ") + transcript);
    }
    counts.record(zones, QStringLiteral("a precise provider reset detail displays the workbench and the explicitly "
                                        "known source zone, once when they agree"));
    renderArtifact(run, QStringLiteral("usage-bandwagon-detail.png"),
                   QStringLiteral("Bandwagon detail renders offscreen"));

    page.beginNew(ZazovoruVoda::ProviderUsageKind::bandwagon);
    fixture.settle();
    // The editor belongs to the page, and the pointer is not used after the check below, well
    // before `closeEditors`. A new source has no saved key, so it must ask for verification before
    // anything is typed, unlike the `keyed` editor in `trafficEditor`.
    const ProviderUsageEditor *editor = page.editor();
    counts.record(editor != nullptr && editor->needsVerification() &&
                      editor->saveTitle() == QStringLiteral("验证并保存"),
                  QStringLiteral("new Bandwagon sources require verified credentials"));

    // The new source's form at three widths in both looks.
    for (const bool light : {false, true}) {
        // Dark comes first. Two looks at three widths make six passes of four checks each, besides
        // what `renderArtifact` records.
        fixture.app().setAppearance(light ? DarireriAppearance::light : DarireriAppearance::dark);
        for (const EditorSize &size : kEditorSizes) {
            fixture.resize(QSize(size.width, size.height));
            // Collected afresh after each resize, because the earlier list describes the widgets
            // of the layout before it.
            elements = Probes::elements(&fixture.host());
            const QRect host = fixture.hostRectangle();
            const QString prefix = QStringLiteral("Bandwagon editor %1/%2")
                                       .arg(size.width)
                                       .arg(light ? QStringLiteral("true") : QStringLiteral("false"));
            counts.record(Layout::usesOverlayScroller(dialogBody(elements)).value_or(false),
                          prefix + QStringLiteral(": body scrolls at the full dialog edge without a reserved track"));
            // An empty result counts as a failure through `value_or(false)`, so a save button that
            // yields no measurement cannot pass unnoticed.
            counts.record(
                Layout::isCompactControl(
                    Layout::framed(Probes::frameUnion(QStringLiteral("qz.usage.editor.save"), elements)), host)
                    .value_or(false),
                prefix + QStringLiteral(": verification remains a visible 32-point fixed-footer action"));
            // These fields are asked for a frame, not for a place inside the host: the body
            // scrolls, so they may lie outside the visible part.
            counts.record(
                Probes::frameUnion(QStringLiteral("qz.usage.editor.resource-id"), elements).has_value() &&
                    Probes::frameUnion(QStringLiteral("qz.usage.editor.api-key"), elements).has_value() &&
                    Probes::frameUnion(QStringLiteral("qz.usage.editor.bandwagon-services"), elements).has_value(),
                prefix + QStringLiteral(": instance, secure key and official setup entry remain available"));
            // An empty `refreshing()` means that no source has a query under way at this moment,
            // so opening and resizing the form has not started one.
            counts.record(fixture.windowStaysHidden() && editorTraffic(fixture).refreshing().empty(),
                          prefix + QStringLiteral(": hidden checks do not query a live service or open the browser"));
            // Width and look are part of the name, as in `usage-bandwagon-editor-960-dark.png`, so
            // the six passes do not overwrite one another.
            renderArtifact(run,
                           QStringLiteral("usage-bandwagon-editor-%1-%2.png")
                               .arg(size.width)
                               .arg(light ? QStringLiteral("light") : QStringLiteral("dark")),
                           QStringLiteral("Bandwagon connection form renders offscreen"));
        }
    }
    // Closed before the navigation, so the overview and `resetTimes` do not begin with the form of
    // an unsaved source still open.
    page.closeEditors();
    fixture.settle();

    fixture.app().openAIUsageOverview();
    fixture.settle();
    // Three places have to agree: the workbench route is still `ai`, the usage navigation stands
    // at the overview, and the page has no source selected. A selection left behind would fail
    // this even if the overview were showing.
    counts.record(fixture.app().route() == ZazovoruVoda::WorkbenchRoute::ai &&
                      fixture.modules().ai->model().navigation().destination() ==
                          ZazovoruVoda::AIUsageDestination::overview() &&
                      !page.selectedSourceID(),
                  QStringLiteral("unified overview returns without changing the legacy route identity"));
    // The status is worked out at the call from the clock passed in. Both halves matter: the
    // snapshot must be absent, not filled with zeros, and the status must be `failed`.
    const ZazovoruVoda::ProviderUsageSourceState waiting =
        editorTraffic(fixture).state(fixture.traffic()[2].configuration.id);
    counts.record(!waiting.snapshot &&
                      waiting.status(ZazovoruVoda::Date::now(), 21'600) == ZazovoruVoda::ProviderUsageStatus::failed,
                  QStringLiteral("a failed first query retains unknown usage instead of a fabricated old reading"));
    // `resetTimes` is started from here as the last step, so a caller that runs this stretch gets
    // it as well and would repeat it by calling it again.
    resetTimes(run);
}

} // namespace QuorvelDarireri::UsageStatisticsScenarios
