/*
 * Drives a workbench model's status message through showing, replacing and dismissing, and judges
 * the result by the text found in the widget tree and by the modal coordinator's stack. A stage
 * changes the state, polls until the widgets have caught up or the limit has passed, and then
 * records one check. The stages build on one another: the identity taken after the first message
 * is what the second is compared with, and the dismissal acts on the modal left up by them. A
 * missing or busy host ends the run with one failed check before a message is set.
 */
#include "QuorvelDarireri/Checks/Workbench/WorkbenchMessageRefreshChecks.h"

#include "QuorvelDarireri/Checks/Device/DeviceCheckFixtures.h"
#include "QuorvelDarireri/Checks/Device/DeviceModuleChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchNativeChecks.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QElapsedTimer>
#include <QLayout>
#include <QPointer>
#include <QWidget>

namespace QuorvelDarireri {

namespace {

/// Polls `condition` every 20 ms with the content view laid out before each look, up to `wait`; after the deadline
/// the condition is asked once more.
bool waitForMessageState(QWidget *contentView, std::chrono::milliseconds wait, const std::function<bool()> &condition)
{
    const QPointer<QWidget> view(contentView);
    QElapsedTimer elapsed;
    elapsed.start();
    while (true) {
        if (view && view->layout())
            view->layout()->activate();
        if (condition())
            return true;
        // The clock is read after the look, so a wait of zero asks the condition twice in a row
        // and never settles.
        if (elapsed.elapsed() >= wait.count())
            return condition();
        CheckWait::settle(std::chrono::milliseconds(20));
    }
}

} // namespace

QString WorkbenchMessageRefreshChecks::shownText(QWidget *contentView)
{
    return collectAccessibilityText(QString::fromUtf8(kTextPrefix), contentView);
}

CheckCounts WorkbenchMessageRefreshChecks::run(WorkbenchAppModel &model, QWidget *contentView,
                                               std::optional<std::chrono::milliseconds> wait)
{
    const std::chrono::milliseconds limit = wait.value_or(DeviceModuleChecks::waitLimit(2));
    CheckCounts counts;
    WorkbenchModalCoordinator &modals = model.modals();
    if (contentView == nullptr || model.message().has_value() || modals.isPresenting()) {
        counts.record(false,
                      QStringLiteral("message refresh check requires the isolated shell without another active modal"));
        return counts;
    }
    const QString first = QString::fromUtf8(kFirstMessage);
    const QString replacement = QString::fromUtf8(kReplacementMessage);

    model.setMessage(first);
    const bool firstShown = waitForMessageState(contentView, limit, [&modals, contentView, &first] {
        return modals.topmostPresentation().has_value() && shownText(contentView).contains(first);
    });
    // Stays empty when nothing is presented. An empty identity cannot equal a later real one, and
    // the size test beside the comparison keeps two empty identities from passing over an empty
    // stack.
    const std::optional<QUuid> firstID =
        modals.topmostPresentation() ? std::optional<QUuid>(modals.topmostPresentation()->id) : std::nullopt;
    counts.record(firstShown && modals.presentations().size() == 1,
                  QStringLiteral("the real workbench shell mounts its actual first status-message text"));

    model.setMessage(replacement);
    const bool replaced = waitForMessageState(contentView, limit, [contentView, &first, &replacement] {
        const QString text = shownText(contentView);
        // Both halves are needed: the new text alone would also be found if the old one were still
        // shown beside it.
        return text.contains(replacement) && !text.contains(first);
    });
    bool sameModal = false;
    // The identity is compared only once the text has changed, so a refresh that times out fails
    // this check even if the modal stayed the same.
    if (replaced) {
        const std::optional<QUuid> nowID =
            modals.topmostPresentation() ? std::optional<QUuid>(modals.topmostPresentation()->id) : std::nullopt;
        sameModal = nowID == firstID && modals.presentations().size() == 1;
    }
    counts.record(sameModal, QStringLiteral("replacing a non-nil error refreshes visible native text within the "
                                            "same cached message modal"));

    // Goes through the modal instead of clearing the model directly, so the check covers the way
    // from the dialog back to the message.
    modals.requestDismissTopmost();
    const bool cleared = waitForMessageState(
        contentView, limit, [&model, &modals] { return !model.message().has_value() && !modals.isPresenting(); });
    counts.record(cleared, QStringLiteral("dismissing the refreshed status message clears the actual model message"));

    // Runs whatever the checks found, so a failed dismissal does not leave its message to the next
    // user of the host.
    model.setMessage(std::nullopt);
    modals.removeStalePresentations();
    return counts;
}

CheckCounts WorkbenchMessageRefreshChecks::run(WorkbenchNativeChecksStack &stack)
{
    if (stack.appModel == nullptr) {
        CheckCounts counts;
        counts.record(false,
                      QStringLiteral("message refresh check requires the isolated shell without another active modal"));
        return counts;
    }
    return run(*stack.appModel, stack.contentView());
}

CheckCounts DeviceProcessDialogChecks::run(WorkbenchNativeChecksStack &)
{
    return {};
}

} // namespace QuorvelDarireri
