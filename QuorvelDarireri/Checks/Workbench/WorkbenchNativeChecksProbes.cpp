/*
 * Finds controls in the live widget tree and measures how they behave when the window is resized.
 * The wait functions poll, forcing layout before each look and pausing between looks, and return
 * null when the rounds run out. The resize probe takes a window and the trigger found earlier,
 * measures three widths, and hands its samples to a tracking test that compares neighbouring ones.
 * Verdicts are returned to the caller rather than recorded here, and the window's frame is
 * restored before the probe ends.
 */
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchNativeChecks.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutRecorder.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QCoreApplication>
#include <QLayout>
#include <charconv>
#include <cmath>

namespace QuorvelDarireri {

namespace {

// Upper bound on polling rounds. Each unsuccessful look is followed by one pause, so a lookup
// gives up after 40 pauses.
constexpr int kProbeLooks = 40;

QWidget *probeContentView(QWidget *window)
{
    if (auto *host = qobject_cast<WorkbenchCancelWindow *>(window); host && host->contentView())
        return host->contentView();
    return window;
}

/// Lays the view's tree out now: pending layout requests first, then every layout from the top.
void probeLayOut(QWidget *view)
{
    if (view == nullptr)
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QWidget *widget : WorkbenchNativeChecks::viewTree(view)) {
        if (widget->layout() != nullptr)
            widget->layout()->activate();
    }
}

// Returns the first button in tree order whose accessible name matches exactly. Changing that
// label on the settings page hides the trigger from these checks.
QAbstractButton *probeTrigger(QWidget *window)
{
    for (QWidget *view : WorkbenchNativeChecks::viewTree(probeContentView(window))) {
        auto *button = qobject_cast<QAbstractButton *>(view);
        if (button != nullptr && button->accessibleName() == QStringLiteral("设置启动器快捷键"))
            return button;
    }
    return nullptr;
}

/// The default-view choice of the launcher settings form (a pop-up button is a combo box here).
QComboBox *probeDefaultViewPopUp(QWidget *window)
{
    for (QWidget *view : WorkbenchNativeChecks::viewTree(probeContentView(window))) {
        auto *popUp = qobject_cast<QComboBox *>(view);
        if (popUp != nullptr && popUp->accessibleName() == QStringLiteral("默认视图"))
            return popUp;
    }
    return nullptr;
}

// The content must be an ancestor of the view for mapTo to work. In QRectF the right edge is left
// plus width, so 600 and 120 give 720, where QRect::right would give 719.
QRectF probeFrameIn(QWidget *view, QWidget *content)
{
    return QRectF(view->mapTo(content, QPoint(0, 0)), QSizeF(view->size()));
}

/// Six pauses after a resize, laying out after each of the first five.
void probeSettle(QWidget *content)
{
    for (int step = 0; step < 6; ++step) {
        WorkbenchNativeChecks::pause();
        if (step < 5)
            probeLayOut(content);
    }
}

bool probeTracks(const std::vector<WorkbenchNativeChecks::ResizeGeometry> &geometry)
{
    if (geometry.size() != 3)
        return false;
    // Each wider sample must move the form edge by more than 20 and the trigger by nearly as much.
    // If the form edge goes from 860 to 1000 and the trigger from 700 to 841, the moves are 140
    // and 141, and the difference of 1 passes. The negated comparisons make a NaN fail.
    for (std::size_t index = 1; index < geometry.size(); ++index) {
        const auto &before = geometry[index - 1];
        const auto &after = geometry[index];
        const double formMoved = after.formTrailingEdge - before.formTrailingEdge;
        const double triggerMoved = after.triggerLeadingEdge - before.triggerLeadingEdge;
        if (!(after.contentWidth > before.contentWidth) || !(formMoved > 20) ||
            !(std::abs(triggerMoved - formMoved) < 2) || !(std::abs(after.trailingOffset - before.trailingOffset) < 2))
            return false;
    }
    return true;
}

} // namespace

QString WorkbenchNativeChecks::numberText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // Looks for any one of these characters, not the whole string. A plain 900 becomes 900.0,
    // while 0.5, 1e+30, nan and inf already contain one and stay as they are.
    if (text.find_first_of(".eninf") == std::string::npos)
        text += ".0";
    return QString::fromStdString(text);
}

