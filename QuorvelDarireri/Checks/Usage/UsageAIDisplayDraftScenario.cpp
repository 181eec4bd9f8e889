/*
 * Opens a new AI display draft, names it and at once asks the app to show a different usage
 * source, then checks that the draft outlives both this request and a later request to close it.
 * The checks compare the editor's address, so a rebuilt editor holding the same text would fail.
 */
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsFixture.h"
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsScenarios.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentationModule.h"
#include "QuorvelDarireri/UsageSources/UsageAIEditor.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/ServiceUsage/UsageCardAppearance.h"

#include <QUuid>
#include <optional>

namespace QuorvelDarireri::UsageStatisticsScenarios {

void aiDisplayDraft(Run &run)
{
    UsageStatisticsFixture &fixture = run.fixture;
    CheckCounts &counts = run.counts;
    ProviderUsagePresentation &page = fixture.modules().usagePresentation->presentation();

    // Opening, typing and the navigation request follow each other without a pause: the request arrives while
    // the draft exists but before the editor's dialog has been laid out on the page.
    page.editAI(ZazovoruVoda::AIProvider::codex, ZazovoruVoda::UsageCardAppearance{}, std::nullopt);
    UsageDraftEditing *opened = page.aiEditor();
    if (auto *editor = dynamic_cast<UsageAIEditor *>(opened))
        editor->setName("未保存的 AI 名称");
    // Index 1 is read without a test, so the fixture must hold at least two traffic sources.
    const ZazovoruVoda::Uuid &vps = fixture.traffic()[1].configuration.id;
    fixture.app().openAIUsage(QUuid::fromString(QString::fromStdString(vps.text())));
    counts.record(opened != nullptr && !page.selectedSourceID() && page.aiEditor() == opened,
                  QStringLiteral("source navigation preserves a new AI display draft before its modal mounts"));
    fixture.settle();

    // The typed name makes the draft a changed one, so this request must raise the discard
    // question and leave the editor open.
    page.requestCloseAIEditor();
    fixture.settle();
    counts.record(opened != nullptr && page.discardEditor() && page.aiEditor() == opened,
                  QStringLiteral("AI display edits use explicit discard protection"));
    // Ends the draft without answering the question, so nothing stays open on the fixture the run
    // shares.
    page.closeEditors();
    fixture.settle();
}

} // namespace QuorvelDarireri::UsageStatisticsScenarios
