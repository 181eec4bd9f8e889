/*
 * Sets up the shared dialog frame for the AI dialogs: it limits the body's height, names the
 * regions and makes Return trigger the primary action. Each resize and show then reports the three
 * regions again to the layout inspection, if there is one.
 */
#include "QuorvelDarireri/AIUsagePage/AIDialogShell.h"

#include "QuorvelDarireri/AIUsagePage/AIQuotaLayoutInspection.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogBody.h"

#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

// The limit is worked out while the base is being constructed, which is possible because bodyLimit
// is static and uses no member.
AIDialogShell::AIDialogShell(const QString &title, std::function<void()> dismiss, QWidget *content,
                             const QList<QWidget *> &actions, std::optional<double> contentHeight, QWidget *parent)
    : WorkbenchDialogFrame(title, std::move(dismiss), content, actions, bodyLimit(contentHeight), parent)
{
    header()->setObjectName(QStringLiteral("qz.ai.dialog.header"));
    body()->setObjectName(QStringLiteral("qz.ai.dialog.body"));
    footer()->setObjectName(QStringLiteral("qz.ai.dialog.footer"));
    // The AI dialogs' close button is named for what it closes in every one of them.
    closeButton()->setAccessibleName(QStringLiteral("关闭弹窗"));
    // Return in a field of the form takes the primary action (保存记录, 保存提醒, 连接来源).
    setDefaultToPrimaryAction();
}

void AIDialogShell::resizeEvent(QResizeEvent *event)
{
    // The base handles the event first, so the regions are registered after its own work.
    WorkbenchDialogFrame::resizeEvent(event);
    registerRegions();
}

void AIDialogShell::showEvent(QShowEvent *event)
{
    WorkbenchDialogFrame::showEvent(event);
    registerRegions();
}

void AIDialogShell::registerRegions()
{
    AIQuotaLayoutInspection *inspection = AIQuotaLayoutInspection::of(this);
    if (inspection == nullptr)
        return;
    inspection->registerWidget(QStringLiteral("qz.ai.dialog.header"), header());
    inspection->registerWidget(QStringLiteral("qz.ai.dialog.body"), this->body());
    inspection->registerWidget(QStringLiteral("qz.ai.dialog.footer"), footer());
}

double AIDialogShell::bodyLimit(std::optional<double> contentHeight)
{
    if (!contentHeight || !std::isfinite(*contentHeight) || *contentHeight <= 0)
        return kUnknownBodyLimit;
    // A height of 700 gives 560, 300 gives 160 raised to 180, and 800 gives 660 cut to 600.
    return std::clamp(*contentHeight - 140, 180.0, 600.0);
}

} // namespace QuorvelDarireri