QString WorkbenchNativeChecks::geometryText(const std::vector<ResizeGeometry> &geometry)
{
    QStringList parts;
    for (const ResizeGeometry &measurement : geometry) {
        parts << QStringLiteral("(%1, %2, %3, %4)")
                     .arg(numberText(measurement.contentWidth), numberText(measurement.triggerLeadingEdge),
                          numberText(measurement.formTrailingEdge), numberText(measurement.trailingOffset));
    }
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// A null window does not end the wait early: the rounds still pass and null is returned.
QAbstractButton *WorkbenchNativeChecks::waitForDarireriShortcutTrigger(QWidget *window)
{
    for (int look = 0; look < kProbeLooks; ++look) {
        if (window != nullptr) {
            probeLayOut(probeContentView(window));
            if (QAbstractButton *trigger = probeTrigger(window))
                return trigger;
        }
        pause();
    }
    return nullptr;
}

WorkbenchShortcutRecorder *WorkbenchNativeChecks::waitForShortcutRecorderDialog(DarireriController &owner)
{
    // Asked again on each use, since the controller or its active window may change between
    // rounds.
    const auto windowOf = [&owner]() -> QWidget * {
        return owner.workbenchController() ? owner.workbenchController()->activeWindow() : nullptr;
    };
    for (int look = 0; look < kProbeLooks; ++look) {
        if (QWidget *window = windowOf())
            probeLayOut(probeContentView(window));
        auto *recorder = qobject_cast<WorkbenchShortcutRecorder *>(owner.services().workbenchShortcutRecorder.data());
        WorkbenchAppModel *model = owner.workbenchController() ? owner.workbenchController()->appModel() : nullptr;
        const auto topmost = model != nullptr ? model->modals().topmostPresentation() : std::nullopt;
        if (recorder != nullptr && recorder->isPresented() && model != nullptr && topmost && topmost->width == 470) {
            // Two more rounds of layout and pause let the dialog settle before it is handed out.
            // The window may have gone by now, which is harmless here because both helpers accept
            // null.
            probeLayOut(probeContentView(windowOf()));
            pause();
            probeLayOut(probeContentView(windowOf()));
            pause();
            return recorder;
        }
        pause();
    }
    return nullptr;
}

std::vector<PointerCheckResult> WorkbenchNativeChecks::probeDarireriSettingsResize(QWidget *window,
                                                                                   QAbstractButton *trigger)
{
    QWidget *content = window != nullptr ? probeContentView(window) : nullptr;
    if (content == nullptr || trigger == nullptr)
        return {{false, QStringLiteral("darireri recorder has a real window hierarchy for resizing")}};

    const QRect savedFrame = window->geometry();
    trigger->setFocus(Qt::OtherFocusReason);
    // focusWidget reports the window's own focus child, so this holds even when the window is not
    // the active one on the desktop.
    const bool focused = window->focusWidget() == trigger;
    std::vector<PointerCheckResult> verdicts;
    std::vector<ResizeGeometry> geometry;
    int scrollAncestors = 0;

    // The widths must rise, because the tracking test requires each content width to exceed the
    // one before.
    for (const int width : {900, 1040, 1400}) {
        window->resize(width, 700);
        probeLayOut(content);
        probeSettle(content);

        const QString widthText = QString::number(width);
        QAbstractButton *found = probeTrigger(window);
        verdicts.push_back(
            {focused && found == trigger && trigger->window() == window && window->focusWidget() == trigger,
             QStringLiteral("resizing the workbench to ") + widthText +
                 QStringLiteral(" preserves the real launcher trigger instance and keyboard focus")});

        const QRectF triggerFrame = probeFrameIn(trigger, content);
        // visibleRegion leaves out what ancestors clip, so a trigger scrolled partly out of view
        // yields a smaller rectangle than its own. Both rectangles are in the trigger's
        // coordinates.
        const QRectF visible = QRectF(trigger->visibleRegion().boundingRect()).intersected(QRectF(trigger->rect()));
        QComboBox *popUp = probeDefaultViewPopUp(window);
        const QRectF popUpFrame = popUp != nullptr ? probeFrameIn(popUp, content) : QRectF();
        // The height must be exactly 28, but edges have some slack: one pixel may be clipped, the
        // content bounds are widened by half a pixel, and right edges may differ by less than 2.
        // The combo box is tested for null before its frame counts.
        const bool reachable = trigger->isEnabled() && trigger->isVisibleTo(window) && !trigger->isHidden() &&
                               triggerFrame.width() > 0 && triggerFrame.height() == 28 &&
                               visible.width() >= trigger->width() - 1 &&
                               QRectF(content->rect()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(triggerFrame) &&
                               visible.height() >= trigger->height() - 1 && popUp != nullptr &&
                               std::abs(triggerFrame.right() - popUpFrame.right()) < 2;
        verdicts.push_back({reachable, QStringLiteral("resizing the workbench to ") + widthText +
                                           QStringLiteral(" keeps the 28 pt shortcut trigger reachable and aligned "
                                                          "with its actual form controls")});
        // The last value is the form edge minus the trigger edge, so 860 and 859 give an offset of
        // 1.
        geometry.push_back({double(content->width()), triggerFrame.left(), popUpFrame.right(),
                            popUpFrame.right() - triggerFrame.right()});

        int ancestors = 0;
        for (QWidget *above = trigger->parentWidget(); above != nullptr; above = above->parentWidget()) {
            if (qobject_cast<QAbstractScrollArea *>(above) != nullptr)
                ++ancestors;
        }
        // Keeps the highest count over the three widths, so a nested scroller that appears at just
        // one of them still fails the verdict of exactly one.
        scrollAncestors = std::max(scrollAncestors, ancestors);
    }

    verdicts.push_back(
        {probeTracks(geometry), QStringLiteral("the real launcher settings page expands and its "
                                               "shortcut trigger follows the shared form trailing edge")});
    verdicts.push_back({scrollAncestors == 1, QStringLiteral("darireri settings uses the shared page scroller without "
                                                             "a nested whole-page scroll view")});

    const bool anyFailed = std::any_of(verdicts.begin(), verdicts.end(),
                                       [](const PointerCheckResult &verdict) { return !verdict.passed; });
    // The measurements are printed when a verdict has failed, and before the frame is restored.
    if (anyFailed) {
        printCheckDetail(QStringLiteral("launcher resize: focused=%1, geometry=%2, scrollAncestors=%3")
                             .arg(focused ? QStringLiteral("true") : QStringLiteral("false"), geometryText(geometry),
                                  QString::number(scrollAncestors)));
    }

    window->setGeometry(savedFrame);
    probeLayOut(content);
    for (int step = 0; step < 3; ++step) {
        pause();
        if (step < 2)
            probeLayOut(content);
    }
    // Applied a second time after the settling rounds, so a size changed by those layout passes
    // does not remain.
    window->setGeometry(savedFrame);
    return verdicts;
}

} // namespace QuorvelDarireri
